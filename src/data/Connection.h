#pragma once

#include "ConnectionString.h"
#include "Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <memory>

namespace dabir {

namespace schema {
struct TableDef;
}

// One open database connection made from a connection-string text. Datasets and commands share it through
// a shared_ptr; the underlying Qt connection is removed when the last owner lets go.
class Connection {
public:
    // Parses the text and opens the connection; throws DataError with the layer's text on failure.
    static std::shared_ptr<Connection> open(const QString& connectionString);
    // The live connection already made from this exact text, or a new one. Table objects that carry the
    // connection string themselves share connections this way instead of each holding a server session.
    static std::shared_ptr<Connection> shared(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& connectionString() const { return connectionString_; }
    const ConnectionSettings& settings() const { return settings_; }
    const Dialect& dialect() const { return dialect_; }
    QSqlDatabase database() const;

    // Reopens the connection if the server dropped it; throws DataError with the layer's text when the server
    // cannot be reached.
    void ensureOpen() const;

    // Runs one statement with `?` placeholders bound in order; throws DataError on failure. A connection the
    // server dropped is opened again first, so once the server is back the next statement works: a failed
    // statement makes the driver check its session, and a session found lost is closed for that reopening.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const;
    // Same, returning the number of rows changed.
    int execute(const QString& sql, const QVariantList& binds = {}) const;

    // The statements this connection sent so far, that what an action costs can be counted; a failed one
    // counts too.
    qint64 statementsSent() const { return statementsSent_; }
    // The round trips to the server they cost, as this layer sends them: on PostgreSQL one a statement
    // (bound values written into its text), or three where values had to be bound by the driver (PREPARE,
    // EXECUTE, DEALLOCATE); on SQL Server one, or two for a bound statement (prepare, execute); one more for
    // the check that follows a failed statement; one each for a transaction's BEGIN and its COMMIT or
    // ROLLBACK; on PostgreSQL six or seven for opening the session (see openDatabase; SQL Server's opening is
    // not counted). None on SQLite, which runs in this process.
    qint64 roundTrips() const { return roundTrips_; }
    // Counts round trips sent past exec(): a transaction's BEGIN, COMMIT and ROLLBACK.
    void countRoundTrips(int trips) const;
    // The same two counts summed over every connection of this process: what a window's action costs
    // whichever connections it goes through.
    static qint64 statementsSentByAll();
    static qint64 roundTripsByAll();

    // The columns of `table` as the engine describes them (no rows), asked once per session: a statement
    // that creates, alters or drops anything, or a session opened again, asks anew.
    QSqlRecord columnsOf(const QString& table) const;

    // Quoted identifier shorthand.
    QString q(const QString& identifier) const { return dialect_.quote(identifier); }

    // Whether the engine keeps `table`'s rows counted by its counted column (schema::keptCountStatements):
    // the count table is there and all its triggers are on. A register made before keeps none. Asked once per
    // connection.
    bool keepsCounts(const schema::TableDef& table) const;
    // Asks again at the next question, after the counts were found gone.
    void forgetKeptCounts() const { keepsCounts_.clear(); }

private:
    Connection(QString connectionString, ConnectionSettings settings);
    void openDatabase() const;
    [[noreturn]] void fail(const QSqlQuery& query) const;

    QString connectionString_;
    ConnectionSettings settings_;
    Dialect dialect_;
    QString qtName_;
    mutable QHash<QString, bool> keepsCounts_;
    mutable QHash<QString, QSqlRecord> columns_;
    mutable qint64 statementsSent_ = 0;
    mutable qint64 roundTrips_ = 0;
    mutable int actorTaken_ = 0;  // the history actor's generation this session was told of
    mutable bool takingActor_ = false;
};

// Builds a DataError from a Qt SQL error: a Persian text for the kind of failure, the driver's own text as
// its detail.
[[noreturn]] void throwSqlError(const QString& context, const class QSqlError& error);

}  // namespace dabir

namespace dabir {
// The ODBC connection text that reaches SQL Server through FreeTDS for these settings.
QString odbcConnectText(const ConnectionSettings& settings);
// PostgreSQL host and port taken from a Data Source "host", "host:port", "/socket/folder" or
// "/socket/folder:port".
struct HostPort {
    QString host;
    int port = -1;
};
HostPort splitHostPort(const QString& dataSource);
}  // namespace dabir
