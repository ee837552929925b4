#pragma once

#include <QString>

namespace dabir::site {

// The [accounts] section of the settings file (data/site.ini): the account secrets of a site, each kept as
// an argon2id hash, written by the admin tool and read by the program. The program holds no copy of any
// secret: a missing hash key matches nothing.
//   builtin_user           the built-in account's user name (a name, not a secret: it has a default)
//   builtin_password_hash  the built-in account's password
//   refused_password_hash  the password the login window ignores without a word
//   gate_password_hash     the password that opens the insert gate of the main window's actions
//   access_code_hash       the code that opens the users window from the current-password prompt
//   search_code_hash       the four-digit code that lets the record search delete letters
inline constexpr const char* kAccountsSection = "accounts";
inline constexpr const char* kBuiltinUserKey = "builtin_user";
inline constexpr const char* kBuiltinPasswordHashKey = "builtin_password_hash";
inline constexpr const char* kRefusedPasswordHashKey = "refused_password_hash";
inline constexpr const char* kGatePasswordHashKey = "gate_password_hash";
inline constexpr const char* kAccessCodeHashKey = "access_code_hash";
inline constexpr const char* kSearchCodeHashKey = "search_code_hash";

// The built-in account's user name when the site names none.
inline const QString kDefaultBuiltinUser = QStringLiteral("ناویلک");

}  // namespace dabir::site
