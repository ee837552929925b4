/*
 * Turns CSV records into typed rows for one table and appends them to the database. CsvRows maps
 * header fields to columns, drops the key column and converts every later field with columnValue,
 * which picks a parser here by column type. appendRows then inserts the rows with one prepared
 * statement in one transaction. A bad field stops the load before anything is written, naming its
 * line and column.
 */
#include "CsvLoad.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/entry/Digits.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace dabir::admin {

namespace {

QString quoted(const QString& field) {
    return QLatin1Char('"') + excerpt(field) + QLatin1Char('"');
}

ColumnValue wholeNumber(const QString& field, qlonglong lowest, qlonglong highest) {
    // At most 18 digits, so toLongLong cannot overflow and any match lies within the Number range
    // below; "1,000", "1e3" and "12.0" fail the shape.
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString digits = entry::asciiDigits(field.trimmed());
    bool ok = false;
    const qlonglong number = shape.match(digits).hasMatch() ? digits.toLongLong(&ok) : 0;
    if (!ok)
        return {{}, quoted(field) + QStringLiteral(" is not a whole number")};
    // Example: "3000000000" fits the shape but is above int's maximum, so an Integer column
    // refuses it as out of range.
    if (number < lowest || number > highest)
        return {{}, quoted(field) + QStringLiteral(" is out of the column's range")};
    return {number, {}};
}

ColumnValue realNumber(const QString& field) {
    // Accepts "12", "12.", ".5" and "1.5e-3"; "12,5" fails, and QLocale::c() reads '.' whatever
    // the system locale.
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString text = entry::asciiDigits(field.trimmed());
    bool ok = false;
    const double number = shape.match(text).hasMatch() ? QLocale::c().toDouble(text, &ok) : 0.0;
    // A value too large for a double, such as "1e999", is refused rather than stored.
    if (!ok || !std::isfinite(number))
        return {{}, quoted(field) + QStringLiteral(" is not a number (write a decimal point, as in 12.5)")};
    return {number, {}};
}

ColumnValue dateTime(const QString& field) {
    const QString text = entry::asciiDigits(field.trimmed());
    // Formats are tried in order and the first valid reading wins; a date alone gives midnight.
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
          QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return {value, {}};
    }
    for (const QString& format : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return {QDateTime(QDate(1899, 12, 30), time), {}};
    }
    return {
        {},
        quoted(field) + QStringLiteral(" is not a date and time (write 2026-12-12 09:30:00 or 09:30:00)")};
}

}  // namespace

