#pragma once

#include <QString>
#include <array>

namespace dabir {
class Dataset;
}

namespace dabir::users {

// The four rights of a user, kept as texts in user_pas. They are read and written by one rule
// (security/RightTexts.h): "true" in any letter case grants a right, and a write stores "true" or "false".
enum class Right { Insert, Read, Delete, All };
inline constexpr std::array<Right, 4> kRights{Right::Insert, Right::Read, Right::Delete, Right::All};

QString rightColumn(Right right);

// True when the current row's text of `right` reads as "true".
bool granted(const Dataset& users, Right right);

// Writes on the users table's current row, which goes into edit when a value changes.
// flipRight: a right that reads as true becomes "false", any other "true".
void flipRight(Dataset& users, Right right);
// tickRight: "true" unless the right already reads as true (its text is then left as it is).
void tickRight(Dataset& users, Right right);
// Full access grants the three others: `delet`, `insert` and `read` become "true".
void grantTheOthers(Dataset& users);

}  // namespace dabir::users
