/*
 * Sets up a fresh office on the PostgreSQL server for a reliability run and holds the files that
 * coordinate the workstation processes. The constructor creates the site folder's office and
 * accounts, optionally adds the history tables, makes the logs folder and seeds the rows the
 * clerks need. The go and stop files are empty files whose existence is the signal, and the roles
 * end when the stop file appears. keepLogs copies the per-workstation logs out before the site
 * folder goes, and counter reads the letter counter from masolin.
 */
#include "Office.h"

#include "TitleRenamer.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/history/HistoryTables.h"
#include "data/security/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace dabir::reliability {

namespace {

// Runs inside site_'s initializer, so a missing server throws before the site folder or database
// is made; "pgsql" is the backend name handed to the site folder.
QString serverOrThrow() {
    // True both when the variable is unset and when it is set to an empty text.
    if (qEnvironmentVariableIsEmpty("DABIR_TEST_PGHOST"))
        throw DataError(QStringLiteral(
            "no PostgreSQL server: set DABIR_TEST_PGHOST (and DABIR_TEST_PGPORT, DABIR_TEST_PGUSER), as "
            "scripts/reliability does"));
    return QStringLiteral("pgsql");
}

}  // namespace

// makeOffice and writeAccounts run before the first connect(), which the history statements and
// seed both use.
Office::Office(const QStringList& users, bool keepsHistory) : site_(serverOrThrow()) {
    site_.makeOffice();
    site_.writeAccounts();
    if (keepsHistory) {
        auto c = connect();
        // The statements run one by one on the same connection, in the order createStatements
        // gives them.
        for (const QString& statement : history::createStatements(Backend::PostgreSQL)) c->execute(statement);
    }
    // logPath, keepLogs and the workstations' .out files all point into this folder, so it must
    // exist before any workstation is started.
    QDir(site_.path()).mkpath(QStringLiteral("logs"));
    seed(users);
}

QString Office::logPath(const QString& workstation) const {
    return site_.filePath(QStringLiteral("logs/") + workstation + QStringLiteral(".log"));
}

QString Office::goFile() const {
    return site_.filePath(QStringLiteral("go"));
}

void Office::go() const {
    touch(goFile());
}

QString Office::stopFile() const {
    return site_.filePath(QStringLiteral("stop"));
}

void Office::stop() const {
    touch(stopFile());
}

// WriteOnly creates the file if missing and truncates it; the QFile closes at scope end, leaving
// an empty file. For example, go() leaves <site>/go.
void Office::touch(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("cannot write %1").arg(path));
}

// The target folder is emptied first, so a rerun under the same run name holds only this run's
// logs, since QFile::copy does not overwrite an existing file.
QString Office::keepLogs(const QString& run) const {
    const QString root = qEnvironmentVariable("DABIR_RELIABILITY_LOGS");
    if (root.isEmpty())
        return {};
    QDir target(QDir(root).filePath(run));
    target.removeRecursively();
    target.mkpath(QStringLiteral("."));
    const QDir logs(site_.filePath(QStringLiteral("logs")));
    for (const QString& name : logs.entryList(QDir::Files))
        QFile::copy(logs.filePath(name), target.filePath(name));
    return target.path();
}

// Reads total from the first row of masolin; with no row the result is 0.
qint64 Office::counter() {
    auto c = connect();
    QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM %2")
                              .arg(c->q(QStringLiteral("total")), c->q(QStringLiteral("masolin"))));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void Office::seed(const QStringList& users) {
    auto c = connect();
    // The single settings row, with working year "05"; total is not given here.
    c->execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("sal")), c->q(QStringLiteral("date"))),
        {QStringLiteral("05"), QStringLiteral("00/00/00")});
    // Each list gets codes 1 .. its count with round-0 titles; for example, list_vahed code 3 is
    // titled "O'Neil list_vahed 3 r0", bound as a value so the apostrophe needs no quoting.
    for (auto [table, entries] : {std::pair{QStringLiteral("list_vahed"), kUnits},
                                  std::pair{QStringLiteral("goroh_havale"), kGroups}}) {
        for (int code = 1; code <= entries; ++code)
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(c->q(table), c->q(QStringLiteral("cod")), c->q(QStringLiteral("onvan"))),
                       {code, entryTitle(table, code, 0)});
    }
    // Hashed once and bound for every user, so all users share kPassword; the four permission
    // columns are set to 'true' for each, and "user name" is quoted through c->q because of its
    // space.
    const QString hash = security::hashPassword(kPassword);
    for (const QString& user : users)
        c->execute(
            QStringLiteral(
                "INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, 'true', 'true', 'true', 'true')")
                .arg(c->q(QStringLiteral("user_pas")), c->q(QStringLiteral("user name")),
                     c->q(QStringLiteral("password")), c->q(QStringLiteral("insert")),
                     c->q(QStringLiteral("read")), c->q(QStringLiteral("delet")),
                     c->q(QStringLiteral("all"))),
            {user, hash});
}

}  // namespace dabir::reliability
