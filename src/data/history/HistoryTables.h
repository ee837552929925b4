#pragma once

#include "../ConnectionString.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::schema {
struct TableDef;
}

namespace dabir::history {

// The register's history: every insert, update and delete of the tracked tables, written by the engine's
// triggers in the change's own transaction, and the seals that chain its rows.
inline const QString kHistoryTable = QStringLiteral("tarikhche");
inline const QString kSealTable = QStringLiteral("tarikhche_mohr");
// PostgreSQL: the transaction lock the history's writers take before their row gets its number, so that rows
// are numbered in the order their transactions commit; the sealer takes it too.
inline constexpr qint64 kChainLock = 730846125;
// SQLite: the TEMP trigger by which a program's connection marks the history rows it writes as its own.
inline const QString kActorTrigger = QStringLiteral("tarikhche_karbar_sabt");

// The tables whose changes are recorded, with the column that names a row and the columns whose values are
// never written into the history (only that they changed).
struct TrackedTable {
    QString name;
    QString keyColumn;
    QStringList secretColumns;
};
const QList<TrackedTable>& trackedTables();
const TrackedTable* findTracked(const QString& table);

// The definitions of the two tables (part of the register's catalog).
schema::TableDef historyTableDef();
schema::TableDef sealTableDef();
// The history table's columns, in the order of its definition (the order the seals hash them in).
QStringList historyColumns();

// The statements that add the history to a register: its two tables and the triggers.
QStringList createStatements(Backend backend);

// Whether an engine records history by triggers (SQL Server does not yet).
bool enginesKeepHistory(Backend backend);

// The triggers (and on PostgreSQL their functions) that record the tracked tables' changes; the statements
// that drop them, for a bulk copy made without recording each row.
QStringList triggerStatements(Backend backend);
QStringList dropTriggerStatements(Backend backend);

// Whether this register records its history: the table is there and every trigger is on.
bool keepsHistory(const Connection& connection);

}  // namespace dabir::history
