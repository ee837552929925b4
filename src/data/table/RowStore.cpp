#include "RowStore.h"

#include "KeyedStore.h"
#include "WholeStore.h"

#include "data/Connection.h"

#include <QSqlError>

namespace dabir::table {

namespace {

// A view of up to this many rows is read whole, so that it holds the rows as they were when it was built.
// DABIR_WHOLE_VIEW_LIMIT changes it: 0 puts every view with a key in engine order in the keyed store.
qint64 wholeViewLimit() {
    static const qint64 limit = [] {
        bool ok = false;
        const qint64 set = qEnvironmentVariable("DABIR_WHOLE_VIEW_LIMIT").toLongLong(&ok);
        return ok && set >= 0 ? set : qint64(2000);
    }();
    return limit;
}

// Keys of a small view are read back this many at a time: a whole view in two statements, and under SQL
// Server's limit of 2100 values a statement.
constexpr int kKeysPerRead = 1000;

}  // namespace

// Reads what the view needs: the rows themselves for a small or sorted view, or a view that has rows tested
// here, or only the first keys and the highest one for a large one in key order.
std::unique_ptr<RowStore> RowStore::open(const RowReader& reader, const std::optional<ViewQuery>& query,
                                         bool sorted, bool readWhole, bool* foundSmall) {
    const TableShape& shape = reader.shape();
    if (foundSmall)
        *foundSmall = false;
    if (!query)
        return std::make_unique<WholeStore>(shape, QVector<StoredRow>{}, true);
    if (!shape.hasKey() || !query->exact || sorted)
        return std::make_unique<WholeStore>(shape, reader.readWhere(query->where, query->binds), true);

    // Keys first: a large view stops after the limit without reading any row, a small one reads its rows by
    // key, so a filter the engine must scan for is scanned once either way. The highest key comes in the
    // same statement: it bounds a large view, so that rows another workstation adds later stay out of it
    // until it is built again. It is read down the key from the end, which stops at the first row the
    // condition takes, where MAX() over a condition no index answers would scan the table.
    const Connection& connection = reader.connection();
    const QString keyName = connection.q(shape.key().name);
    const QString table = connection.q(shape.table());
    const QString where = query->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query->where;
    // One row more than a small view holds says that it is not small.
    const QString smallViewRows = connection.dialect().limitOffset(static_cast<int>(wholeViewLimit()) + 1, 0);
    if (readWhole) {
        QSqlQuery whole = connection.exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                                  .arg(reader.columnList(), table, where, keyName) +
                                              smallViewRows,
                                          query->binds);
        QVector<StoredRow> rows = reader.readAll(whole);
        if (rows.size() <= wholeViewLimit()) {
            if (foundSmall)
                *foundSmall = true;
            return std::make_unique<WholeStore>(shape, std::move(rows), true);
        }
    }
    const QString firstKeys =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1").arg(keyName, table, where) + smallViewRows;
    const QString lastKey =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 DESC").arg(keyName, table, where) +
        connection.dialect().limitOffset(1, 0);
    QSqlQuery keyQuery = connection.exec(
        QStringLiteral(
            "SELECT 0, %1 FROM (%2) first_keys UNION ALL SELECT 1, %1 FROM (%3) last_key ORDER BY 1, 2")
            .arg(keyName, firstKeys, lastKey),
        query->binds + query->binds);
    QVector<qint64> keys;
    std::optional<qint64> highestKey;
    while (keyQuery.next()) {
        if (keyQuery.value(0).toInt() == 0)
            keys << keyQuery.value(1).toLongLong();
        else
            highestKey = keyQuery.value(1).toLongLong();
    }
    if (keyQuery.lastError().isValid())
        throwSqlError(shape.table(), keyQuery.lastError());
    if (keys.size() <= wholeViewLimit()) {
        if (foundSmall)
            *foundSmall = true;
        QVector<StoredRow> rows;
        rows.reserve(keys.size());
        for (qsizetype from = 0; from < keys.size(); from += kKeysPerRead) {
            QVariantList some;
            for (qsizetype i = from; i < std::min<qsizetype>(from + kKeysPerRead, keys.size()); ++i)
                some << keys[i];
            rows << reader.readKeys(some);
        }
        return std::make_unique<WholeStore>(shape, std::move(rows), true);
    }
    KeyedStore::Bounds bounds;
    bounds.where = query->where;
    bounds.binds = query->binds;
    if (highestKey) {
        bounds.highestKey = *highestKey;
        bounds.knownRows = static_cast<int>(keys.size());
        bounds.firstKey = keys.front();
        bounds.firstKeys = std::move(keys);
    }
    if (query->equality && shape.keepsCountsOf(connection, int(query->equality->column)))
        bounds.keptCountValue = query->equality->value;
    return std::make_unique<KeyedStore>(reader, std::move(bounds));
}

}  // namespace dabir::table
