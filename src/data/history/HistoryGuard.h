#pragma once

#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::history {

// On PostgreSQL the history's two tables belong to a role of their own that nobody logs in as, and the
// register's login may only read them and add rows: it can neither change nor remove a history row or a
// seal. SQLite has no logins; a file the user may write is guarded by its seals alone.
inline const QString kGuardRole = QStringLiteral("dabir_tarikhche");

struct GuardReport {
    enum class State {
        Guarded,     // the login may only read and add
        NotGuarded,  // the engine refused a step: `reason` holds its text; nothing was changed
        NoLogins,    // an engine without logins (SQLite)
    };
    State state = State::NoLogins;
    bool superuser = false;  // the login is a superuser, whom the engine lets do anything whatever the rights
    QString reason;
};

// Whether the login may change or remove the history's rows (UPDATE, DELETE or TRUNCATE on either table);
// always so for a superuser.
bool loginMayRewriteHistory(const Connection& connection);

// PostgreSQL: both tables belong to the guard role, and the login is no member of it (or is a superuser,
// who is a member of every role and whom nothing guards against).
bool historyGuarded(const Connection& connection);

// Hands the history's tables to the guard role and leaves the login SELECT and INSERT on them. Needs a login
// that may create roles and grant them (CREATEROLE) and owns the database, or a superuser; a register already
// guarded is left as it is. Runs inside the caller's transaction, in a savepoint: a step the server refuses
// leaves nothing changed.
GuardReport guardHistory(Connection& connection);

// Makes the login a member of the guard role again where the role owns the history's tables, so that a
// bulk copy (import, restore) may empty, renumber or replace them. guardHistory()
// afterwards hands them back and ends the membership, or endGuardRoleLoan() where the tables are gone.
void lendGuardRole(const Connection& connection);
void endGuardRoleLoan(const Connection& connection);

// One line for the admin tool's report.
QString describe(const GuardReport& report);

}  // namespace dabir::history