// The value bound for an empty field: a QVariant of the column's type with no value; Text and
// FixedText use QString.
QVariant nullOf(schema::ColumnType type) {
    switch (type) {
        case schema::ColumnType::Key:
        case schema::ColumnType::Integer:
            return QVariant(QMetaType::fromType<int>());
        case schema::ColumnType::Number:
            return QVariant(QMetaType::fromType<qlonglong>());
        case schema::ColumnType::Real:
            return QVariant(QMetaType::fromType<double>());
        case schema::ColumnType::DateTime:
            return QVariant(QMetaType::fromType<QDateTime>());
        case schema::ColumnType::Picture:
            return QVariant(QMetaType::fromType<QByteArray>());
        case schema::ColumnType::Text:
        case schema::ColumnType::FixedText:
            break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

const QStringList& loadableTables() {
    static const QStringList tables{QStringLiteral("tankha_varizi"), QStringLiteral("hesab_shahrstan"),
                                    QStringLiteral("etelaat_esterdadi"), QStringLiteral("daryaft_pardakht"),
                                    QStringLiteral("gharardadha")};
    return tables;
}

ColumnValue columnValue(const schema::ColumnDef& column, const QString& field) {
    // Only a field with no characters is null; "  " is not, so number columns refuse it after
    // trimming and text columns keep the spaces.
    if (field.isEmpty())
        return {nullOf(column.type), {}};
    switch (column.type) {
        case schema::ColumnType::Key:
        case schema::ColumnType::Integer:
            return wholeNumber(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        case schema::ColumnType::Number:
            return wholeNumber(field, -999999999999999999LL, 999999999999999999LL);
        case schema::ColumnType::Real:
            return realNumber(field);
        case schema::ColumnType::DateTime:
            return dateTime(field);
        case schema::ColumnType::Text:
        case schema::ColumnType::FixedText:
            // Compares the untrimmed field's QString length, spaces included.
            if (field.size() > column.width)
                return {{},
                        QStringLiteral("the text is %1 characters long; the column holds at most %2")
                            .arg(field.size())
                            .arg(column.width)};
            return {field, {}};
        case schema::ColumnType::Picture:
            break;
    }
    return {{}, QStringLiteral("a picture column cannot be loaded from a text file")};
}

CsvRows::CsvRows(const schema::TableDef& table, const QList<CsvRecord>& records) : table_(table.name) {
    if (records.isEmpty())
        throw DataError(QStringLiteral("The file is empty: its first line must name the columns"));

    // The first line: which column each field goes to, or -1 for the key.
    const CsvRecord& header = records.first();
    // One entry per header field, nullptr for the key; columns_ lists only the loaded columns, in
    // header order, the same order as each row's values.
    QList<const schema::ColumnDef*> targets;
    for (const QString& field : header.fields) {
        const QString name = field.trimmed();
        const schema::ColumnDef* column = table.column(name);
        if (name.isEmpty())
            throw DataError(QStringLiteral("line %1, field %2: the column has no name")
                                .arg(header.line)
                                .arg(targets.size() + 1));
        if (!column)
            throw DataError(QStringLiteral("line %1, column %2: the table %3 has no such column")
                                .arg(header.line)
                                .arg(excerpt(name), table.name));
        // A second key column counts as named twice even under another name, because skippedKey_
        // is already set.
        if (targets.contains(column) || (column->type == schema::ColumnType::Key && !skippedKey_.isEmpty()))
            throw DataError(
                QStringLiteral("line %1, column %2: named twice").arg(header.line).arg(excerpt(name)));
        // Example: the header "id,name,amount" with id as the key gives targets [null, name,
        // amount] and columns_ [name, amount]; each row's id field is then read but dropped.
        if (column->type == schema::ColumnType::Key) {
            skippedKey_ = column->name;
            targets.append(nullptr);
            continue;
        }
        targets.append(column);
        columns_.append(column->name);
    }
    if (columns_.isEmpty())
        throw DataError(QStringLiteral("line %1: the file names no column to load besides the key %2")
                            .arg(header.line)
                            .arg(skippedKey_));

    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records.at(r);
        // Every record must have as many fields as the header, key included.
        if (record.fields.size() != targets.size())
            throw DataError(QStringLiteral("line %1: %2 fields where the first line names %3 columns")
                                .arg(record.line)
                                .arg(record.fields.size())
                                .arg(targets.size()));
        QVariantList row;
        for (qsizetype f = 0; f < targets.size(); ++f) {
            const schema::ColumnDef* column = targets.at(f);
            if (!column)
                continue;
            const ColumnValue converted = columnValue(*column, record.fields.at(f));
            // The first bad field throws out of the constructor, so a CsvRows exists only when
            // every record converted.
            if (!converted.problem.isEmpty())
                throw DataError(QStringLiteral("line %1, column %2: %3")
                                    .arg(record.line)
                                    .arg(column->name, converted.problem));
            row.append(converted.value);
        }
        rows_.append(row);
        lines_.append(record.line);
    }
}

int appendRows(Connection& connection, const CsvRows& rows) {
    QStringList columns, marks;
    // Column and table names pass through connection.q before entering the SQL; values enter only
    // through bound placeholders.
    for (const QString& column : rows.columns()) {
        columns.append(connection.q(column));
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(connection.q(rows.table()), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    // All rows are inserted inside one inTransaction call; a failing row throws out of it, naming
    // that row's file line.
    inTransaction(connection, [&] {
        QSqlQuery insert(connection.database());
        if (!insert.prepare(sql))
            throwSqlError(QStringLiteral("Cannot append to %1").arg(rows.table()), insert.lastError());
        for (qsizetype r = 0; r < rows.rows().size(); ++r) {
            const QVariantList& row = rows.rows().at(r);
            for (qsizetype f = 0; f < row.size(); ++f) insert.bindValue(static_cast<int>(f), row.at(f));
            if (!insert.exec())
                throwSqlError(QStringLiteral("line %1").arg(rows.lines().at(r)), insert.lastError());
        }
    });
    // The header is not counted; a file holding only the header appends zero rows.
    return static_cast<int>(rows.rows().size());
}

}  // namespace dabir::admin
