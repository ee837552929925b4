#pragma once

#include "RowStore.h"

namespace dabir::table {

// A view read whole when it is built: it holds its rows as they were then. Filter, master link and sort are
// applied here over the rows read (rows the engine could not select exactly are tested here).
class WholeStore : public RowStore {
public:
    WholeStore(const TableShape& shape, QVector<StoredRow> rows, bool keysAscending);

    bool isCounted() const override { return true; }
    int sizeSoFar() const override { return static_cast<int>(view_.size()); }
    int size() override { return sizeSoFar(); }
    bool isEmpty() override { return view_.isEmpty(); }
    bool contains(int position) override { return position >= 0 && position < view_.size(); }
    bool positionsInMemory() const override { return true; }

    const StoredRow* rowAt(int position) override;
    const StoredRow* rowOfKey(qint64 key) override;
    std::optional<qint64> keyAt(int position) override;
    int positionOfKey(qint64 key) override;
    bool holdsKey(qint64 key) override { return positionOfKey(key) >= 0; }

    bool arrangesHere() const override { return true; }
    void arrange(const ViewRules& rules) override;

    std::optional<int> added(StoredRow row) override;
    void replaced(int position, StoredRow row) override;
    void removed(int position) override;

private:
    qint64 keyOf(const StoredRow& row) const { return row.values[shape_.keyIndex()].toLongLong(); }
    int rowIndexOfKey(qint64 key) const;  // -1 when not read

    const TableShape& shape_;
    QVector<StoredRow> rows_;  // every row read, and those added since
    bool keysAscending_;       // rows_ in key order (read ordered by key, new keys larger)
    QVector<int> view_;        // indexes into rows_ of the visible rows, in order
};

}  // namespace dabir::table
