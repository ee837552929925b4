#pragma once

#include "StoredRow.h"
#include "TableShape.h"

#include <QSqlQuery>
#include <optional>

namespace dabir {
class Connection;
}

namespace dabir::table {

// The SELECT statements both row stores and the cursor read rows with: every column of the shape, in the
// key's order, as StoredRows whose values as read are the values read.
class RowReader {
public:
    RowReader(const Connection& connection, const TableShape& shape)
        : connection_(connection), shape_(shape) {}

    // The rows the condition selects.
    QVector<StoredRow> readWhere(const QString& where, const QVariantList& binds) const;
    // The rows of these keys, in key order.
    QVector<StoredRow> readKeys(const QVariantList& keys) const;
    std::optional<StoredRow> readKey(const QVariant& key) const;

    const Connection& connection() const { return connection_; }
    const TableShape& shape() const { return shape_; }

    // Every column of the shape, quoted, in its order; the rows a query over that list gives.
    QString columnList() const;
    QVector<StoredRow> readAll(QSqlQuery& query) const;

private:
    const Connection& connection_;
    const TableShape& shape_;
};

}  // namespace dabir::table
