#pragma once

#include <QString>
#include <array>

namespace dabir {
class Dataset;
}

namespace dabir::users {

// The four rights of a user, kept as texts in user_pas. Two readers read them differently: the right buttons
// of the users window (like the main window's insert gate) take exactly "true", while the window's hidden
// check boxes take "true" in any letter case and write "True" or "False".
enum class Right { Insert, Read, Delete, All };
inline constexpr std::array<Right, 4> kRights{Right::Insert, Right::Read, Right::Delete, Right::All};

QString rightColumn(Right right);

// The right buttons' reading: exactly "true".
bool grantedExactly(const QString& text);
// The check boxes' reading: "true" in any letter case.
bool readsTrue(const QString& text);

// Check-box writes on the users table's current row, which goes into edit when a value changes.
// flipRight: a right that reads as true becomes "False", any other "True".
void flipRight(Dataset& users, Right right);
// tickRight: "True" unless the right already reads as true.
void tickRight(Dataset& users, Right right);
// Full access grants the three others: `delet`, `insert` and `read` become "true".
void grantTheOthers(Dataset& users);

}  // namespace dabir::users
