#pragma once

#include "RowStore.h"

#include <unordered_map>

namespace dabir::table {

// A large view in the table's key order: the engine's rows up to a key read when the view was built, then
// the rows this view inserted since. Keys are read in blocks by position, rows by key as they are reached,
// so opening it costs the same at a thousand rows and at a million. It is counted only when its size or a
// position is asked for; a view of one value of a column the engine keeps counted reads that count instead.
class KeyedStore : public RowStore {
public:
    struct Bounds {
        QString where;  // the view's condition without the key bound
        QVariantList binds;
        qint64 highestKey = 0;           // the engine's rows up to this key belong to the view
        int knownRows = 0;               // rows the view holds at least, from the keys read when it was built
        std::optional<qint64> firstKey;  // the key at position 0, when any
        QVector<qint64> firstKeys;       // the keys at positions 0 onwards read while building, when any
        QVariant keptCountValue;  // the value whose rows the engine keeps counted, when that is the condition
    };
    KeyedStore(const RowReader& reader, Bounds bounds);

    bool isCounted() const override { return countKnown_; }
    int sizeSoFar() const override { return countKnown_ ? serverCount_ + tailSize() : knownRows_; }
    int size() override { return serverCount() + tailSize(); }
    bool isEmpty() override;
    bool contains(int position) override;
    bool positionsInMemory() const override { return false; }

    const StoredRow* rowAt(int position) override;
    const StoredRow* rowOfKey(qint64 key) override;
    std::optional<qint64> keyAt(int position) override;
    int positionOfKey(qint64 key) override;
    bool holdsKey(qint64 key) override;

    bool arrangesHere() const override { return false; }
    void arrange(const ViewRules&) override {}

    std::optional<int> added(StoredRow row) override;
    void replaced(int position, StoredRow row) override;
    void removed(int position) override;

private:
    int tailSize() const { return static_cast<int>(tail_.size()); }
    int serverCount();
    bool inServerPart(int position);
    QString boundedWhere(QVariantList& binds) const;
    const QVector<qint64>& blockOf(int block);
    bool engineHasKey(qint64 key);
    void keep(qint64 key, StoredRow row);
    QString q(const QString& name) const;

    const RowReader& reader_;
    Bounds bounds_;
    int serverCount_ = 0;  // the engine's rows up to the highest key, once counted
    bool countKnown_;
    int knownRows_;
    QVector<qint64> tail_;         // keys inserted here, after the engine's rows
    bool highestRemoved_ = false;  // the row of the highest key removed here
    // What was read: keys by block of positions, rows by key. The row cache starts again empty when it would
    // grow beyond its bound; a row it drops is read again when reached.
    std::unordered_map<int, QVector<qint64>> blocks_;
    std::unordered_map<qint64, StoredRow> rows_;
};

}  // namespace dabir::table
