/*
 * Puts the history and seal tables of a PostgreSQL database under a role nobody logs in as, and
 * checks whether that holds. guardHistory creates the role if needed, briefly makes the login a
 * member and hands both tables to the role. It leaves the login SELECT and INSERT, all inside one
 * savepoint, so a refused step rolls the whole set back. historyGuarded and loginMayRewriteHistory
 * read the catalogs to report the state. lendGuardRole and endGuardRoleLoan add and drop the
 * membership around bulk copies. On other engines guardHistory reports NoLogins and
 * loginMayRewriteHistory answers true.
 */
#include "HistoryGuard.h"

#include "HistoryTables.h"

#include "../Connection.h"
#include "../DataError.h"

#include <QSqlQuery>

namespace dabir::history {

namespace {

bool isPostgres(const Connection& connection) {
    return connection.settings().backend == Backend::PostgreSQL;
}

QString tables(const Connection& c) {
    return c.q(kHistoryTable) + QStringLiteral(", ") + c.q(kSealTable);
}

bool loginIsSuperuser(const Connection& c) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    return q.next() && q.value(0).toBool();
}

// Both tables belong to the guard role already.
bool ownedByGuard(const Connection& c) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tablename IN (?, ?) AND tableowner = ?"),
               {kHistoryTable, kSealTable, kGuardRole});
    // Two matching rows: both tables are owned by the role.
    return q.next() && q.value(0).toInt() == 2;
}

bool isGuardMember(const Connection& c) {
    // 'MEMBER' counts membership through other roles as well as direct grants.
    QSqlQuery q = c.exec(QStringLiteral("SELECT pg_has_role(current_user, ?, 'MEMBER')"), {kGuardRole});
    return q.next() && q.value(0).toBool();
}

// Runs `work` in a savepoint of the caller's transaction: a step the engine refuses undoes them all.
template <typename Work>
QString inSavepoint(const Connection& c, Work work) {
    // Needs the caller's open transaction. A refused statement throws DataError, and the rollback
    // undoes every step since the savepoint.
    c.exec(QStringLiteral("SAVEPOINT history_guard"));
    try {
        work();
    } catch (const DataError& e) {
        c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT history_guard"));
        // The engine's detail text becomes the reason. An empty string returned means every step
        // succeeded.
        return e.detail();
    }
    c.exec(QStringLiteral("RELEASE SAVEPOINT history_guard"));
    return {};
}

}  // namespace

bool loginMayRewriteHistory(const Connection& c) {
    if (!isPostgres(c))
        return true;
    // Any one of the three rights on either table is enough.
    for (const QString& table : {kHistoryTable, kSealTable}) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT has_table_privilege(current_user, ?, "
                                            "'UPDATE, DELETE, TRUNCATE')"),
                             {c.q(table)});
        // A query that returns no row counts as no right.
        if (q.next() && q.value(0).toBool())
            return true;
    }
    return false;
}

bool historyGuarded(const Connection& c) {
    // A superuser is a member of every role, so for one, membership alone does not stop the
    // history reading as guarded.
    return isPostgres(c) && ownedByGuard(c) && (!isGuardMember(c) || loginIsSuperuser(c));
}

GuardReport guardHistory(Connection& c) {
    GuardReport report;
    if (!isPostgres(c))
        return report;
    report.superuser = loginIsSuperuser(c);
    // Assumed guarded; only a reason returned from the savepoint turns the state to NotGuarded.
    report.state = GuardReport::State::Guarded;
    // Already guarded: no statement is run.
    if (historyGuarded(c))
        return report;
    report.reason = inSavepoint(c, [&] {
        // The role's name is written into the SQL text; the DO block skips the creation when the
        // role exists.
        c.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                              "CREATE ROLE %1 NOLOGIN; END IF; END $$")
                   .arg(kGuardRole));
        // Handing a table to a role takes being its member, and the role's right to create in the schema.
        if (!report.superuser)
            c.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(kGuardRole));
        QSqlQuery schemaOf = c.exec(QStringLiteral("SELECT quote_ident(schemaname) FROM pg_tables "
                                                   "WHERE tablename = ?"),
                                    {kHistoryTable});
        // Falls back to public when pg_tables has no row for the history table.
        const QString schema = schemaOf.next() ? schemaOf.value(0).toString() : QStringLiteral("public");
        c.exec(QStringLiteral("GRANT CREATE ON SCHEMA %1 TO %2").arg(schema, kGuardRole));
        for (const QString& table : {kHistoryTable, kSealTable})
            c.exec(QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(c.q(table), kGuardRole));
        // The role keeps CREATE on the schema only for the ownership change.
        c.exec(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM %2").arg(schema, kGuardRole));
        // Takes back rights given to everyone, so only the grants that follow remain.
        c.exec(QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(tables(c)));
        // Granted while a member, so in the owner's name: the login cannot take them back itself.
        c.exec(QStringLiteral("GRANT SELECT, INSERT ON %1 TO CURRENT_USER").arg(tables(c)));
        // Ends the membership granted above, after the grants: the login keeps SELECT and INSERT
        // but no longer acts as owner.
        if (!report.superuser)
            c.exec(QStringLiteral("REVOKE %1 FROM CURRENT_USER").arg(kGuardRole));
    });
    if (!report.reason.isEmpty())
        report.state = GuardReport::State::NotGuarded;
    return report;
}

void lendGuardRole(const Connection& c) {
    // Grants only where the role already owns the tables and the login is not yet a member.
    if (isPostgres(c) && ownedByGuard(c) && !isGuardMember(c))
        c.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(kGuardRole));
}

void endGuardRoleLoan(const Connection& c) {
    // A superuser's membership is left as it is.
    if (isPostgres(c) && !loginIsSuperuser(c) && isGuardMember(c))
        c.exec(QStringLiteral("REVOKE %1 FROM CURRENT_USER").arg(kGuardRole));
}

QString describe(const GuardReport& report) {
    switch (report.state) {
        case GuardReport::State::NoLogins:
            return QStringLiteral("the history is guarded by its seals (the engine has no logins)");
        case GuardReport::State::NotGuarded:
            return QStringLiteral(
                       "the history's tables stay the login's own, so it could change their rows: the "
                       "server refused to hand them to the role %1 (%2). A login that owns the database "
                       "and may create roles (CREATEROLE) does it with \"dabirkhane-admin upgrade\"")
                .arg(kGuardRole, report.reason.trimmed());
        case GuardReport::State::Guarded:
            break;
    }
    QString text = QStringLiteral(
                       "the history's tables belong to the role %1; this login may only read "
                       "them and add rows")
                       .arg(kGuardRole);
    if (report.superuser)
        text += QStringLiteral(
            ". The login is a superuser, whom the server lets change any row all the same: give the "
            "workstations a login without superuser");
    return text;
}

}  // namespace dabir::history
