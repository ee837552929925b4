/*
 * Turns the filter and order set by the chained where() and orderBy() calls into SQL over one
 * table: every column and table name goes through connection_->q for the engine's quoting, and
 * every value is bound by position. rows() is the one reader; column(), texts(), value() and
 * text() narrow its result to one column or its first row, while count() reuses only the WHERE
 * part. Each call builds and runs its query afresh, so a later where() or orderBy() changes what
 * the next read returns.
 */
#include "StoredRows.h"

#include <QSqlQuery>

namespace dabir::test {

// Appends to `binds` in the same order as the "?" marks it writes, so the caller's bind list must
// still be empty (or hold only earlier marks) when this runs.
QString StoredRows::whereClause(QVariantList& binds) const {
    QStringList terms;
    for (const auto& [column, value] : where_) {
        if (value.isNull()) {
            // A NULL match becomes IS NULL with no bind, since "= ?" with a NULL value never
            // matches in SQL.
            terms << connection_->q(column) + QStringLiteral(" IS NULL");
        } else {
            terms << connection_->q(column) + QStringLiteral(" = ?");
            binds << value;
        }
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString StoredRows::orderClause() const {
    QStringList keys;
    for (const QString& key : order_) {
        const bool descending = key.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        // A key "date desc" is cut by five characters to "date", quoted, and then gets " DESC"
        // appended; a key without the suffix is quoted whole.
        keys << connection_->q(descending ? key.chopped(5).trimmed() : key) +
                    (descending ? QStringLiteral(" DESC") : QString());
    }
    return keys.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QList<QVariantList> StoredRows::rows(const QStringList& columns) const {
    QStringList quoted;
    for (const QString& column : columns) quoted << connection_->q(column);
    QVariantList binds;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), connection_->q(table_)) +
        whereClause(binds) + orderClause();
    QSqlQuery query = connection_->exec(sql, binds);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        // Values are read by position, so each row lists its values in the order of `columns`.
        for (int i = 0; i < columns.size(); ++i) row << query.value(i);
        rows << row;
    }
    return rows;
}

QVariantList StoredRows::column(const QString& column) const {
    QVariantList values;
    for (const QVariantList& row : rows({column})) values << row.first();
    return values;
}

QStringList StoredRows::texts(const QString& column) const {
    QStringList values;
    for (const QVariant& value : this->column(column))
        values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
    return values;
}

std::optional<QVariant> StoredRows::value(const QString& column) const {
    // Reads the whole matching column and keeps the first value; with no orderBy(), which row
    // counts as first is the engine's choice.
    const QVariantList values = this->column(column);
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

QString StoredRows::text(const QString& column) const {
    const std::optional<QVariant> found = value(column);
    return found ? found->toString() : QStringLiteral("<no row>");
}

qint64 StoredRows::count() const {
    QVariantList binds;
    QSqlQuery query = connection_->exec(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(connection_->q(table_)) + whereClause(binds), binds);
    // Gives -1 when the query yields no row at all, which an empty table does not cause (COUNT(*)
    // then gives 0).
    return query.next() ? query.value(0).toLongLong() : -1;
}

void StoredRows::insert(const ColumnValues& values) const {
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    // Column names, marks and binds grow together, so the n-th value binds to the n-th column.
    for (const auto& [column, value] : values) {
        columns << connection_->q(column);
        marks << QStringLiteral("?");
        binds << value;
    }
    connection_->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(connection_->q(table_), columns.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", "))),
                         binds);
}

}  // namespace dabir::test
