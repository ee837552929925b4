/*
 * Converts values between what the engine, the windows and statement binding use and the single
 * representation kept per column type. Engine values come in through fromEngine. Window values
 * come in through toColumn, which hands values that are already typed to fromEngine and parses
 * text itself. Every date or time text goes through parseDateTime, and a time alone is placed on
 * zeroDate, which text then shows as a time only. same and compare give the equality and order
 * that updates and sorting rely on, and typeOfField types columns the schema leaves undeclared.
 */
#include "ValueCodec.h"

#include "data/ErrorTexts.h"
#include "data/entry/Digits.h"

#include <QSqlField>
#include <QTime>

namespace dabir::table {

using schema::ColumnType;

const QDate& ValueCodec::zeroDate() {
    // A function-local static, built once on first use. parseDateTime, fromEngine and text all use
    // this date, so a time alone round-trips.
    static const QDate date(1899, 12, 30);
    return date;
}

QDateTime ValueCodec::parseDateTime(const QString& text) {
    // Forms are tried in turn: ISO with milliseconds, ISO, space-separated with and without
    // milliseconds, then a time alone. For example, "7:05" fails every date form, parses as H:mm
    // and becomes 1899/12/30 07:05:00. Blank text gives an invalid QDateTime.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H:mm"));
        if (time.isValid())
            dt = QDateTime(zeroDate(), time);
    }
    return dt;
}

QVariant ValueCodec::fromEngine(ColumnType type, const QVariant& raw) {
    // NULL or invalid input gives an invalid QVariant for every type.
    if (isNullValue(raw))
        return {};
    switch (type) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number: {
            bool ok = false;
            // Whole values come back as qlonglong. Text such as "12.0" fails toLongLong, parses as
            // 12.0 and, being whole, becomes qlonglong 12, while "12.5" stays a double.
            const qlonglong whole = raw.toLongLong(&ok);
            if (ok)
                return whole;
            const double d = raw.toString().toDouble(&ok);
            if (ok)
                return d == static_cast<double>(static_cast<qlonglong>(d))
                           ? QVariant(static_cast<qlonglong>(d))
                           : QVariant(d);
            // A value that is no number is returned unchanged rather than dropped.
            return raw;
        }
        case ColumnType::Real: {
            bool ok = false;
            const double d = raw.toDouble(&ok);
            return ok ? QVariant(d) : raw;
        }
        case ColumnType::DateTime: {
            // Typed values are taken directly: a time alone goes onto the zero date and a date
            // alone goes to midnight. Text goes through parseDateTime and is left raw when no form
            // matches.
            if (raw.metaType().id() == QMetaType::QDateTime)
                return raw.toDateTime();
            if (raw.metaType().id() == QMetaType::QTime)
                return QDateTime(zeroDate(), raw.toTime());
            if (raw.metaType().id() == QMetaType::QDate)
                return QDateTime(raw.toDate(), QTime(0, 0));
            const QDateTime dt = parseDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : raw;
        }
        case ColumnType::Text:
        case ColumnType::FixedText:
            return raw.toString();
        case ColumnType::Picture:
            return raw.toByteArray();
    }
    return raw;
}

QVariant ValueCodec::toColumn(const QString& table, const TableColumn& column, const QVariant& value) {
    if (isNullValue(value))
        return {};
    switch (column.type) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number:
        case ColumnType::Real: {
            // Integral types are taken directly, as a double for Real and as qlonglong otherwise.
            // Doubles go through fromEngine, so 3.0 set on an Integer column is kept as qlonglong
            // 3.
            const int id = value.metaType().id();
            if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                id == QMetaType::ULongLong)
                return column.type == ColumnType::Real ? QVariant(value.toDouble())
                                                       : QVariant(value.toLongLong());
            if (id == QMetaType::Double || id == QMetaType::Float)
                return fromEngine(column.type, value);
            // Text has its digits made ASCII first. Blank text becomes NULL, and text that is not
            // a number throws notANumber. A whole-number column then tries a whole parse, so "42"
            // becomes qlonglong 42, and anything else goes through fromEngine.
            const QString t = entry::asciiDigits(value.toString().trimmed());
            if (t.isEmpty())
                return {};
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw errors::notANumber(table, column.name, value.toString());
            if (column.type == ColumnType::Real)
                return d;
            const qlonglong whole = t.toLongLong(&ok);
            return ok ? QVariant(whole) : fromEngine(column.type, d);
        }
        case ColumnType::DateTime: {
            const int id = value.metaType().id();
            if (id == QMetaType::QDateTime || id == QMetaType::QTime || id == QMetaType::QDate)
                return fromEngine(ColumnType::DateTime, value);
            // Blank text becomes NULL, and text that parseDateTime cannot read throws notADateTime
            // with the trimmed text.
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return {};
            const QDateTime dt = parseDateTime(t);
            if (!dt.isValid())
                throw errors::notADateTime(table, column.name, t);
            return dt;
        }
        case ColumnType::Text:
        case ColumnType::FixedText: {
            const QString t = value.toString();
            // Empty text becomes NULL, as an empty byte array does for a picture, so a cleared
            // field is written as NULL.
            if (t.isEmpty())
                return {};
            return t;
        }
        case ColumnType::Picture: {
            const QByteArray b = value.toByteArray();
            if (b.isEmpty())
                return {};
            return b;
        }
    }
    return value;
}

