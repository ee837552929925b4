#pragma once

#include <QString>

namespace dabir {
class Dataset;
}

namespace dabir::app {

// Who may add rows to a table opened from the main window's action list: a user whose row holds "false" in
// `insert` (in any letter case) gets it read-only, unless they are the administrator or typed the gate
// password at login. Any other text, an empty one included, leaves the table writable.
bool insertGateOpen(const QString& insertValue, bool administrator, bool gatePassword);

// Makes `table` read-only or writable by the rule above.
void applyInsertGate(Dataset& table, const QString& insertValue, bool administrator, bool gatePassword);

}  // namespace dabir::app
