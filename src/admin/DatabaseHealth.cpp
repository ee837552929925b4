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
QString findingsOf(const SqliteAnswer& answer, const QString& where) {
    if (!answer.ok()) {
        // These codes mean the check could not read the file (held, unopenable, refused, failing
        // I/O or out of memory), not that its pages are bad, so they throw instead of being
        // reported as damage; any other failure, such as a file that is no database, is returned
        // as the finding.
        if (answer.code == SQLITE_BUSY || answer.code == SQLITE_LOCKED || answer.code == SQLITE_CANTOPEN ||
            answer.code == SQLITE_PERM || answer.code == SQLITE_IOERR || answer.code == SQLITE_NOMEM)
            throw DataError(
                QStringLiteral("Cannot check the database \"%1\": %2").arg(where, answer.message));
        return answer.message;
    }
    // Only a result of exactly one row "ok" counts as whole; callers treat the empty return as "no
    // damage".
    if (answer.rows == QStringList{QStringLiteral("ok")})
        return {};
    // With five findings the text is the first three, then "2 more", joined by "; ".
    QStringList shown = answer.rows.mid(0, kFindingsShown);
    if (answer.rows.size() > kFindingsShown)
        shown.append(QStringLiteral("%1 more").arg(answer.rows.size() - kFindingsShown));
    // A check that succeeds but returns no rows still counts as damage.
    return shown.isEmpty() ? QStringLiteral("the engine gave no answer") : shown.join(QStringLiteral("; "));
}

}  // namespace

QString sqliteFileDamage(const QString& file) {
    // Opened read-only, so checking a file cannot change it.
    const SqliteFile db(file, SQLITE_OPEN_READONLY);
    return findingsOf(askSqlite(db.get(), QStringLiteral("PRAGMA integrity_check")), file);
}

void refuseDamagedDatabase(const Connection& connection, const QString& which) {
    if (connection.settings().backend != Backend::SQLite)
        return;
    const QString findings =
        findingsOf(askSqlite(sqliteHandleOf(connection), QStringLiteral("PRAGMA quick_check")),
                   connection.settings().dataSource);
    if (!findings.isEmpty())
        throw DataError(
            QStringLiteral("%1 \"%2\" is damaged (%3); nothing was changed. Put back its last good "
                           "backup (dabirkhane-admin restore)")
                .arg(which, connection.settings().dataSource, findings));
}

qint64 scannedRows(const Connection& connection, const QString& table) {
    const QStringList statements = connection.dialect().countRowsWithoutIndex(table);
    // Every statement except the last runs only for its effect (such as steering the engine away
    // from an index); the count is read from the last one.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i) connection.exec(statements[i]);
    QSqlQuery query = connection.exec(statements.last());
    if (!query.next())
        throwSqlError(QStringLiteral("Cannot count the rows of %1").arg(table), query.lastError());
    return query.value(0).toLongLong();
}

}  // namespace dabir::admin
