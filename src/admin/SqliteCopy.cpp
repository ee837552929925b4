#include "SqliteCopy.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include <sqlite3.h>

namespace dabir::admin {

namespace {

// How long a copy waits for a writer to finish, in steps of 100 ms.
constexpr int kBusyRetries = 300;

QString engineText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// The engine's own handle behind a connection of the Qt driver.
sqlite3* handleOf(const Connection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("The SQLite driver gives no handle to its database"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        throw DataError(QStringLiteral("The SQLite database is not open"));
    return db;
}

// A database file opened straight through the engine, closed again when the object goes.
class SqliteFile {
public:
    SqliteFile(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = db_ ? engineText(db_) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(db_);
            throw DataError(QStringLiteral("Cannot open database \"%1\": %2").arg(path, text));
        }
        sqlite3_busy_timeout(db_, 10000);
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

void copyPages(sqlite3* into, sqlite3* from, const QString& context)
{
    sqlite3_backup* backup = sqlite3_backup_init(into, "main", from, "main");
    if (!backup)
        throw DataError(context + QStringLiteral(": ") + engineText(into));
    int rc = SQLITE_OK;
    for (int waits = 0;;) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        if (++waits > kBusyRetries)
            break;
        sqlite3_sleep(100);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DataError(context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw DataError(context + QStringLiteral(": ") + engineText(into));
}

}  // namespace

void copySqliteDatabaseTo(const Connection& live, const QString& file)
{
    if (QFileInfo::exists(file))
        throw DataError(QStringLiteral("The file \"%1\" exists already").arg(file));
    SqliteFile copy(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyPages(copy.get(), handleOf(live), QStringLiteral("Cannot copy the database to \"%1\"").arg(file));
}

void copySqliteDatabaseFrom(const QString& file, const Connection& live)
{
    SqliteFile copy(file, SQLITE_OPEN_READONLY);
    copyPages(handleOf(live), copy.get(), QStringLiteral("Cannot restore the database from \"%1\"").arg(file));
}

}  // namespace dabir::admin
