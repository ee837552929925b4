#pragma once

#include <QString>
#include <memory>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// For a program of the server's own (pg_restore) that drops and makes the register's tables again: while the
// loan lives, the site's login is a member of the role that owns the history's tables (where they are
// guarded); afterwards the history's tables, restored or left as they were, go to that role and any
// membership ends. Nothing happens on an engine without logins.
class GuardRoleLoan {
public:
    explicit GuardRoleLoan(const QString& connectionString);
    ~GuardRoleLoan();
    GuardRoleLoan(const GuardRoleLoan&) = delete;
    GuardRoleLoan& operator=(const GuardRoleLoan&) = delete;

    // Ends the loan; a line for the report, empty on SQLite or where the register has no history.
    QString end();

private:
    std::shared_ptr<Connection> connection_;
};

}  // namespace dabir::admin
