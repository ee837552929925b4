/*
 * Refuses a restore while another program works with a database. For PostgreSQL it lists the
 * catalog's other sessions, and looks again for a few seconds before it gives up. For SQLite it
 * tries to take the file exclusively and, when asked, reads the register's presence rows.
 * refuseDatabaseInUse parses the connection string and picks the checks by engine; each check
 * opens its own connection for the length of the check. Every refusal is a DataError whose text
 * ends with kHowToGoOn, and namedList cuts long lists of holders.
 */
#include "SiteInUse.h"

#include "RowTally.h"
#include "SqliteFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/schema/SchemaCheck.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

namespace dabir::admin {

namespace {

// How long the file is asked for while a workstation finishes a statement.
constexpr int kExclusiveWaitMs = 2000;
// How long sessions are looked for again: this tool's own earlier connections take a moment to end.
constexpr int kSessionChecks = 12;
// With twelve checks this pause gives the sessions about three seconds to end, since the last
// failed check also sleeps before the refusal.
constexpr int kSessionCheckPauseMs = 250;
constexpr int kNamedAtMost = 10;

const QString kHowToGoOn = QStringLiteral("close the program on every workstation and run restore again");

// Takes the list by value so it can cut its own copy: 13 names give the first 10, then "3 more",
// all joined with "; ".
QString namedList(QStringList names) {
    const qsizetype all = names.size();
    if (all > kNamedAtMost) {
        names = names.mid(0, kNamedAtMost);
        names.append(QStringLiteral("%1 more").arg(all - kNamedAtMost));
    }
    return names.join(QStringLiteral("; "));
}

QString orUnknown(const QVariant& value, const QString& unknown) {
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? unknown : text;
}

// Leaves out this connection's own backend and, where backend_type is given, every process that is
// not a client backend; the rows come oldest first.
QStringList otherSessions(const Connection& connection) {
    // Sessions of other users show no details to a user without the right to read them; they still count.
    QSqlQuery query = connection.exec(QStringLiteral(
        "SELECT usename, COALESCE(host(client_addr), client_hostname), application_name, backend_start "
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND (backend_type IS NULL OR backend_type = 'client backend') ORDER BY backend_start"));
    QStringList sessions;
    while (query.next()) {
        const QString user = orUnknown(query.value(0), QStringLiteral("(not shown)"));
        const QString address = orUnknown(query.value(1), QStringLiteral("this machine's socket"));
        const QString program = orUnknown(query.value(2), QStringLiteral("(none)"));
        const QDateTime since = query.value(3).toDateTime();
        sessions.append(QStringLiteral("user %1 from %2, application %3%4")
                            .arg(user, address, program,
                                 since.isValid()
                                     ? QStringLiteral(", since ") +
                                           since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                     : QString()));
    }
    return sessions;
}

// The list that is thrown comes from the last check, so it names only the sessions still there
// after the wait.
void refusePostgresSessions(const QString& connectionString, const QString& which) {
    const auto connection = Connection::open(connectionString);
    QStringList sessions;
    for (int check = 0; check < kSessionChecks; ++check) {
        sessions = otherSessions(*connection);
        if (sessions.isEmpty())
            return;
        QThread::msleep(kSessionCheckPauseMs);
    }
    // The first arg fills %1 and %2, the next two fill the count and "session" or "sessions", and
    // the last fills the names and the way on: one session reads "in use by 1 other session".
    throw DataError(QStringLiteral("%1 (catalog %2) is in use by %3 other %4: %5; %6 (and any other program "
                                   "connected to this catalog)")
                        .arg(which, connection->settings().catalog)
                        .arg(sessions.size())
                        .arg(sessions.size() == 1 ? QStringLiteral("session") : QStringLiteral("sessions"))
                        .arg(namedList(sessions), kHowToGoOn));
}

void refuseHeldSqliteFile(const QString& file, const QString& which) {
    const SqliteFile db(file, SQLITE_OPEN_READWRITE, kExclusiveWaitMs);
    // BEGIN EXCLUSIVE succeeds only when no other connection holds a lock on the file, and the
    // rollback gives the lock back at once: the check only needs to know that the lock could be
    // taken.
    const SqliteAnswer taken = askSqlite(db.get(), QStringLiteral("BEGIN EXCLUSIVE"));
    if (taken.ok()) {
        askSqlite(db.get(), QStringLiteral("ROLLBACK"));
        return;
    }
    // SQLITE_BUSY and SQLITE_LOCKED mean another connection holds the file; any other failure is
    // reported with SQLite's own message.
    if (taken.code == SQLITE_BUSY || taken.code == SQLITE_LOCKED)
        throw DataError(
            QStringLiteral("%1 \"%2\" is in use: another connection holds it (a workstation reading or "
                           "saving at this moment); %3")
                .arg(which, file, kHowToGoOn));
    throw DataError(
        QStringLiteral("Cannot take %1 \"%2\" for the restore: %3").arg(which, file, taken.message));
}

void refuseSignedInWorkstations(const QString& connectionString, const QString& which) {
    const auto connection = Connection::open(connectionString);
    // spellingAmong gives the table's name as the catalog spells it, or an empty text when there
    // is no user2 table; a register without one has no presence rows to refuse.
    const QString presence = spellingAmong(schema::tablesOf(*connection), QStringLiteral("user2"));
    if (presence.isEmpty())
        return;
    // The connection quotes the column names: "user" is a reserved word in SQL and "computer-name"
    // holds a hyphen.
    QSqlQuery rows = connection->exec(
        QStringLiteral("SELECT %1, %2, %3 FROM %4")
            .arg(connection->q(QStringLiteral("user")), connection->q(QStringLiteral("computer-name")),
                 connection->q(QStringLiteral("date_sabt")), connection->q(presence)));
    QStringList signedIn;
    while (rows.next())
        signedIn.append(QStringLiteral("\"%1\" on %2 since %3")
                            .arg(rows.value(0).toString().trimmed(),
                                 orUnknown(rows.value(1), QStringLiteral("(no computer name)")),
                                 orUnknown(rows.value(2), QStringLiteral("(no date)"))));
    // Every row of user2 counts, whatever its date; with no rows at all the restore may go on.
    if (signedIn.isEmpty())
        return;
    throw DataError(QStringLiteral("%1 shows %2 signed in (presence rows of user2): %3; %4. Rows that a "
                                   "program left behind when it stopped without signing out are passed over "
                                   "with restore --ignore-presence")
                        .arg(which,
                             signedIn.size() == 1 ? QStringLiteral("1 workstation")
                                                  : QStringLiteral("%1 workstations").arg(signedIn.size()),
                             namedList(signedIn), kHowToGoOn));
}

}  // namespace

// Only the SQLite branch looks at `presence`, and only after the file could be taken exclusively,
// so a held file is reported before any presence row is read.
void refuseDatabaseInUse(const QString& connectionString, const QString& which, bool presence) {
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    switch (settings.backend) {
        case Backend::PostgreSQL:
            refusePostgresSessions(connectionString, which);
            return;
        case Backend::SQLite:
            refuseHeldSqliteFile(settings.dataSource, which);
            if (presence)
                refuseSignedInWorkstations(connectionString, which);
            return;
        case Backend::SqlServer:
            return;
    }
}

}  // namespace dabir::admin
