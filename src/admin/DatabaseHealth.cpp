#include "DatabaseHealth.h"

#include "SqliteFile.h"
#include "data/Connection.h"
#include "data/DataError.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace dabir::admin {

namespace {

// The engine's findings, few enough for one message.
constexpr int kFindingsShown = 3;

// "ok", or the findings of an integrity check joined on one line; the failure of the check itself counts
// as damage unless another connection merely held the database.
QString findingsOf(const SqliteAnswer& answer, const QString& where)
{
    if (!answer.ok()) {
        if (answer.code == SQLITE_BUSY || answer.code == SQLITE_LOCKED || answer.code == SQLITE_CANTOPEN
            || answer.code == SQLITE_PERM || answer.code == SQLITE_IOERR || answer.code == SQLITE_NOMEM)
            throw DataError(QStringLiteral("Cannot check the database \"%1\": %2").arg(where, answer.message));
        return answer.message;
    }
    if (answer.rows == QStringList{QStringLiteral("ok")})
        return {};
    QStringList shown = answer.rows.mid(0, kFindingsShown);
    if (answer.rows.size() > kFindingsShown)
        shown.append(QStringLiteral("%1 more").arg(answer.rows.size() - kFindingsShown));
    return shown.isEmpty() ? QStringLiteral("the engine gave no answer") : shown.join(QStringLiteral("; "));
}

}  // namespace

QString sqliteFileDamage(const QString& file)
{
    const SqliteFile db(file, SQLITE_OPEN_READONLY);
    return findingsOf(askSqlite(db.get(), QStringLiteral("PRAGMA integrity_check")), file);
}

void refuseDamagedDatabase(const Connection& connection, const QString& which)
{
    if (connection.settings().backend != Backend::SQLite)
        return;
    const QString findings = findingsOf(askSqlite(sqliteHandleOf(connection), QStringLiteral("PRAGMA quick_check")),
                                        connection.settings().dataSource);
    if (!findings.isEmpty())
        throw DataError(QStringLiteral("%1 \"%2\" is damaged (%3); nothing was changed. Put back its last good "
                                       "backup (dabirkhane-admin restore)")
                            .arg(which, connection.settings().dataSource, findings));
}

qint64 scannedRows(const Connection& connection, const QString& table)
{
    QString sql;
    switch (connection.settings().backend) {
    case Backend::SQLite:
        // The condition keeps the engine from counting the cells of an index or of the table's pages alone.
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 NOT INDEXED WHERE rowid IS NOT NULL");
        break;
    case Backend::PostgreSQL:
        // A sequential scan: the planner is kept from answering by an index (only) scan.
        for (const char* setting : {"enable_indexscan", "enable_indexonlyscan", "enable_bitmapscan"})
            connection.exec(QStringLiteral("SET %1 = off").arg(QLatin1String(setting)));
        sql = QStringLiteral("SELECT COUNT(*) FROM %1");
        break;
    case Backend::SqlServer:
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WITH (INDEX(0))");
        break;
    }
    QSqlQuery query = connection.exec(sql.arg(connection.q(table)));
    if (!query.next())
        throwSqlError(QStringLiteral("Cannot count the rows of %1").arg(table), query.lastError());
    return query.value(0).toLongLong();
}

}  // namespace dabir::admin
