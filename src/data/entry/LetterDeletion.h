#pragma once

namespace dabir {
class Dataset;
}

namespace dabir::entry {

// Deletes the current letter of `letters` (a table object on name_varede) and, in the same transaction, the
// pictures filed under its year and indicator number, so that no later letter given the same pair ever shows
// them. Pictures that another letter still carries under the same pair (a counter set back by hand made two)
// stay with that letter. A letter being inserted was never stored: it is only dropped. Throws the data
// layer's error with nothing deleted.
void deleteCurrentLetter(Dataset& letters);

}  // namespace dabir::entry
