#pragma once

#include "StoredRow.h"
#include "TableShape.h"

#include "data/Dialect.h"

namespace dabir::table {

// The statements that write a pending row: INSERT, UPDATE and DELETE with the WHERE that finds the row again.
// It only writes text; the cursor runs it.
class SqlWriter {
public:
    // How an update finds its row: by the key alone, or by the key and the values as read of the columns it
    // changes (so that a change another workstation made meanwhile makes it find nothing).
    enum class UpdateRule { KeyOnly, KeyAndChanged };

    struct Statement {
        QString sql;
        QVariantList binds;
        bool returnsRow = false;  // the written row comes back, every column in the shape's order
    };

    SqlWriter(const Dialect& dialect, const TableShape& shape) : dialect_(dialect), shape_(shape) {}

    // The columns written into the row (the key aside, which the engine gives), or DEFAULT VALUES; the
    // engine returns the new key as the dialect says, or the whole row where it can (returnsRow).
    Statement insert(const StoredRow& row) const;
    // The columns whose value differs from the value as read; nullopt when none does. Where the engine can,
    // the row comes back as written (returnsRow), and no row back means none was found.
    std::optional<Statement> update(const StoredRow& row, UpdateRule rule) const;
    Statement remove(const StoredRow& row) const;

private:
    QString where(const StoredRow& row, const QVector<int>& alsoColumns, QVariantList& binds) const;
    // Asks for the written row back where the engine hands it back; a table without a key is read as before.
    void returnRow(Statement& statement) const;
    QString q(const QString& name) const { return dialect_.quote(name); }

    const Dialect& dialect_;
    const TableShape& shape_;
};

}  // namespace dabir::table
