#pragma once

#include "data/ConnectionString.h"

#include <QString>
#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// The major version of the connected PostgreSQL server (15 for 15.4).
int serverMajorVersion(const Connection& connection);

// The client program `name` (pg_dump, pg_restore) that serves a server of `serverMajor`: the one of that
// very version where Debian installs it (/usr/lib/postgresql/<major>/bin), else the one on the PATH or any
// other installed version that is at least as new. Throws DataError naming the package to install.
QString findPostgresProgram(const QString& name, int serverMajor);

// The arguments that reach the server and the login of `settings` (host, port, user, never a password, and
// never a prompt for one).
QStringList postgresConnectionArguments(const ConnectionSettings& settings);

// Runs `program` with `arguments` as a list (no shell) and the password of `settings` in PGPASSWORD of its
// own environment only; throws DataError with what the program wrote to its error output when it fails.
void runPostgresProgram(const QString& program, const QStringList& arguments,
                        const ConnectionSettings& settings);

}  // namespace dabir::admin
