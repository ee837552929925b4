/*
 * Reads the history table into HistoryEntry values. Every query starts from selectEntries, which
 * names the columns in historyColumns order. readEntries maps each row's columns by position into
 * an entry and parses the stored JSON of changes into before and after pairs. entriesOf,
 * entriesSince and deletions differ only in their WHERE and ORDER BY clauses.
 */
#include "HistoryLog.h"

#include "HistoryTables.h"

#include "../Connection.h"
#include "../DataError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace dabir::history {

namespace {

QString selectEntries(const Connection& connection) {
    QStringList columns;
    for (const QString& column : historyColumns()) columns << connection.q(column);
    // Ends with a space so a WHERE clause can follow directly.
    return QStringLiteral("SELECT %1 FROM %2 ")
        .arg(columns.join(QStringLiteral(", ")), connection.q(kHistoryTable));
}

QList<HistoryEntry> readEntries(QSqlQuery query) {
    QList<HistoryEntry> entries;
    while (query.next()) {
        HistoryEntry e;
        // Positions follow historyColumns: 0 is the row number, 9 the JSON of the changes.
        e.id = query.value(0).toLongLong();
        e.programTime = query.value(1).toString();
        e.engineTime = query.value(2).toString();
        e.user = query.value(3).toString();
        e.station = query.value(4).toString();
        // Any nonzero value marks a change made outside the program.
        e.outside = query.value(5).toInt() != 0;
        e.table = query.value(6).toString();
        e.key = query.value(7).toString();
        e.action = query.value(8).toString();
        e.changes = query.value(9).toString();
        e.columns = parseChanges(e.changes);
        entries << e;
    }
    if (query.lastError().isValid())
        throwSqlError(kHistoryTable, query.lastError());
    return entries;
}

QVariant valueOf(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isDouble()) {
        const double number = value.toDouble();
        // JSON holds every number as a double. Whole numbers come back as qint64 (42.0 gives 42);
        // others such as 2.5 stay double.
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return static_cast<qint64>(number);
        return number;
    }
    // Strings, booleans, arrays and objects go through QJsonValue's own conversion.
    return value.toVariant();
}

}  // namespace

QVariant HistoryEntry::before(const QString& column) const {
    // Column names compare without regard to case. The first match wins, and no match gives a null
    // QVariant.
    for (const ColumnChange& change : columns)
        if (change.column.compare(column, Qt::CaseInsensitive) == 0)
            return change.before;
    return {};
}

QList<ColumnChange> parseChanges(const QString& json) {
    QList<ColumnChange> changes;
    // Text that is not a JSON object yields an empty object, and so no changes.
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        // Each value is read as [before, after]; a missing element reads as undefined, and so as
        // null.
        changes << ColumnChange{it.key(), valueOf(pair.at(0)), valueOf(pair.at(1))};
    }
    return changes;
}

QList<HistoryEntry> entriesOf(const Connection& connection, const QString& table, const QString& key) {
    return readEntries(
        connection.exec(selectEntries(connection) + QStringLiteral("WHERE %1 = ? AND %2 = ? ORDER BY %3 DESC")
                                                        .arg(connection.q(QStringLiteral("jadval")),
                                                             connection.q(QStringLiteral("kelid")),
                                                             connection.q(QStringLiteral("ID"))),
                        {table, key}));
}

QList<HistoryEntry> entriesSince(const Connection& connection, const QString& from) {
    return readEntries(connection.exec(
        selectEntries(connection) +
            QStringLiteral("WHERE %1 >= ? ORDER BY %2")
                .arg(connection.q(QStringLiteral("zaman_server")), connection.q(QStringLiteral("ID"))),
        {from}));
}

QList<HistoryEntry> deletions(const Connection& connection, const QString& table) {
    return readEntries(connection.exec(
        selectEntries(connection) + QStringLiteral("WHERE %1 = ? AND %2 = 'D' ORDER BY %3 DESC")
                                        .arg(connection.q(QStringLiteral("jadval")),
                                             connection.q(QStringLiteral("amal")),
                                             connection.q(QStringLiteral("ID"))),
        {table}));
}

}  // namespace dabir::history
