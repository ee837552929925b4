#include "InlineBinds.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>

namespace dabir {

namespace {

// NULL as the driver takes it: an empty variant, or a text, bytes or date that is null.
bool isNullValue(const QVariant& value) {
    if (value.isNull())
        return true;
    switch (value.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(value.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(value.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(value.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(value.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(value.constData())->isNull();
        default:
            return false;
    }
}

// A prepared statement's parameter takes its type from where it stands, and an EXECUTE value is cast to it
// as an assignment would. An untyped quoted literal does the same, so numbers and truth values go in quoted:
// 12 compared with a text column, or true stored in one, stay what they were as parameters.
QString formatted(const QSqlDriver& driver, const QVariant& value) {
    if (isNullValue(value))
        return QStringLiteral("NULL");
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("'true'") : QStringLiteral("'false'");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: {
            QSqlField field(QString(), value.metaType());
            field.setValue(value);
            return QLatin1Char('\'') + driver.formatValue(field) + QLatin1Char('\'');
        }
        default:
            break;
    }
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return driver.formatValue(field);
}

// Where the quoted part that opens at `from` (a ' or ") ends: just after its closing quote; a doubled quote
// stays inside. -1 when it never closes.
qsizetype afterQuoted(const QString& sql, qsizetype from) {
    const QChar quote = sql.at(from);
    for (qsizetype i = from + 1; i < sql.size(); ++i) {
        if (sql.at(i) != quote)
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

}  // namespace

std::optional<QString> inlineBinds(const QSqlDriver& driver, const QString& sql, const QVariantList& binds) {
    if (sql.contains(QLatin1Char('$')) || sql.contains(QLatin1Char('\\')) ||
        sql.contains(QLatin1String("/*")))
        return std::nullopt;
    QString out;
    out.reserve(sql.size() + 16 * binds.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An escape string (E'...') reads backslashes: left to the driver.
            if (c == QLatin1Char('\'') && i > 0 && sql.at(i - 1).toLower() == QLatin1Char('e') &&
                (i == 1 || !sql.at(i - 2).isLetterOrNumber()))
                return std::nullopt;
            const qsizetype end = afterQuoted(sql, i);
            if (end < 0)
                return std::nullopt;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('?')) {
            if (next >= binds.size())
                return std::nullopt;
            out += formatted(driver, binds.at(next++));
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    if (next != binds.size())
        return std::nullopt;
    return out;
}

}  // namespace dabir
