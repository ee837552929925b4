/*
 * Reaches the SQLite engine underneath the Qt driver and opens database files straight through it.
 * sqliteHandleOf pulls the sqlite3 pointer out of the driver's handle, SqliteFile owns a handle it
 * opened itself and closes on destruction, and askSqlite runs one statement on either kind of
 * handle, collecting the first column of every row.
 */
#include "SqliteFile.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

namespace dabir::admin {

sqlite3* sqliteHandleOf(const Connection& connection) {
    connection.ensureOpen();
    const QVariant handle = connection.database().driver()->handle();
    // The type name is checked before the cast, so a driver for another engine is refused instead
    // of being misread as a SQLite pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("The SQLite driver gives no handle to its database"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        throw DataError(QStringLiteral("The SQLite database is not open"));
    return db;
}

SqliteFile::SqliteFile(const QString& path, int flags, int busyMilliseconds) : path_(path) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still leave a handle, which carries the message and must be closed;
        // without one only the result code's text is available.
        const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : sqliteCodeText(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DataError(QStringLiteral("Cannot open database \"%1\": %2").arg(path, text));
    }
    // Applies to every statement run later on this handle, including askSqlite's.
    sqlite3_busy_timeout(db_, busyMilliseconds);
}

SqliteFile::~SqliteFile() {
    sqlite3_close(db_);
}

SqliteAnswer askSqlite(sqlite3* db, const QString& sql) {
    SqliteAnswer answer;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    // A failed prepare skips the loop with its own code; otherwise each step that gives a row adds
    // it, and DONE or any error ends the loop.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // An SQL NULL in the first column becomes a null QString.
            answer.rows.append(text ? QString::fromUtf8(text) : QString());
        }
    }
    if (rc != SQLITE_DONE) {
        // Masking keeps only the primary code, e.g. SQLITE_BUSY_SNAPSHOT (517) becomes SQLITE_BUSY
        // (5).
        answer.code = rc & 0xff;
        answer.message = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return answer;
}

QString sqliteCodeText(int code) {
    return QString::fromUtf8(sqlite3_errstr(code));
}

}  // namespace dabir::admin
