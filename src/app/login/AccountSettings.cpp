/*
 * Holds the built-in user name and the four secrets of the login, reading overrides from the site
 * folder's settings file, and checks typed texts against them. A secret with no stored hash is
 * compared with its built-in plain text. A hashed one goes through PasswordMemo, which remembers
 * earlier verifications so that the same pair is not hashed twice.
 */
#include "AccountSettings.h"

#include "admin/SiteSetup.h"
#include "data/security/PasswordHash.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dabir::app::login {

namespace {

// Enough for every text typed in one session; the memo starts over beyond it.
constexpr qsizetype kMemoLimit = 256;

}  // namespace

// A stored text that does not look like a hash is compared as plain text, and no memo entry is
// made.
std::optional<bool> PasswordMemo::check(const QString& stored, const QString& typed, bool mayHash) {
    if (!security::looksLikePasswordHash(stored))
        return stored == typed;
    // The 0x1f separator keeps pairs such as ("ab","c") and ("a","bc") from sharing one key.
    const QString key = stored + QChar(0x1f) + typed;
    const auto found = known_.constFind(key);
    if (found != known_.constEnd())
        return *found;
    // A pair not yet verified, with hashing not allowed, gives no answer (nullopt) rather than a
    // guess.
    if (!mayHash)
        return std::nullopt;
    const bool ok = security::verifyPassword(stored, typed);
    // At 256 entries the whole memo is dropped before the new entry goes in.
    if (known_.size() >= kMemoLimit)
        known_.clear();
    known_.insert(key, ok);
    return ok;
}

// Each secret starts with an empty hash and its built-in plain text, so check() compares plainly
// until load() finds a hash.
AccountSettings::AccountSettings()
    : builtinUser_(admin::kBuiltinUser),
      builtinPassword_{{}, admin::kDefaultBuiltinPassword},
      refusedPassword_{{}, admin::kRefusedPassword},
      gatePassword_{{}, admin::kGatePassword},
      accessCode_{{}, admin::kAccessCode} {}

AccountSettings AccountSettings::load(const QString& siteFolder) {
    AccountSettings accounts;
    const QString path = QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile));
    // Without a settings file every default stays.
    if (!QFileInfo::exists(path))
        return accounts;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(admin::kAccountsGroup));
    const QString user = ini.value(QLatin1String(admin::kBuiltinUserKey)).toString();
    // An empty or absent user name keeps the built-in one.
    if (!user.isEmpty())
        accounts.builtinUser_ = user;
    for (auto [key, target] : {std::pair{admin::kBuiltinPasswordHashKey, &accounts.builtinPassword_},
                               std::pair{admin::kRefusedPasswordHashKey, &accounts.refusedPassword_},
                               std::pair{admin::kGatePasswordHashKey, &accounts.gatePassword_},
                               std::pair{admin::kAccessCodeHashKey, &accounts.accessCode_}}) {
        const QString hash = ini.value(QLatin1String(key)).toString();
        // An empty or absent hash keeps the plain default for that secret.
        if (!hash.isEmpty())
            target->hash = hash;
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

bool AccountSettings::isAdministrator(const QString& currentName, const QString& currentPassword) const {
    return currentName == administratorName() && isBuiltinPassword(currentPassword);
}

const AccountSettings::Stored& AccountSettings::stored(Secret secret) const {
    switch (secret) {
    case Secret::BuiltinPassword: return builtinPassword_;
    case Secret::RefusedPassword: return refusedPassword_;
    case Secret::GatePassword: return gatePassword_;
    case Secret::AccessCode: return accessCode_;
    }
    // Only reached with a value outside the enumeration.
    return builtinPassword_;
}

std::optional<bool> AccountSettings::check(Secret secret, const QString& typed, bool mayHash) const {
    const Stored& s = stored(secret);
    if (s.hash.isEmpty())
        return s.plain == typed;
    // A hash that the library does not recognise matches nothing (not even its own text).
    if (!security::looksLikePasswordHash(s.hash))
        return false;
    // May return nullopt when mayHash is false and this pair has not been verified before.
    return memo_.check(s.hash, typed, mayHash);
}

}  // namespace dabir::app::login
