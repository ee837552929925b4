/*
 * Counts table rows and prints them against expected numbers as an aligned table. countRows asks
 * the engine for one table's count, and spellingAmong finds a table's name as another list spells
 * it. writeTallyTable lines up the expected and found counts with a verdict for each table.
 */
#include "RowTally.h"

#include "data/Connection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace dabir::admin {

namespace {

// A negative count marks a table that is absent.
QString countText(qint64 rows) {
    return rows < 0 ? QStringLiteral("missing") : QString::number(rows);
}

}  // namespace

// An exact match wins over a case-insensitive one, so with both "Name" and "name" listed, asking
// for "name" returns "name"; no match returns an empty string.
QString spellingAmong(const QStringList& names, const QString& name) {
    for (const QString& candidate : names) {
        if (candidate == name)
            return candidate;
    }
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

qint64 countRows(const Connection& connection, const QString& table) {
    QSqlQuery query = connection.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(connection.q(table)));
    // A query that returns no row counts as 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

bool allMatch(const QList<TableTally>& tallies) {
    // An empty list counts as matching, since all_of holds when there are no elements.
    return std::all_of(tallies.begin(), tallies.end(), [](const TableTally& t) { return t.matches(); });
}

void writeTallyTable(QTextStream& out, const QString& expectedHeading, const QString& foundHeading,
                     const QList<TableTally>& tallies) {
    // The width starts at the length of the "table" heading, and each column widens to its longest
    // entry.
    qsizetype tableWidth = 5;
    qsizetype expectedWidth = expectedHeading.size();
    qsizetype foundWidth = foundHeading.size();
    for (const TableTally& t : tallies) {
        tableWidth = std::max(tableWidth, t.table.size());
        expectedWidth = std::max(expectedWidth, countText(t.expected).size());
        foundWidth = std::max(foundWidth, countText(t.found).size());
    }
    const auto row = [&](const QString& table, const QString& expected, const QString& found,
                         const QString& verdict) {
        out << table.leftJustified(tableWidth) << "  " << expected.rightJustified(expectedWidth) << "  "
            << found.rightJustified(foundWidth) << "  " << verdict << '\n';
    };
    row(QStringLiteral("table"), expectedHeading, foundHeading, QStringLiteral("result"));
    for (const TableTally& t : tallies)
        row(t.table, countText(t.expected), countText(t.found),
            t.matches() ? QStringLiteral("ok") : QStringLiteral("MISMATCH"));
    out.flush();
}

}  // namespace dabir::admin
