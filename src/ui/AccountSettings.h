#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace dabir::ui {

// Remembers the outcome of checking typed texts against stored password texts (hash or plain), so a
// password box checked on every change never waits for the hash function twice for the same text.
class PasswordMemo {
public:
    // A plain stored text compares at once; a hash consults the memo and, with `mayHash`, verifies.
    std::optional<bool> check(const QString& stored, const QString& typed, bool mayHash);
    void clear() { known_.clear(); }

private:
    QHash<QString, bool> known_;
};

// The account secrets of a site, read from the [accounts] section of data/site.ini: the built-in account,
// the refused password, the insert-gate password and the access code of the users window. Each secret is
// kept there as an argon2id hash, and only there: a hash key that is missing matches nothing (a site without
// one has no built-in account, no gate password, ...). The built-in user name is no secret and keeps its
// default when the site names none.
//
// Checking a typed text against a hash takes tens of milliseconds. Every answer is remembered, so asking
// again about the same text (on every keystroke, every insert gate) costs nothing; the `mayHash` variants
// let a caller that must not wait learn "not known yet" instead.
class AccountSettings {
public:
    enum class Secret { BuiltinPassword, RefusedPassword, GatePassword, AccessCode, SearchCode };

    // A site without an [accounts] section: the default built-in user name, no secret matches.
    AccountSettings();
    // Reads data/site.ini of `siteFolder`; a missing file or key is as in the default.
    static AccountSettings load(const QString& siteFolder = QStringLiteral("."));

    // The fixed name every administrator test compares with.
    static QString administratorName();

    const QString& builtinUser() const { return builtinUser_; }

    bool isBuiltinAccount(const QString& name, const QString& typed) const;
    bool isBuiltinPassword(const QString& typed) const { return matches(Secret::BuiltinPassword, typed); }
    bool isRefusedPassword(const QString& typed) const { return matches(Secret::RefusedPassword, typed); }
    bool isGatePassword(const QString& typed) const { return matches(Secret::GatePassword, typed); }
    bool isAccessCode(const QString& typed) const { return matches(Secret::AccessCode, typed); }
    bool isSearchCode(const QString& typed) const { return matches(Secret::SearchCode, typed); }
    // The administrator of the main window and the users window: the administrator name with the built-in
    // password.
    bool isAdministrator(const QString& currentName, const QString& currentPassword) const;

    bool matches(Secret secret, const QString& typed) const { return *check(secret, typed, true); }
    // With `mayHash` false an unremembered answer that needs the hash function gives std::nullopt.
    std::optional<bool> check(Secret secret, const QString& typed, bool mayHash) const;

private:
    const QString& storedHash(Secret secret) const;

    QString builtinUser_;
    // argon2id texts; empty when the key is missing
    QString builtinPassword_, refusedPassword_, gatePassword_, accessCode_, searchCode_;
    mutable PasswordMemo memo_;
};

}  // namespace dabir::ui
