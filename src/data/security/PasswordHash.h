#pragma once

#include <QString>

namespace dabir::security {

// An argon2id hash string of `password` (UTF-8), with a fresh salt and the interactive cost limits;
// the text carries its own parameters ("$argon2id$v=19$m=...").
// Throws DataError when the library cannot be initialised or runs out of memory.
QString hashPassword(const QString& password);

// True when `typed` is the password that `hash` was made from. A text that is not a hash string of the
// library (empty, plain text, truncated) never verifies.
bool verifyPassword(const QString& hash, const QString& typed);

// True when `text` has the form of a hash string made by hashPassword().
bool looksLikePasswordHash(const QString& text);

}  // namespace dabir::security
