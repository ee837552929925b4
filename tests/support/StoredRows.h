#pragma once

#include "data/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace dabir::test {

// Columns with their values, in order: the condition of a read (every pair must match) or the row an insert
// writes.
using ColumnValues = QList<QPair<QString, QVariant>>;

// What a table holds, read straight from the engine behind the windows' backs: names quoted by the engine's
// dialect, values bound. Tests compare a window's work with it and seed rows a window must find.
class StoredRows {
public:
    StoredRows(std::shared_ptr<const Connection> connection, QString table)
        : connection_(std::move(connection)), table_(std::move(table)) {}
    // Over a connection the caller keeps alive.
    StoredRows(const Connection& connection, QString table)
        : StoredRows(std::shared_ptr<const Connection>(std::shared_ptr<const Connection>(), &connection),
                     std::move(table)) {}

    // Rows whose columns equal `where`, in `orderBy` (column names, each with an optional " DESC"; empty for
    // the engine's order).
    StoredRows& where(ColumnValues match) {
        where_ = std::move(match);
        return *this;
    }
    StoredRows& orderBy(QStringList columns) {
        order_ = std::move(columns);
        return *this;
    }

    QList<QVariantList> rows(const QStringList& columns) const;
    // One column of every row, or its values as text with NULL written "<null>".
    QVariantList column(const QString& column) const;
    QStringList texts(const QString& column) const;
    // The first row's value of one column; nullopt when no row matches.
    std::optional<QVariant> value(const QString& column) const;
    // The first row's value as text, "<no row>" when none matches.
    QString text(const QString& column) const;
    qint64 count() const;

    void insert(const ColumnValues& values) const;

private:
    QString whereClause(QVariantList& binds) const;
    QString orderClause() const;

    std::shared_ptr<const Connection> connection_;
    QString table_;
    ColumnValues where_;
    QStringList order_;
};

}  // namespace dabir::test
