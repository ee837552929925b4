/*
 * Brings an existing register up to the schema this program expects, without changing rows.
 * upgradeRegister walks every register table: it creates missing tables marked addedByUpgrade,
 * then adds missing plain, search and word indexes and kept counts. Afterwards it adds the history
 * tables and triggers and, on PostgreSQL, hands the history tables to the guard role. Each step
 * first checks what is there and skips whatever is present. Every addition is recorded in the
 * report's added lines, and whatever could not be had goes into its notes.
 */
#include "RegisterUpgrade.h"

#include "data/Connection.h"
#include "data/Transaction.h"
#include "data/history/HistoryActor.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"

namespace dabir::admin {

namespace {

// An FTS5 table on SQLite, an index elsewhere.
bool wordIndexExists(Connection& connection, const QString& index) {
    return schema::indexExists(connection, index) ||
           schema::tablesOf(connection).contains(index, Qt::CaseInsensitive);
}

// The history's tables where they are missing, and its triggers where any is missing or off (made again, all
// of them, in one transaction).
void addHistory(Connection& connection, const QStringList& present, UpgradeReport& report) {
    const Backend backend = connection.settings().backend;
    // Nothing is done on an engine that keeps no history, or when the history and its triggers are
    // already working.
    if (!history::enginesKeepHistory(backend) || history::keepsHistory(connection))
        return;
    // Its triggers name every column of the tracked tables: an incomplete register gets none (check says what
    // it lacks).
    for (const history::TrackedTable& tracked : history::trackedTables())
        if (!present.contains(tracked.name, Qt::CaseInsensitive))
            return;
    // missingColumns describes gaps as "table NAME: ..." lines; a gap in any tracked table stops
    // the history and is passed on as a note.
    for (const QString& missing : schema::missingColumns(connection)) {
        for (const history::TrackedTable& tracked : history::trackedTables()) {
            if (missing.startsWith(QStringLiteral("table %1:").arg(tracked.name))) {
                report.notes << QStringLiteral("the history of changes was not added: %1").arg(missing);
                return;
            }
        }
    }
    const QStringList tables = schema::tablesOf(connection);
    // Existing history tables keep their rows, and only the triggers are dropped and made again;
    // otherwise the tables, seals and triggers are all created.
    const bool hasTables = tables.contains(history::kHistoryTable, Qt::CaseInsensitive);
    // All of these statements run in one transaction, so triggers are never left dropped without
    // being made again.
    inTransaction(connection, [&] {
        const QStringList statements =
            hasTables ? history::dropTriggerStatements(backend) + history::triggerStatements(backend)
                      : history::createStatements(backend);
        for (const QString& statement : statements) connection.exec(statement);
    });
    history::retellActor();
    report.added
        << (hasTables
                ? QStringLiteral("the triggers that record the history in %1").arg(history::kHistoryTable)
                : QStringLiteral("the history of changes %1 with its seals %2 and the triggers that "
                                 "record it")
                      .arg(history::kHistoryTable, history::kSealTable));
}

// On PostgreSQL, history tables that are not the guard role's yet go to it.
void guardHistory(Connection& connection, UpgradeReport& report) {
    // Acts only on PostgreSQL, only once a history table exists, and only while that table is not
    // already guarded.
    if (connection.settings().backend != Backend::PostgreSQL ||
        !schema::tablesOf(connection).contains(history::kHistoryTable, Qt::CaseInsensitive) ||
        history::historyGuarded(connection))
        return;
    history::GuardReport guard;
    inTransaction(connection, [&] { guard = history::guardHistory(connection); });
    // A superuser may rewrite whatever the rights say, and is told so.
    if (guard.state == history::GuardReport::State::Guarded && !guard.superuser)
        report.added << history::describe(guard);
    else
        report.notes << history::describe(guard);
}

// The index of a table's words column where it is missing.
void addWordIndex(Connection& connection, const schema::TableDef& table, UpgradeReport& report) {
    const Backend backend = connection.settings().backend;
    const QString index = schema::wordIndexName(backend, table);
    // An empty name means the table has no word index on this engine.
    if (index.isEmpty() || wordIndexExists(connection, index))
        return;
    inTransaction(connection, [&] {
        for (const QString& statement : schema::wordIndexStatements(backend, table))
            connection.exec(statement);
    });
    report.added << QStringLiteral("word index %1 on %2").arg(index, table.name);
}

}  // namespace

UpgradeReport upgradeRegister(Connection& connection) {
    const Backend backend = connection.settings().backend;
    // This list is taken once, before the loop, so tables created below are not in it; addHistory
    // sees the tables present when the upgrade began.
    const QStringList present = schema::existingRegisterTables(connection);
    UpgradeReport report;
    for (const schema::TableDef& table : schema::registerTables()) {
        if (!present.contains(table.name, Qt::CaseInsensitive)) {
            // Whether it is created here or not, a table that was missing skips the rest of the
            // loop.
            if (table.addedByUpgrade) {
                inTransaction(connection, [&] {
                    for (const QString& statement : schema::createTableStatements(backend, table))
                        connection.exec(statement);
                });
                report.added << QStringLiteral("table %1").arg(table.name);
            }
            continue;
        }
        for (const schema::IndexDef& index : table.indexes) {
            if (schema::indexExists(connection, index.name))
                continue;
            // Each plain index is its own statement outside a transaction, so indexes made before
            // a failure stay.
            connection.exec(schema::createIndexStatement(backend, table, index));
            report.added << QStringLiteral("index %1 on %2").arg(index.name, table.name);
        }

        const QStringList searchIndexes = schema::searchIndexNames(backend, table);
        QStringList missing;
        for (const QString& index : searchIndexes)
            if (!schema::indexExists(connection, index))
                missing << index;
        // The search statements run as a whole when any of their indexes is missing. Each missing
        // index is then checked again: one still absent means the trigram extension was not
        // offered, which is a note, not an error.
        if (!missing.isEmpty()) {
            for (const QString& statement : schema::searchIndexStatements(backend, table))
                connection.exec(statement);
            for (const QString& index : missing) {
                if (schema::indexExists(connection, index))
                    report.added << QStringLiteral("search index %1 on %2").arg(index, table.name);
                else
                    report.notes << QStringLiteral(
                                        "%1 is searched without the trigram index %2: the server does not "
                                        "offer the pg_trgm extension to this user")
                                        .arg(table.name, index);
            }
        }

        addWordIndex(connection, table, report);

        // Counts are rebuilt only where the engine keeps them for this table and the connection
        // finds them not kept yet.
        if (schema::keepsCounts(backend, table) && !connection.keepsCounts(table)) {
            inTransaction(connection, [&] {
                for (const QString& statement : schema::keptCountRebuildStatements(backend, table))
                    connection.exec(statement);
            });
            report.added << QStringLiteral("counts of %1 kept by %2 in %3")
                                .arg(table.name, table.countedColumn, schema::keptCountsTable(table));
        }
    }
    // History comes after every table and index of this run, and guarding comes after history, so
    // history tables made just now are handed over too.
    addHistory(connection, present, report);
    guardHistory(connection, report);
    return report;
}

}  // namespace dabir::admin
