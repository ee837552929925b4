#pragma once

#include <QPointer>
#include <QString>

namespace dabir {
class Dataset;
}

namespace dabir::ui {

class AccountSettings;

// What the running program knows about where it works and who works: the shell fills it (the start window
// the connection string and the settings row, the login window the current user), every other window
// reads it. Values are live: the work date is read from the settings row at each call, the user name
// follows the login window's name box.
class Session {
public:
    // Empty for an unrecognised site or before the start window assembled it.
    const QString& connectionString() const { return connectionString_; }
    void setConnectionString(const QString& connectionString) { connectionString_ = connectionString; }

    // The start window's settings row of masolin; nullptr before it exists.
    Dataset* settingsRow() const;
    void setSettingsRow(Dataset* row);
    // The settings row's `date` column as the open table holds it; empty while the table is closed.
    QString workDate() const;

    // The current user's name as the login window holds it.
    const QString& userName() const { return userName_; }
    void setUserName(const QString& name) { userName_ = name; }
    // The users table on the current user's row, where the user's rights are read; nullptr when the current
    // user has none (the built-in account) or before the login window exists.
    Dataset* userRow() const;
    void setUserRow(Dataset* row);

    // Whether the user signed in is the administrator (the administrator's name with the built-in password),
    // as the login window found when it accepted the login.
    bool administrator() const { return administrator_; }
    void setAdministrator(bool administrator) { administrator_ = administrator; }

    // The site's account secrets as the login window read them at its last showing; the defaults (nothing
    // matches) before that.
    const AccountSettings& accounts() const;
    void setAccounts(const AccountSettings* accounts) { accounts_ = accounts; }

private:
    QString connectionString_;
    QPointer<Dataset> settingsRow_;
    QString userName_;
    QPointer<Dataset> userRow_;
    const AccountSettings* accounts_ = nullptr;
    bool administrator_ = false;
};

}  // namespace dabir::ui
