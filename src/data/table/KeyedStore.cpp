#include "KeyedStore.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QSqlError>
#include <algorithm>

namespace dabir::table {

namespace {

// Keys of a large view are read this many positions at a time.
constexpr int kBlock = 200;
// Rows are read by the page of their position: a grid's screenful, and a record window's neighbours,
// without reading whole blocks of rows nobody shows.
constexpr int kPage = 50;
static_assert(kBlock % kPage == 0);
// Rows kept read; the store starts again empty when it would grow beyond.
constexpr size_t kCachedRows = 20000;

}  // namespace

KeyedStore::KeyedStore(const RowReader& reader, Bounds bounds)
    : reader_(reader),
      bounds_(std::move(bounds)),
      countKnown_(bounds_.knownRows == 0),  // every row removed since its keys were read: an empty view
      knownRows_(bounds_.knownRows) {
    // The keys read while building are whole blocks already: finding a row among them counts nothing.
    for (int block = 0; (block + 1) * kBlock <= bounds_.firstKeys.size(); ++block)
        blocks_.emplace(block, bounds_.firstKeys.mid(block * kBlock, kBlock));
    bounds_.firstKeys.clear();
}

QString KeyedStore::q(const QString& name) const {
    return reader_.connection().q(name);
}

// These answer without counting where the rows known at building are enough.
bool KeyedStore::isEmpty() {
    return !countKnown_ && knownRows_ > 0 ? false : size() == 0;
}

bool KeyedStore::contains(int position) {
    return position >= 0 && ((!countKnown_ && position < knownRows_) || position < size());
}

bool KeyedStore::inServerPart(int position) {
    return (!countKnown_ && position < knownRows_) || position < serverCount();
}

// The view's condition for the engine's part: its own condition and the key bound.
QString KeyedStore::boundedWhere(QVariantList& binds) const {
    binds = bounds_.binds;
    binds << bounds_.highestKey;
    const QString bound = q(reader_.shape().key().name) + QStringLiteral(" <= ?");
    return bounds_.where.isEmpty() ? bound : bounds_.where + QStringLiteral(" AND ") + bound;
}

// The engine's rows, counted at the first question.
int KeyedStore::serverCount() {
    if (countKnown_)
        return serverCount_;
    const Connection& connection = reader_.connection();
    const TableShape& shape = reader_.shape();
    QSqlQuery count;
    if (bounds_.keptCountValue.isValid()) {
        // The engine keeps the value's rows counted as they are written. Those beyond the bound, added since
        // the view was built, are few and counted by key; one statement reads both, in one snapshot.
        try {
            count = connection.exec(
                QStringLiteral("SELECT COALESCE((SELECT n FROM %1 WHERE %2 = ?), 0) - "
                               "(SELECT COUNT(*) FROM %3 WHERE %4 AND %5 > ?)")
                    .arg(q(shape.keptCountsTable()), q(shape.countedColumn()), q(shape.table()),
                         bounds_.where, q(shape.key().name)),
                QVariantList{bounds_.keptCountValue} + bounds_.binds + QVariantList{bounds_.highestKey});
        } catch (const DataError&) {
            // The counts went since they were found (a register restored from a backup made before them): the
            // engine counts, and the connection looks for them again. A server gone fails that count too.
            connection.forgetKeptCounts();
            bounds_.keptCountValue.clear();
        }
    }
    if (!bounds_.keptCountValue.isValid()) {
        QVariantList binds;
        const QString where = boundedWhere(binds);
        count = connection.exec(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(q(shape.table()), where), binds);
    }
    if (!count.next())
        throwSqlError(shape.table(), count.lastError());
    serverCount_ = static_cast<int>(count.value(0).toLongLong());
    countKnown_ = true;
    return serverCount_;
}

// The keys at positions block * kBlock onwards. A neighbouring block already read lets the engine start
// from its key; otherwise the block is counted from the nearer end.
const QVector<qint64>& KeyedStore::blockOf(int block) {
    if (auto found = blocks_.find(block); found != blocks_.end())
        return found->second;
    const int first = block * kBlock;
    const bool nearStart = !countKnown_ && first + kBlock <= knownRows_;
    const int wanted = nearStart ? kBlock : std::min(kBlock, serverCount() - first);
    QVariantList binds;
    const QString where = boundedWhere(binds);
    const Connection& connection = reader_.connection();
    const QString key = q(reader_.shape().key().name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(key, q(reader_.shape().table()), where);
    bool reversed = false;
    const auto before = blocks_.find(block - 1);
    const auto after = blocks_.find(block + 1);
    if (before != blocks_.end() && before->second.size() == kBlock) {
        sql +=
            QStringLiteral(" AND %1 > ? ORDER BY %1").arg(key) + connection.dialect().limitOffset(wanted, 0);
        binds << before->second.back();
    } else if (after != blocks_.end() && !after->second.isEmpty()) {
        sql += QStringLiteral(" AND %1 < ? ORDER BY %1 DESC").arg(key) +
               connection.dialect().limitOffset(wanted, 0);
        binds << after->second.front();
        reversed = true;
    } else if (!nearStart && first + wanted > serverCount_ / 2) {
        sql += QStringLiteral(" ORDER BY %1 DESC").arg(key) +
               connection.dialect().limitOffset(wanted, serverCount_ - first - wanted);
        reversed = true;
    } else {
        sql += QStringLiteral(" ORDER BY %1").arg(key) + connection.dialect().limitOffset(wanted, first);
    }
    QSqlQuery query = connection.exec(sql, binds);
    QVector<qint64> keys;
    keys.reserve(wanted);
    while (query.next()) keys << query.value(0).toLongLong();
    if (query.lastError().isValid())
        throwSqlError(reader_.shape().table(), query.lastError());
    if (reversed)
        std::reverse(keys.begin(), keys.end());
    return blocks_.emplace(block, std::move(keys)).first->second;
}

std::optional<qint64> KeyedStore::keyAt(int position) {
    if (!contains(position))
        return std::nullopt;
    if (position == 0 && bounds_.firstKey && inServerPart(0))
        return bounds_.firstKey;
    if (!inServerPart(position))
        return tail_[position - serverCount()];
    const QVector<qint64>& keys = blockOf(position / kBlock);
    const int at = position % kBlock;
    if (at >= keys.size())
        return std::nullopt;  // rows removed by another workstation since the view was counted
    return keys[at];
}

void KeyedStore::keep(qint64 key, StoredRow row) {
    rows_[key] = std::move(row);
}

// The row at a position, reading the rows of its page when it is not yet read. The first row, where a view
// built again stands, is read alone: a window that moves on at once reads no page it never shows.
const StoredRow* KeyedStore::rowAt(int position) {
    const std::optional<qint64> key = keyAt(position);
    if (!key)
        return nullptr;
    if (auto found = rows_.find(*key); found != rows_.end())
        return &found->second;
    if (position == 0)
        return rowOfKey(*key);
    QVariantList wanted;
    if (!inServerPart(position)) {
        wanted << *key;
    } else {
        const QVector<qint64>& keys = blockOf(position / kBlock);
        const int first = position % kBlock / kPage * kPage;
        for (int i = first; i < std::min<int>(first + kPage, keys.size()); ++i)
            if (rows_.find(keys[i]) == rows_.end())
                wanted << keys[i];
    }
    if (rows_.size() + wanted.size() > kCachedRows)
        rows_.clear();
    const int keyIndex = reader_.shape().keyIndex();
    for (StoredRow& row : reader_.readKeys(wanted)) {
        const qint64 k = row.values[keyIndex].toLongLong();
        keep(k, std::move(row));
    }
    const auto found = rows_.find(*key);
    return found == rows_.end() ? nullptr : &found->second;
}

// A row by its key, read alone when it is not kept yet.
const StoredRow* KeyedStore::rowOfKey(qint64 key) {
    if (auto found = rows_.find(key); found != rows_.end())
        return &found->second;
    if (rows_.size() + 1 > kCachedRows)
        rows_.clear();
    QVector<StoredRow> read = reader_.readKeys({key});
    if (!read.isEmpty())
        keep(key, std::move(read.front()));
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : &found->second;
}

// Whether the engine's part holds the key. The highest key was read under the view's own condition.
bool KeyedStore::engineHasKey(qint64 key) {
    if (key == bounds_.highestKey && !highestRemoved_)
        return true;
    QVariantList binds;
    const QString where = boundedWhere(binds);
    QSqlQuery found =
        reader_.connection().exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 = ?")
                                      .arg(q(reader_.shape().table()), where, q(reader_.shape().key().name)),
                                  binds + QVariantList{key});
    if (!found.next())
        throwSqlError(reader_.shape().table(), found.lastError());
    return found.value(0).toLongLong() > 0;
}

bool KeyedStore::holdsKey(qint64 key) {
    return std::find(tail_.cbegin(), tail_.cend(), key) != tail_.cend() ||
           (key <= bounds_.highestKey && engineHasKey(key));
}

int KeyedStore::positionOfKey(qint64 wanted) {
    for (int t = 0; t < tail_.size(); ++t)
        if (tail_[t] == wanted)
            return serverCount() + t;
    if (wanted > bounds_.highestKey)
        return -1;
    for (const auto& [block, keys] : blocks_) {
        const auto at = std::lower_bound(keys.cbegin(), keys.cend(), wanted);
        if (at != keys.cend() && *at == wanted)
            return block * kBlock + static_cast<int>(at - keys.cbegin());
    }
    if (!engineHasKey(wanted))
        return -1;
    // Its position is the number of the view's rows before it, counted from the nearer end by key; none
    // follows the highest.
    if (wanted == bounds_.highestKey)
        return serverCount() - 1;
    QVariantList binds;
    const QString where = boundedWhere(binds);
    const bool fromEnd = wanted > bounds_.highestKey / 2;
    QSqlQuery count =
        reader_.connection().exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 %4 ?")
                                      .arg(q(reader_.shape().table()), where, q(reader_.shape().key().name),
                                           fromEnd ? QStringLiteral(">") : QStringLiteral("<")),
                                  binds + QVariantList{wanted});
    if (!count.next())
        return -1;
    const qint64 position =
        fromEnd ? serverCount() - 1 - count.value(0).toLongLong() : count.value(0).toLongLong();
    return position >= 0 && position < serverCount() ? static_cast<int>(position) : -1;
}

