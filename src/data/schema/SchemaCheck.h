#pragma once

#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::schema {

// Every table and column of the register that the connected database lacks, one readable line each
// ("table masolin is missing", "table name_varede: column sh_bime is missing"), in the order of the
// register's description. Column names are compared without regard to letter case, and so are table names
// except on PostgreSQL, where a quoted name matches only its exact spelling. Empty when complete.
// Throws DataError when the catalog cannot be read.
QStringList missingColumns(Connection& connection);

// The tables of the connected database as it spells them; throws DataError with the layer's text.
QStringList tablesOf(Connection& connection);

// The register's tables that the database already holds, spelled as the database spells them.
QStringList existingRegisterTables(Connection& connection);

// Whether the database holds an index of this name (the register's own spelling); throws DataError.
bool indexExists(Connection& connection, const QString& index);

}  // namespace dabir::schema
