/*
 * Reads a site's account secrets from the [accounts] section of its settings file and checks typed
 * texts against them. Each secret is stored as a password hash, and AccountSettings::check accepts
 * only a non-empty recognised hash before passing it to PasswordMemo. The memo keeps the answer
 * for every stored-text and typed-text pair, so the slow verification runs at most once per pair
 * until the memo is cleared.
 */
#include "AccountSettings.h"

#include "data/security/PasswordHash.h"
#include "data/site/AccountKeys.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dabir::ui {

namespace {

// Enough for every text typed in one session; the memo starts over beyond it.
constexpr qsizetype kMemoLimit = 256;

}  // namespace

// A stored text that is not a hash is compared directly and is never remembered. A hash is looked
// up first. When it is not known and `mayHash` is false, the result is nullopt; otherwise the hash
// is verified and the answer is stored.
std::optional<bool> PasswordMemo::check(const QString& stored, const QString& typed, bool mayHash) {
    if (!security::looksLikePasswordHash(stored))
        return stored == typed;
    // The stored hash is part of the key, so a changed hash never reuses answers given for the old
    // one.
    const QString key = stored + QChar(0x1f) + typed;
    const auto found = known_.constFind(key);
    if (found != known_.constEnd())
        return *found;
    if (!mayHash)
        return std::nullopt;
    const bool ok = security::verifyPassword(stored, typed);
    // The memo is emptied whole rather than trimmed: the 257th new pair clears all 256 entries and
    // is then the only one left.
    if (known_.size() >= kMemoLimit)
        known_.clear();
    known_.insert(key, ok);
    return ok;
}

AccountSettings::AccountSettings() : builtinUser_(site::kDefaultBuiltinUser) {}

AccountSettings AccountSettings::load(const QString& siteFolder) {
    AccountSettings accounts;
    const QString path = QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile));
    // A site without a settings file keeps the default user name and has empty secrets, which
    // match nothing.
    if (!QFileInfo::exists(path))
        return accounts;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(site::kAccountsSection));
    const QString user = ini.value(QLatin1String(site::kBuiltinUserKey)).toString();
    if (!user.isEmpty())
        accounts.builtinUser_ = user;
    // A missing key reads as an empty string, which leaves that secret matching nothing.
    for (auto [key, target] : {std::pair{site::kBuiltinPasswordHashKey, &accounts.builtinPassword_},
                               std::pair{site::kRefusedPasswordHashKey, &accounts.refusedPassword_},
                               std::pair{site::kGatePasswordHashKey, &accounts.gatePassword_},
                               std::pair{site::kAccessCodeHashKey, &accounts.accessCode_},
                               std::pair{site::kSearchCodeHashKey, &accounts.searchCode_}}) {
        *target = ini.value(QLatin1String(key)).toString();
    }
    ini.endGroup();
    return accounts;
}

QString AccountSettings::administratorName() {
    return QStringLiteral("مدير سيستم");
}

bool AccountSettings::isBuiltinAccount(const QString& name, const QString& typed) const {
    return name == builtinUser_ && isBuiltinPassword(typed);
}

// The name has to equal the fixed name exactly. The password is the built-in account's, whatever
// that account's user name is.
bool AccountSettings::isAdministrator(const QString& currentName, const QString& currentPassword) const {
    return currentName == administratorName() && isBuiltinPassword(currentPassword);
}

const QString& AccountSettings::storedHash(Secret secret) const {
    switch (secret) {
        case Secret::BuiltinPassword:
            return builtinPassword_;
        case Secret::RefusedPassword:
            return refusedPassword_;
        case Secret::GatePassword:
            return gatePassword_;
        case Secret::AccessCode:
            return accessCode_;
        case Secret::SearchCode:
            return searchCode_;
    }
    // Reached only by a value outside the enum, which falls back to the built-in password.
    return builtinPassword_;
}

std::optional<bool> AccountSettings::check(Secret secret, const QString& typed, bool mayHash) const {
    const QString& hash = storedHash(secret);
    // A missing key, or a text that the library does not recognise as a hash, matches nothing (not even its
    // own text): the program knows no secret of its own to fall back on.
    if (hash.isEmpty() || !security::looksLikePasswordHash(hash))
        return false;
    // Only recognised hashes reach the memo, so its plain-text comparison is not used from here.
    return memo_.check(hash, typed, mayHash);
}

}  // namespace dabir::ui
