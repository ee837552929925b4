/*
 * Copies whole SQLite databases between a live Qt connection and a file through the engine's
 * online backup. Each public function opens the file with SqliteFile, takes the engine handle
 * behind the live connection and hands both to copyPages, which copies every page and retries
 * while another connection holds a lock. Failures become DataError carrying the caller's context
 * and the engine's text.
 */
#include "SqliteCopy.h"

#include "SqliteFile.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace dabir::admin {

namespace {

// How long a copy waits for a writer to finish, in steps of 100 ms.
constexpr int kBusyRetries = 300;

QString engineText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A step of -1 copies all remaining pages in one call; BUSY or LOCKED sleeps 100 ms and tries
// again, up to busyRetries extra times (300 retries wait about 30 s), and any other code ends the
// loop at once.
void copyPages(sqlite3* into, sqlite3* from, const QString& context, int busyRetries) {
    sqlite3_backup* backup = sqlite3_backup_init(into, "main", from, "main");
    if (!backup)
        throw DataError(context + QStringLiteral(": ") + engineText(into));
    int rc = SQLITE_OK;
    for (int waits = 0;;) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        if (++waits > busyRetries)
            break;
        sqlite3_sleep(100);
    }
    // The backup is always finished before either throw, so it is released on failure too; the
    // step's own code is checked first, so its text is the one reported.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DataError(context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw DataError(context + QStringLiteral(": ") + engineText(into));
}

}  // namespace

void copySqliteDatabaseTo(const Connection& live, const QString& file) {
    // A missing file reports size 0 here, so both a missing and an empty file pass.
    if (QFileInfo(file).size() > 0)
        throw DataError(QStringLiteral("The file \"%1\" exists already").arg(file));
    SqliteFile copy(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyPages(copy.get(), sqliteHandleOf(live),
              QStringLiteral("Cannot copy the database to \"%1\"").arg(file), kBusyRetries);
}

// Read-only is enough because the file is only the source of the pages.
void copySqliteDatabaseFrom(const QString& file, const Connection& live, int busyRetries) {
    SqliteFile copy(file, SQLITE_OPEN_READONLY);
    copyPages(sqliteHandleOf(live), copy.get(),
              QStringLiteral("Cannot restore the database from \"%1\"").arg(file), busyRetries);
}

}  // namespace dabir::admin
