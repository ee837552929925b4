#pragma once

#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// Whole-database copies of SQLite through the engine's online backup: page by page under the engine's own
// locks, so other workstations may go on reading (a writer makes the copy wait, then retry). Both throw
// DataError with the engine's text.

// Copies the database of `live` into `file`, which must not exist yet or be empty (made with the rights the
// copy is to have).
void copySqliteDatabaseTo(const Connection& live, const QString& file);
// Replaces the whole content of the database of `live` by that of `file`, in one step that other
// connections see all at once. Another connection's lock is waited for `busyRetries` times 100 ms.
void copySqliteDatabaseFrom(const QString& file, const Connection& live, int busyRetries);

}  // namespace dabir::admin
