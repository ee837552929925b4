#pragma once

#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// What the engine finds wrong in a SQLite database file, read through PRAGMA integrity_check on a
// read-only handle: empty when the file is whole, else the engine's first findings on one line (a file
// that is no database at all, a truncated file, a damaged page).
QString sqliteFileDamage(const QString& file);

// Throws DataError saying that the database of `connection` is damaged when the engine finds it so
// (SQLite: PRAGMA quick_check, which reads every page); `which` names it for the message ("the register").
// A server engine keeps its own pages whole and is not asked.
void refuseDamagedDatabase(const Connection& connection, const QString& which);

// The rows of a table counted by reading the table itself, never by an index that may answer a count
// without it: SQLite walks the table's own rows, PostgreSQL reads them in a sequential scan.
qint64 scannedRows(const Connection& connection, const QString& table);

}  // namespace dabir::admin
