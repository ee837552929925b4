#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace dabir {
class Connection;
}

namespace dabir::admin {

// The engine's own handle behind a SQLite connection of the Qt driver; throws DataError when there is none.
sqlite3* sqliteHandleOf(const Connection& connection);

// A SQLite database file opened straight through the engine (never created unless the flags ask for it),
// closed again when the object goes.
class SqliteFile {
public:
    // `busyMilliseconds`: how long a statement waits for another connection's lock before it gives up.
    SqliteFile(const QString& path, int flags, int busyMilliseconds = 10000);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* get() const { return db_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

// The engine's answer to one statement: its result code and the first column of each row it gave, or the
// engine's message when it failed.
struct SqliteAnswer {
    int code = 0;  // SQLITE_OK, or the primary result code of the failure
    QStringList rows;
    QString message;

    bool ok() const { return code == 0; }
};
SqliteAnswer askSqlite(sqlite3* db, const QString& sql);

// The engine's text for a result code ("database disk image is malformed").
QString sqliteCodeText(int code);

}  // namespace dabir::admin
