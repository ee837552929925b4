#pragma once

#include <QString>

namespace dabir::security {

// How user_pas keeps each right of a user (`insert`, `read`, `delet`, `all`): the text "true" or "false".
// Rows written by older programs hold other letter cases ("True", "FALSE"), so every reader takes the
// text in any letter case, and every writer writes the lower-case form.

// The text a granted (true) or withheld (false) right is stored as.
QString rightText(bool granted);

// "true" in any letter case: the right is granted.
bool rightReadsTrue(const QString& text);

// "false" in any letter case: the right is withheld. An empty text is neither.
bool rightReadsFalse(const QString& text);

}  // namespace dabir::security
