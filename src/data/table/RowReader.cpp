/*
 * Builds SELECT statements over every column of the table shape, in shape order. Each result row
 * is converted through ValueCodec into a StoredRow whose original copy equals its values.
 * readWhere and readKeys both pass their queries to readAll, while readKey converts its single row
 * itself.
 */
#include "RowReader.h"

#include "data/Connection.h"

#include <QSqlError>

namespace dabir::table {

QString RowReader::columnList() const {
    QStringList names;
    for (const TableColumn& c : shape_.columns()) names << connection_.q(c.name);
    return names.join(QStringLiteral(", "));
}

QVector<StoredRow> RowReader::readAll(QSqlQuery& query) const {
    QVector<StoredRow> rows;
    while (query.next()) {
        StoredRow row;
        row.values.reserve(shape_.size());
        for (int i = 0; i < shape_.size(); ++i)
            row.values << ValueCodec::fromEngine(shape_.column(i).type, query.value(i));
        row.original = row.values;
        rows.push_back(std::move(row));
    }
    // next() also returns false on a failure, so the error is checked after the loop to tell a
    // failed read from the end of the rows.
    if (query.lastError().isValid())
        throwSqlError(shape_.table(), query.lastError());
    return rows;
}

QVector<StoredRow> RowReader::readWhere(const QString& where, const QVariantList& binds) const {
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(), connection_.q(shape_.table()));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // A shape without a key gets no ORDER BY, and its rows come back in whatever order the engine
    // gives.
    if (shape_.hasKey())
        sql += QStringLiteral(" ORDER BY ") + connection_.q(shape_.key().name);
    QSqlQuery query = connection_.exec(sql, binds);
    return readAll(query);
}

QVector<StoredRow> RowReader::readKeys(const QVariantList& keys) const {
    QStringList marks;
    // Three keys give "IN (?, ?, ?)", bound in list order. A key the table no longer holds just
    // yields fewer rows, so callers match rows by key, not by index.
    for (qsizetype i = 0; i < keys.size(); ++i) marks << QStringLiteral("?");
    QSqlQuery query =
        connection_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %3")
                             .arg(columnList(), connection_.q(shape_.table()),
                                  connection_.q(shape_.key().name), marks.join(QStringLiteral(", "))),
                         keys);
    return readAll(query);
}

// A row read again after this view wrote it; a row it cannot read (gone, or the read failed) leaves the
// written values standing.
std::optional<StoredRow> RowReader::readKey(const QVariant& key) const {
    QSqlQuery query = connection_.exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(columnList(), connection_.q(shape_.table()), connection_.q(shape_.key().name)),
        {key});
    if (!query.next())
        return std::nullopt;
    StoredRow row;
    for (int i = 0; i < shape_.size(); ++i)
        row.values << ValueCodec::fromEngine(shape_.column(i).type, query.value(i));
    row.original = row.values;
    return row;
}

}  // namespace dabir::table
