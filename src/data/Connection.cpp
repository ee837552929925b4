#include "Connection.h"

#include "InlineBinds.h"

#include "history/HistoryActor.h"

#include "DataError.h"
#include "ErrorTexts.h"
#include "SqliteFunctions.h"
#include "schema/Schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

namespace dabir {

namespace {

QAtomicInt connectionCounter;
std::atomic<qint64> allStatements{0};
std::atomic<qint64> allRoundTrips{0};

// What Qt's PostgreSQL driver asks before it hands a session over: the server's version, how it writes a
// backslash, and the session's encoding, date style and byte output.
constexpr int kDriverOpenStatements = 5;

QString braced(const QString& value) {
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
        value.contains(QLatin1Char('}')) || value.startsWith(QLatin1Char(' ')) ||
        value.endsWith(QLatin1Char(' '))) {
        QString inner = value;
        inner.replace(QLatin1Char('}'), QLatin1String("}}"));
        return QLatin1Char('{') + inner + QLatin1Char('}');
    }
    return value;
}

// Whether a statement may change what a table's columns are.
bool changesDefinitions(const QString& sql) {
    const QStringView head = QStringView(sql).trimmed().left(6);
    for (const char* verb : {"ALTER", "CREATE", "DROP"})
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

QString odbcConnectText(const ConnectionSettings& s) {
    QString server = s.dataSource;
    QString port;
    const int comma = server.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    QString text = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;").arg(braced(server));
    if (!port.isEmpty())
        text += QStringLiteral("PORT=%1;").arg(braced(port));
    if (!s.catalog.isEmpty())
        text += QStringLiteral("DATABASE=%1;").arg(braced(s.catalog));
    if (s.integratedSecurity)
        text += QStringLiteral("Trusted_Connection=Yes;");
    else
        text += QStringLiteral("UID=%1;PWD=%2;").arg(braced(s.user), braced(s.password));
    text += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8");
    return text;
}

HostPort splitHostPort(const QString& dataSource) {
    HostPort hp;
    hp.host = dataSource;
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int port = dataSource.mid(colon + 1).toInt(&ok);
        if (ok) {
            hp.host = dataSource.left(colon);
            hp.port = port;
        }
    }
    return hp;
}

void throwSqlError(const QString& context, const QSqlError& error) {
    throw errors::engineError(context, error);
}

Connection::Connection(QString connectionString, ConnectionSettings settings)
    : connectionString_(std::move(connectionString)),
      settings_(std::move(settings)),
      dialect_(settings_.backend),
      qtName_(QStringLiteral("dabir-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

std::shared_ptr<Connection> Connection::open(const QString& connectionString) {
    ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    std::shared_ptr<Connection> c(new Connection(connectionString, std::move(settings)));
    c->openDatabase();
    return c;
}

std::shared_ptr<Connection> Connection::shared(const QString& connectionString) {
    static QHash<QString, std::weak_ptr<Connection>> live;
    if (auto existing = live.value(connectionString).lock())
        return existing;
    auto made = open(connectionString);
    live.insert(connectionString, made);
    return made;
}

Connection::~Connection() {
    {
        QSqlDatabase db = QSqlDatabase::database(qtName_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(qtName_);
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(qtName_, false);
}

void Connection::openDatabase() const {
    QSqlDatabase db = QSqlDatabase::contains(qtName_)
                          ? QSqlDatabase::database(qtName_, false)
                          : QSqlDatabase::addDatabase(dialect_.driverName(), qtName_);
    if (!db.isValid())
        throw errors::driverMissing(dialect_.driverName());
    switch (settings_.backend) {
        case Backend::SQLite: {
            // A missing file is an error: opening must never create an empty database beside the real one.
            if (settings_.dataSource.isEmpty() || !QFileInfo(settings_.dataSource).isFile())
                throw errors::databaseFileMissing(settings_.dataSource);
            db.setDatabaseName(settings_.dataSource);
            break;
        }
        case Backend::PostgreSQL: {
            const HostPort hp = splitHostPort(settings_.dataSource);
            db.setHostName(hp.host);
            if (hp.port > 0)
                db.setPort(hp.port);
            db.setDatabaseName(settings_.catalog);
            db.setUserName(settings_.user);
            db.setPassword(settings_.password);
            break;
        }
        case Backend::SqlServer:
            db.setDatabaseName(odbcConnectText(settings_));
            break;
    }
    db.setConnectOptions(dialect_.connectOptions(settings_.connectTimeout));
    if (!db.open())
        throwSqlError(QString(), db.lastError());
    const QStringList setupStatements = dialect_.sessionSetup();
    for (const QString& statement : setupStatements) {
        QSqlQuery setup(db);
        setup.exec(statement);
    }
    if (settings_.backend == Backend::PostgreSQL) {
        // The session's start (one more over TCP, where the client first asks for encryption) and the
        // five statements Qt's driver sends before the session is handed over.
        const bool overTcp = !db.hostName().startsWith(QLatin1Char('/'));
        countRoundTrips(kDriverOpenStatements + (overTcp ? 2 : 1));
    }
    countRoundTrips(static_cast<int>(setupStatements.size()));
    if (dialect_.callsOwnFunctions())
        addSqliteFunctions(db);
    actorTaken_ = 0;  // a new session is told who makes its changes before its first statement
    columns_.clear();
}

void Connection::ensureOpen() const {
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        openDatabase();
}

void Connection::countRoundTrips(int trips) const {
    if (settings_.backend == Backend::SQLite)
        return;
    roundTrips_ += trips;
    allRoundTrips.fetch_add(trips, std::memory_order_relaxed);
}

qint64 Connection::statementsSentByAll() {
    return allStatements.load(std::memory_order_relaxed);
}

qint64 Connection::roundTripsByAll() {
    return allRoundTrips.load(std::memory_order_relaxed);
}

// A statement that failed because the server went away leaves a session the driver may not have marked lost
// yet (the server stopped while the connection was idle); one small statement more makes it look, and a
// driver that finds the session gone closes it, so that the next statement opens a new one.
void Connection::fail(const QSqlQuery& query) const {
    const QSqlError error = query.lastError();
    QSqlDatabase db = database();
    if (db.isOpen()) {
        countRoundTrips(1);
        QSqlQuery probe(db);
        probe.exec(QStringLiteral("SELECT 1"));
    }
    throwSqlError(QString(), error);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& binds) const {
    ensureOpen();
    if (actorTaken_ != history::actorGeneration() && !takingActor_) {
        // The statements that tell the session run through here too; a failure leaves it to be told again.
        const int generation = history::actorGeneration();
        takingActor_ = true;
        try {
            history::applyActor(*this);
        } catch (...) {
            takingActor_ = false;
            throw;
        }
        takingActor_ = false;
        actorTaken_ = generation;
    }
    if (!columns_.isEmpty() && changesDefinitions(sql))
        columns_.clear();
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    ++statementsSent_;
    allStatements.fetch_add(1, std::memory_order_relaxed);
    if (binds.isEmpty()) {
        countRoundTrips(1);
        if (!query.exec(sql))
            fail(query);
        return query;
    }
    if (settings_.backend == Backend::PostgreSQL) {
        if (const std::optional<QString> text = inlineBinds(*db.driver(), sql, binds)) {
            countRoundTrips(1);
            if (!query.exec(*text))
                fail(query);
            return query;
        }
    }
    countRoundTrips(settings_.backend == Backend::PostgreSQL ? 3 : 2);
    if (!query.prepare(sql))
        fail(query);
    for (const QVariant& v : binds) query.addBindValue(v);
    if (!query.exec())
        fail(query);
    return query;
}

QSqlRecord Connection::columnsOf(const QString& table) const {
    const auto known = columns_.constFind(table);
    if (known != columns_.cend())
        return *known;
    const QSqlRecord record = exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(q(table))).record();
    columns_.insert(table, record);
    return record;
}

int Connection::execute(const QString& sql, const QVariantList& binds) const {
    QSqlQuery query = exec(sql, binds);
    return query.numRowsAffected();
}

bool Connection::keepsCounts(const schema::TableDef& table) const {
    const auto known = keepsCounts_.constFind(table.name);
    if (known != keepsCounts_.cend())
        return *known;
    if (!schema::keepsCounts(settings_.backend, table)) {
        keepsCounts_.insert(table.name, false);
        return false;
    }
    const QStringList triggers = schema::keptCountTriggers(settings_.backend, table);
    // The count table and every trigger that keeps it; one missing or turned off would let the counts drift.
    const BoundSql lookup = dialect_.countTriggersOn(table.name, triggers, schema::keptCountsTable(table));
    QSqlQuery found = exec(lookup.sql, lookup.binds);
    const bool keeps = found.next() && found.value(0).toInt() == triggers.size();
    keepsCounts_.insert(table.name, keeps);
    return keeps;
}

}  // namespace dabir
