#pragma once

#include <QString>

namespace dabir::admin {

// Throws DataError, naming who holds it and how to go on, while another program works with the database of
// `connectionString` (`which` names it: "the register"). PostgreSQL: any other session on the catalog
// (its user, address and program, from pg_stat_activity). SQLite, which keeps no sessions: another
// connection holds the file (it cannot be taken exclusively within a short wait), or, where `presence`, the
// register's presence rows (user2) show workstations signed in.
void refuseDatabaseInUse(const QString& connectionString, const QString& which, bool presence);

}  // namespace dabir::admin
