#pragma once

#include "ValueCodec.h"

#include <QStringList>
#include <QVector>

namespace dabir {
class Connection;
}

namespace dabir::table {

// What the table object learns of a table when it opens: its columns as the engine spells them (typed and
// sized by the register's schema where it declares them, by the driver otherwise), which one is the key, and
// whether the engine keeps counts of one of them.
class TableShape {
public:
    TableShape() = default;
    // A shape given whole, every column asked for; keyIndex -1 for a table without a key.
    TableShape(QString table, QVector<TableColumn> columns, int keyIndex)
        : table_(std::move(table)),
          columns_(std::move(columns)),
          visible_(int(columns_.size())),
          key_(keyIndex) {}
    // The columns asked for (every column when empty) read from the engine; a key the window did not ask for
    // is read after them, only for finding rows. Throws the data layer's error for a missing column.
    static TableShape read(const Connection& connection, const QString& table, const QStringList& declared);
    // The register's own spelling of a table name, or the name as given for a table it does not declare.
    static QString canonicalName(const QString& table);

    const QString& table() const { return table_; }
    const QVector<TableColumn>& columns() const { return columns_; }
    const TableColumn& column(int index) const { return columns_[index]; }
    int size() const { return static_cast<int>(columns_.size()); }
    int visibleCount() const { return visible_; }  // the ones asked for
    int keyIndex() const { return key_; }          // -1 without a key
    bool hasKey() const { return key_ >= 0; }
    const TableColumn& key() const { return columns_[key_]; }

    int indexOf(const QString& name) const;       // -1 when unknown, letter case aside
    int indexOrThrow(const QString& name) const;  // the data layer's error when unknown

    // Whether the engine keeps the rows counted per value of this column, and the table that holds the
    // counts.
    bool keepsCountsOf(const Connection& connection, int column) const;
    QString keptCountsTable() const;
    QString countedColumn() const;

private:
    QString table_;
    QVector<TableColumn> columns_;
    int visible_ = 0;
    int key_ = -1;
};

}  // namespace dabir::table