QVariant ValueCodec::bindable(ColumnType type, const QVariant& v) {
    // A NULL becomes a null QVariant of the column's type, so the driver knows what to bind. Text
    // gives a null QString, and Key, Integer and Number give a null qlonglong. Values that are not
    // NULL pass unchanged.
    if (isNullValue(v)) {
        switch (type) {
            case ColumnType::Text:
            case ColumnType::FixedText:
                return QVariant(QMetaType::fromType<QString>());
            case ColumnType::Picture:
                return QVariant(QMetaType::fromType<QByteArray>());
            case ColumnType::DateTime:
                return QVariant(QMetaType::fromType<QDateTime>());
            case ColumnType::Real:
                return QVariant(QMetaType::fromType<double>());
            default:
                return QVariant(QMetaType::fromType<qlonglong>());
        }
    }
    return v;
}

QString ValueCodec::text(ColumnType type, const QVariant& v) {
    if (isNullValue(v))
        return {};
    switch (type) {
        case ColumnType::DateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return v.toString();
            // A value on the zero date shows only its time, so 1899/12/30 07:05:00 shows as
            // 07:05:00. A value that does not convert to a date shows its own text.
            if (dt.date() == zeroDate())
                return dt.time().toString(QStringLiteral("HH:mm:ss"));
            return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        }
        case ColumnType::Real:
            // Reals show up to 15 significant digits, so 0.1 shows as 0.1 and not as its full
            // binary expansion.
            return QString::number(v.toDouble(), 'g', 15);
        case ColumnType::Picture:
            return QStringLiteral("(GRAPHIC)");
        default:
            return v.toString();
    }
}

bool ValueCodec::same(ColumnType type, const QVariant& a, const QVariant& b) {
    const bool an = isNullValue(a);
    const bool bn = isNullValue(b);
    // Two NULLs are the same, and a NULL differs from any value. Numbers compare as doubles, so
    // qlonglong 5 and double 5.0 are the same.
    if (an || bn)
        return an == bn;
    switch (type) {
        case ColumnType::Text:
        case ColumnType::FixedText:
            return a.toString() == b.toString();
        case ColumnType::Picture:
            return a.toByteArray() == b.toByteArray();
        case ColumnType::DateTime:
            return a.toDateTime() == b.toDateTime();
        default:
            return a.toDouble() == b.toDouble();
    }
}

int ValueCodec::compare(ColumnType type, const QVariant& a, const QVariant& b) {
    const bool an = isNullValue(a);
    const bool bn = isNullValue(b);
    // NULL orders before any value. Pictures always compare equal, so they never order rows.
    // Numbers compare as doubles, like same.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
        case ColumnType::Text:
        case ColumnType::FixedText:
            return filter::compareText(a.toString(), b.toString());
        case ColumnType::DateTime: {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case ColumnType::Picture:
            return 0;
        default: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    }
}

bool ValueCodec::isNumeric(ColumnType t) {
    // True for Key, Integer, Number and Real, the same types kindOf maps to a number.
    return t == ColumnType::Key || t == ColumnType::Integer || t == ColumnType::Number ||
           t == ColumnType::Real;
}

filter::ValueKind ValueCodec::kindOf(ColumnType t) {
    switch (t) {
        case ColumnType::Key:
        case ColumnType::Integer:
        case ColumnType::Number:
        case ColumnType::Real:
            return filter::ValueKind::Number;
        case ColumnType::DateTime:
            return filter::ValueKind::DateTime;
        case ColumnType::Text:
        case ColumnType::FixedText:
            return filter::ValueKind::Text;
        case ColumnType::Picture:
            return filter::ValueKind::Other;
    }
    return filter::ValueKind::Other;
}

ColumnType ValueCodec::typeOfField(const QSqlField& field) {
    // The driver's type decides: 32-bit and smaller integers give Integer, 64-bit give Number,
    // floating types give Real, byte arrays give Picture, and anything unrecognized gives Text.
    switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ColumnType::Integer;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return ColumnType::Number;
        case QMetaType::Double:
        case QMetaType::Float:
            return ColumnType::Real;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
            return ColumnType::DateTime;
        case QMetaType::QByteArray:
            return ColumnType::Picture;
        default:
            return ColumnType::Text;
    }
}

}  // namespace dabir::table
