#pragma once

#include <QVariant>
#include <optional>

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::entry {

// The key (`ID`) of the letter the register holds under the year, indicator number and registration stamp
// (user, date and time) of the current row of `letters`, a row of name_varede; std::nullopt when it holds
// none. The counter hands every number out once, and the stamp tells this registration from any other that
// a counter set back by hand could give the same number: what is found is this very letter, stored by a save
// whose answer never came back (the server went away between writing the row and answering).
std::optional<QVariant> storedLetterKey(const Connection& connection, const Dataset& letters);

}  // namespace dabir::entry
