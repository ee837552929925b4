/*
 * Makes a throwaway database for one test on SQLite or PostgreSQL and hands out connections to it.
 * SQLite gets an empty file in the object's temporary folder. PostgreSQL gets a new database
 * created through an admin connection to the "postgres" catalog, with host, port, user and
 * password taken from DABIR_TEST_PG* variables. Either way the schema's statements can then run on
 * a fresh connection, and the destructor drops a PostgreSQL database again.
 */
#include "TestDatabase.h"

#include "data/DataError.h"
#include "data/schema/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace dabir::test {

namespace {

// Paired with the process id, this gives every database of a run its own name, e.g.
// "dabir_t_4321_0" and then "dabir_t_4321_1", even when test programs run side by side.
QAtomicInt counter;

QString pgDataSource() {
    const QString host = qEnvironmentVariable("DABIR_TEST_PGHOST");
    const QString port = qEnvironmentVariable("DABIR_TEST_PGPORT");
    // With DABIR_TEST_PGPORT unset only the host is named; with "5433" it becomes "host:5433".
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

QString pgConnectionString(const QString& catalog) {
    return QStringLiteral(
               "Provider=%1;Password=%2;Persist Security Info=True;User ID=%3;Initial Catalog=%4;Data Source=%5")
        .arg(QLatin1String(kPostgreSqlProvider), qEnvironmentVariable("DABIR_TEST_PGPASSWORD"),
             qEnvironmentVariable("DABIR_TEST_PGUSER", QStringLiteral("postgres")), catalog, pgDataSource());
}

}  // namespace

QStringList engines() {
    QStringList list{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("DABIR_TEST_PGHOST"))
        list << QStringLiteral("pgsql");
    return list;
}

void addEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString& e : engines()) QTest::newRow(qPrintable(e)) << e;
}

TestDatabase::TestDatabase(const QString& engine, bool withSchema)
    : backend_(engine == QLatin1String("pgsql") ? Backend::PostgreSQL : Backend::SQLite) {
    if (!dir_.isValid())
        throw DataError(QStringLiteral("cannot make a temporary folder"));
    if (backend_ == Backend::SQLite) {
        const QString file = dir_.filePath(QStringLiteral("dabirkhane.db"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw DataError(QStringLiteral("cannot create %1").arg(file));
        f.close();
        connectionString_ =
            QStringLiteral(
                "Provider=%1;Password=;Persist Security Info=True;User ID=;Initial Catalog=dabirkhane;Data Source=%2")
                .arg(QLatin1String(kSqliteProvider), file);
    } else {
        pgName_ = QStringLiteral("dabir_t_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1));
        auto admin = Connection::open(pgConnectionString(QStringLiteral("postgres")));
        // template0 is used so the new database can take UTF8 whatever encoding template1 has.
        admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgName_));
        connectionString_ = pgConnectionString(pgName_);
    }
    if (withSchema) {
        auto c = connect();
        for (const QString& statement : schema::createCatalogStatements(backend_)) c->execute(statement);
    }
}

TestDatabase::~TestDatabase() {
    if (backend_ == Backend::PostgreSQL && !pgName_.isEmpty()) {
        // Errors while dropping are swallowed so the destructor never throws; FORCE ends sessions
        // still connected to the database.
        try {
            auto admin = Connection::open(pgConnectionString(QStringLiteral("postgres")));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_));
            // The contracts catalog that dabirkhane-admin init makes beside a register of this name.
            admin->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1_gharardadha WITH (FORCE)").arg(pgName_));
        } catch (const std::exception&) {
        }
    }
}

std::shared_ptr<Connection> TestDatabase::connect() const {
    // Each call opens a new connection; callers share nothing but the database.
    return Connection::open(connectionString_);
}

}  // namespace dabir::test
