#pragma once

// The letters of each kind, as the engine keeps them counted and as it counts the letters themselves.

#include "data/Connection.h"

#include <QMap>
#include <QSqlQuery>

namespace dabir::test {

// Kind -> letters, from the kept counts (kinds counted down to none left out).
inline QMap<qint64, qint64> keptKindCounts(const Connection& c) {
    QMap<qint64, qint64> counts;
    QSqlQuery q = c.exec(QStringLiteral("SELECT noe_name, n FROM name_varede_counts WHERE n <> 0"));
    while (q.next()) counts.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    return counts;
}

// Kind -> letters, counted by the engine; letters without a kind are not counted.
inline QMap<qint64, qint64> letterKindCounts(const Connection& c) {
    QMap<qint64, qint64> counts;
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT noe_name, COUNT(*) FROM name_varede WHERE noe_name IS NOT NULL "
                              "GROUP BY noe_name"));
    while (q.next()) counts.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    return counts;
}

}  // namespace dabir::test
