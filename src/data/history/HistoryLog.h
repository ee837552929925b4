#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace dabir {
class Connection;
}

namespace dabir::history {

struct ColumnChange {
    QString column;
    QVariant before;  // null where the column was empty or the row did not exist
    QVariant after;
};

// One recorded change of one row.
struct HistoryEntry {
    qint64 id = 0;
    QString programTime;  // "yyyy-MM-dd HH:mm:ss" of the program's clock; empty for a change made outside it
    QString engineTime;   // the same of the engine's clock
    QString user;
    QString station;
    bool outside = false;
    QString table;
    QString key;
    QString action;   // "I", "U" or "D"
    QString changes;  // the JSON object as stored
    QList<ColumnChange> columns;

    // The value a deleted row had in a column (as recorded), or null.
    QVariant before(const QString& column) const;
};

// A row's changes, newest first.
QList<HistoryEntry> entriesOf(const Connection& connection, const QString& table, const QString& key);
// The changes recorded by the engine's clock at or after `from` ("yyyy-MM-dd"), oldest first.
QList<HistoryEntry> entriesSince(const Connection& connection, const QString& from);
// The deletions of `table`'s rows, newest first.
QList<HistoryEntry> deletions(const Connection& connection, const QString& table);

// The JSON object of the changes, read into columns in the order the object gives them.
QList<ColumnChange> parseChanges(const QString& json);

}  // namespace dabir::history
