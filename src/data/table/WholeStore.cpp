/*
 * Keeps every row read for a view in rows_ and the indexes of the visible ones in view_, so each
 * position goes through view_ into rows_. arrange rebuilds view_ from ViewRules over all rows,
 * while added, replaced and removed edit both vectors in place without ordering again. Key lookups
 * binary-search rows_ while keysAscending_ holds and scan it otherwise. A key becomes a position
 * by finding its row index inside view_.
 */
#include "WholeStore.h"

#include <algorithm>

namespace dabir::table {

WholeStore::WholeStore(const TableShape& shape, QVector<StoredRow> rows, bool keysAscending)
    : shape_(shape), rows_(std::move(rows)), keysAscending_(keysAscending) {
    // The caller's flag is kept only if the keys really rise strictly: a repeated key, such as 5
    // followed by 5, clears it, so binary search never runs over equal keys.
    if (shape_.hasKey())
        for (int r = 1; r < rows_.size() && keysAscending_; ++r)
            keysAscending_ = keyOf(rows_[r - 1]) < keyOf(rows_[r]);
}

const StoredRow* WholeStore::rowAt(int position) {
    return contains(position) ? &rows_[view_[position]] : nullptr;
}

int WholeStore::rowIndexOfKey(qint64 key) const {
    if (!shape_.hasKey())
        return -1;
    if (keysAscending_) {
        // lower_bound finds the first row whose key is not less than the one sought; the equality
        // test below rejects a larger neighbour, so key 7 among 5 and 9 gives -1.
        const auto at = std::lower_bound(rows_.cbegin(), rows_.cend(), key,
                                         [this](const StoredRow& r, qint64 k) { return keyOf(r) < k; });
        return at != rows_.cend() && keyOf(*at) == key ? static_cast<int>(at - rows_.cbegin()) : -1;
    }
    for (int r = 0; r < rows_.size(); ++r)
        if (keyOf(rows_[r]) == key)
            return r;
    return -1;
}

const StoredRow* WholeStore::rowOfKey(qint64 key) {
    const int at = positionOfKey(key);
    return at < 0 ? nullptr : &rows_[view_[at]];
}

std::optional<qint64> WholeStore::keyAt(int position) {
    if (!shape_.hasKey() || !contains(position))
        return std::nullopt;
    const QVariant& v = rows_[view_[position]].values[shape_.keyIndex()];
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

int WholeStore::positionOfKey(qint64 key) {
    const int row = rowIndexOfKey(key);
    // removed only marks rows deleted and leaves them in rows_, so a removed row's key must be
    // refused here.
    if (row < 0 || rows_[row].deleted)
        return -1;
    const auto at = std::find(view_.cbegin(), view_.cend(), row);
    return at == view_.cend() ? -1 : static_cast<int>(at - view_.cbegin());
}

void WholeStore::arrange(const ViewRules& rules) {
    view_ = rules.arrange(rows_, shape_);
}

std::optional<int> WholeStore::added(StoredRow row) {
    // A new key not larger than the last one ends binary search for good; nothing sets the flag
    // back.
    if (shape_.hasKey() && keysAscending_ && !rows_.isEmpty() && keyOf(rows_.back()) >= keyOf(row))
        keysAscending_ = false;
    rows_.push_back(std::move(row));
    // A new row is shown at the end of the view, outside filter and sort until the next arrange.
    view_.push_back(static_cast<int>(rows_.size()) - 1);
    return static_cast<int>(view_.size()) - 1;
}

void WholeStore::replaced(int position, StoredRow row) {
    rows_[view_[position]] = std::move(row);
}

void WholeStore::removed(int position) {
    // The row stays in rows_ so the indexes held in view_ keep pointing at the same rows; the
    // deleted mark keeps it out of every later arrange.
    rows_[view_[position]].deleted = true;
    view_.remove(position);
}

}  // namespace dabir::table
