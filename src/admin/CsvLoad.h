#pragma once

#include "CsvFile.h"
#include "data/schema/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// The tables that rows can be appended to from a file: the refund and treasury registers and the contracts
// table (which lives in the contracts catalog).
const QStringList& loadableTables();

// NULL in the type a column's values are bound as.
QVariant nullOf(schema::ColumnType type);

// One field of a file in the type of its column: an empty field is NULL, whole numbers may carry a sign and
// Persian digits, real numbers a decimal point, date-times are ISO ("2026-12-12 09:30:00", "2026-12-12") or
// a clock time ("09:30:00") on the zero date of the time columns. `problem` says why a field does not
// convert and is empty when it does.
struct ColumnValue {
    QVariant value;
    QString problem;
};
ColumnValue columnValue(const schema::ColumnDef& column, const QString& field);

// The records of a file matched to a table's columns by the names on its first line and converted, ready
// to append. The key column is numbered by the database, so a file's key values are left out.
class CsvRows {
public:
    // Throws DataError naming the line and column for an unknown or repeated column name, a line with
    // another number of fields than the first, or a field that does not convert.
    CsvRows(const schema::TableDef& table, const QList<CsvRecord>& records);

    const QString& table() const { return table_; }
    const QStringList& columns() const { return columns_; }  // as the table spells them
    const QList<QVariantList>& rows() const { return rows_; }
    const QList<int>& lines() const { return lines_; }         // the file line of each row
    const QString& skippedKey() const { return skippedKey_; }  // the key column the file named, or empty

private:
    QString table_;
    QStringList columns_;
    QList<QVariantList> rows_;
    QList<int> lines_;
    QString skippedKey_;
};

// Appends the rows in one transaction: all of them or, when the database refuses one, none (the DataError
// names that row's line). Returns the number of rows written.
int appendRows(Connection& connection, const CsvRows& rows);

}  // namespace dabir::admin