// A keyed view always has a key: the new row follows the engine's rows until the view is built again.
std::optional<int> KeyedStore::added(StoredRow row) {
    const qint64 key = row.values[reader_.shape().keyIndex()].toLongLong();
    keep(key, std::move(row));
    tail_.push_back(key);
    if (!countKnown_)
        return std::nullopt;
    return size() - 1;
}

void KeyedStore::replaced(int, StoredRow row) {
    const qint64 key = row.values[reader_.shape().keyIndex()].toLongLong();
    keep(key, std::move(row));
}

void KeyedStore::removed(int position) {
    if (const std::optional<qint64> key = keyAt(position)) {
        rows_.erase(*key);
        highestRemoved_ = highestRemoved_ || *key == bounds_.highestKey;
    }
    bounds_.firstKey.reset();  // positions after the removed one move up
    if (!inServerPart(position)) {
        tail_.remove(position - serverCount());
        return;
    }
    // Blocks from the removed position on are read again when reached; the engine no longer has the row (a
    // view not counted yet counts it without the row).
    if (countKnown_)
        --serverCount_;
    else
        --knownRows_;
    for (auto it = blocks_.begin(); it != blocks_.end();)
        it = it->first >= position / kBlock ? blocks_.erase(it) : std::next(it);
}

}  // namespace dabir::table
