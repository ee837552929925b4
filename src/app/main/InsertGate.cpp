/*
 * Decides from the user's insert right and the two login flags whether an opened table stays
 * writable.
 */
#include "InsertGate.h"

#include "data/Dataset.h"
#include "data/security/RightTexts.h"

namespace dabir::app {

bool insertGateOpen(const QString& insertValue, bool administrator, bool gatePassword) {
    if (administrator || gatePassword)
        return true;
    return !security::rightReadsFalse(insertValue);
}

void applyInsertGate(Dataset& table, const QString& insertValue, bool administrator, bool gatePassword) {
    // A closed gate makes the table read-only; an open one makes it writable again.
    table.setReadOnly(!insertGateOpen(insertValue, administrator, gatePassword));
}

}  // namespace dabir::app
