#pragma once

#include <QMap>
#include <QString>

namespace dabir {

enum class Backend { SqlServer, PostgreSQL, SQLite };

// The engine's name as messages give it: "SQLite", "PostgreSQL", "SQL Server".
QString backendName(Backend backend);

// Provider names understood in a connection string. SQLOLEDB.1 reaches SQL Server through ODBC and
// FreeTDS; the other two are this program's own.
inline constexpr const char* kSqlServerProvider = "SQLOLEDB.1";
inline constexpr const char* kPostgreSqlProvider = "Dabir.PostgreSQL";
inline constexpr const char* kSqliteProvider = "Dabir.SQLite";

// A connection string of the form "Key=Value;Key=Value;..." taken apart. Keys compare without regard to
// letter case; blanks and line breaks around a value are not part of it (as OLE DB reads them), so a
// server-name file that ends in a line break still names the same server.
struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    QString provider;
    QString dataSource;  // SQL Server: server[\instance][,port]; PostgreSQL: host[:port] or a socket folder;
                         // SQLite: file
    QString catalog;
    QString user;
    QString password;
    bool integratedSecurity = false;
    // Seconds to wait for the server while connecting ("Connect Timeout"): a server that takes the connection
    // and never answers must not hold the program up. Not used by SQLite.
    int connectTimeout = kDefaultConnectTimeout;
    QMap<QString, QString> extra;  // every other key, lower-case

    static constexpr int kDefaultConnectTimeout = 5;
    static constexpr int kLongestConnectTimeout = 600;

    // Throws DataError for an empty text, a missing or unknown provider, a piece without "=", or a connect
    // timeout that is not a whole number of seconds from 1 to kLongestConnectTimeout.
    static ConnectionSettings parse(const QString& connectionString);
    // Assembles the text again (used by the admin tool and tests).
    QString toString() const;
};

}  // namespace dabir
