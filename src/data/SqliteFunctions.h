#pragma once

#include <QSqlDatabase>

namespace dabir {

// Adds the functions the data layer's SQL calls on SQLite to an open connection: dabir_fold(text), the text
// folded for searching (data/filter/TextFold.h), NULL for NULL. Throws DataError when the driver gives no
// SQLite handle or SQLite refuses the function.
void addSqliteFunctions(const QSqlDatabase& db);

}  // namespace dabir
