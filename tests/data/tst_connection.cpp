// Connection strings: how the assembled text is taken apart and what each engine is given.
#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "data/Dialect.h"
#include "data/ErrorTexts.h"
#include "data/Transaction.h"
#include "support/DelayedLink.h"
#include "support/SilentServer.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace dabir;

// Checks how connection text is parsed, turned into each driver's text, and used to open and count
// work on real test databases.
class ConnectionTest : public QObject {
    Q_OBJECT

private slots:
    // The backend column is an int and is compared against int(s.backend).
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("integrated");

        // Ends with "Data Source=", so each row appends only the server name.
        const QString office = QStringLiteral(
            "Provider=SQLOLEDB.1;Password=587916;Persist Security Info=True;User ID=zarvik2;Initial Catalog=dabirkhane;Data Source=");
        QTest::newRow("office") << office + "SRV\\SQLEXPRESS" << int(Backend::SqlServer) << "SRV\\SQLEXPRESS"
                                << "dabirkhane"
                                << "zarvik2"
                                << "587916" << false;
        // A server-name file ending in a line break: the text carries it, the value read does not.
        QTest::newRow("server name with line break") << office + "SRV\r\n"
                                                     << int(Backend::SqlServer) << "SRV"
                                                     << "dabirkhane"
                                                     << "zarvik2"
                                                     << "587916" << false;
        // Integrated Security gives integrated true and an empty password, while the User ID is
        // still read.
        QTest::newRow("development")
            << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;Initial Catalog=dabirkhane;Data Source=dev-pc"
            << int(Backend::SqlServer) << "dev-pc"
            << "dabirkhane"
            << "sa"
            << "" << true;
        // The key is written as "provider" in lower case, and the row still expects PostgreSQL.
        QTest::newRow("postgresql")
            << "provider=Dabir.PostgreSQL;Password=p;User ID=clerk;Initial Catalog=office;Data Source=db.local:5433"
            << int(Backend::PostgreSQL) << "db.local:5433"
            << "office"
            << "clerk"
            << "p" << false;
        // A SQLite text carries only the file; catalog, user and password parse as empty.
        QTest::newRow("sqlite") << "Provider=Dabir.SQLite;Data Source=dabirkhane.db" << int(Backend::SQLite)
                                << "dabirkhane.db"
                                << ""
                                << ""
                                << "" << false;
    }
    void parse() {
        QFETCH(QString, text);
        const ConnectionSettings s = ConnectionSettings::parse(text);
        QTEST(int(s.backend), "backend");
        QTEST(s.dataSource, "dataSource");
        QTEST(s.catalog, "catalog");
        QTEST(s.user, "user");
        QTEST(s.password, "password");
        QTEST(s.integratedSecurity, "integrated");
        // The data source must survive a round trip through toString(). For example, "SRV\r\n" is
        // read as "SRV" and comes back as "SRV".
        QCOMPARE(ConnectionSettings::parse(s.toString()).dataSource, s.dataSource);
    }

    // Each row must throw DataError with a non-empty text.
    void malformed_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty, as for an unrecognised site") << QString();
        QTest::newRow("no provider") << QStringLiteral("Data Source=x;User ID=a");
        QTest::newRow("unknown provider")
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb");
        QTest::newRow("piece without =") << QStringLiteral("Provider=SQLOLEDB.1;garbage;Data Source=x");
    }
    // Going by the rows, 1 to 600 seconds is accepted, "timeout" is taken as a short name, and a
    // missing value gives kDefaultConnectTimeout. The pg text already ends in ';', so rows append
    // the key directly.
    void connectTimeout_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");  // -1: refused
        const QString pg =
            QStringLiteral("Provider=Dabir.PostgreSQL;User ID=a;Initial Catalog=b;Data Source=h;");
        QTest::newRow("not given: the default") << pg << ConnectionSettings::kDefaultConnectTimeout;
        QTest::newRow("given") << pg + "Connect Timeout=12" << 12;
        QTest::newRow("ODBC's short name") << pg + "timeout=3" << 3;
        QTest::newRow("longest") << pg + "Connect Timeout=600" << 600;
        QTest::newRow("zero would wait for ever") << pg + "Connect Timeout=0" << -1;
        QTest::newRow("beyond the longest") << pg + "Connect Timeout=601" << -1;
        QTest::newRow("not a number") << pg + "Connect Timeout=soon" << -1;
    }
    // A negative seconds value means the parse must throw; otherwise the value must also survive
    // toString() and a second parse.
    void connectTimeout() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        if (seconds < 0) {
            QVERIFY_THROWS_EXCEPTION(DataError, ConnectionSettings::parse(text));
            return;
        }
        const ConnectionSettings s = ConnectionSettings::parse(text);
        QCOMPARE(s.connectTimeout, seconds);
        QCOMPARE(ConnectionSettings::parse(s.toString()).connectTimeout, seconds);
    }

    // A server that takes the connection and never answers: opening fails after the connect timeout with the
    // driver's text, instead of waiting for ever.
    void silentServerTimesOut_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("postgresql") << QString::fromLatin1(kPostgreSqlProvider);
        QTest::newRow("sql server through odbc") << QString::fromLatin1(kSqlServerProvider);
    }
    void silentServerTimesOut() {
        QFETCH(QString, provider);
        test::SilentServer server;
        QVERIFY(server.listening());
        const bool sqlServer = provider == QLatin1String(kSqlServerProvider);
        const QString address = QStringLiteral("127.0.0.1") +
                                (sqlServer ? QLatin1Char(',') : QLatin1Char(':')) +
                                QString::number(server.port());
        const int timeout = 2;
        const QString text = QStringLiteral(
                                 "Provider=%1;Password=p;User ID=u;Initial Catalog=c;Connect Timeout=%2;"
                                 "Data Source=%3")
                                 .arg(provider)
                                 .arg(timeout)
                                 .arg(address);
        QElapsedTimer clock;
        clock.start();
        try {
            Connection::open(text);
            // QFAIL ends the test if open() returns at all.
            QFAIL("a server that never answered was taken as open");
        } catch (const DataError& e) {
            QCOMPARE(e.text(), errors::engineFailureText(errors::EngineFailure::CannotConnect));
            QVERIFY(!e.detail().isEmpty());
        }
        // (2 + 4) * 1000 = 6000 ms: the timeout plus slack, still well short of waiting for ever.
        QVERIFY2(clock.elapsed() < (timeout + 4) * 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void malformed() {
        QFETCH(QString, text);
        try {
            ConnectionSettings::parse(text);
            QFAIL("accepted");
        } catch (const DataError& e) {
            QVERIFY(!e.text().isEmpty());
        }
    }

    void sqlServerThroughFreeTds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("odbc");
        QTest::newRow("login")
            << QStringLiteral(
                   "Provider=SQLOLEDB.1;Password=587916;User ID=zarvik2;Initial Catalog=dabirkhane;Data Source=SRV\\SQLEXPRESS")
            << QStringLiteral(
                   "DRIVER={FreeTDS};SERVER=SRV\\SQLEXPRESS;DATABASE=dabirkhane;UID=zarvik2;PWD=587916;TDS_Version=7.4;ClientCharset=UTF-8");
        QTest::newRow("port and braced password")
            << QStringLiteral(
                   "Provider=SQLOLEDB.1;Password=a}b;User ID=u;Initial Catalog=c;Data Source=10.0.0.5,1433")
            << QStringLiteral(
                   "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1433;DATABASE=c;UID=u;PWD={a}}b};TDS_Version=7.4;ClientCharset=UTF-8");
        // Integrated security gives Trusted_Connection=Yes with no UID or PWD, even though a User
        // ID is present.
        QTest::newRow("integrated")
            << QStringLiteral(
                   "Provider=SQLOLEDB.1;Integrated Security=SSPI;User ID=sa;Initial Catalog=dabirkhane;Data Source=dev")
            << QStringLiteral(
                   "DRIVER={FreeTDS};SERVER=dev;DATABASE=dabirkhane;Trusted_Connection=Yes;TDS_Version=7.4;ClientCharset=UTF-8");
    }
    void sqlServerThroughFreeTds() {
        QFETCH(QString, text);
        QTEST(odbcConnectText(ConnectionSettings::parse(text)), "odbc");
    }

    // A password holding ';' must stay inside PWD's braces, so "DATABASE=master" cannot be read as
    // a key of its own.
    void odbcValuesAreBraced() {
        ConnectionSettings s;
        s.backend = Backend::SqlServer;
        s.dataSource = QStringLiteral("srv");
        s.user = QStringLiteral("u");
        s.password = QStringLiteral("x;DATABASE=master");
        QVERIFY(odbcConnectText(s).contains(QStringLiteral("PWD={x;DATABASE=master};")));
    }

    // Port -1 means none was given. A socket folder is kept as the host, and a trailing ":port" is
    // split off even after a path.
    void postgresHostAndPort_data() {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "db.local"
                              << "db.local" << -1;
        QTest::newRow("host:port") << "db.local:5433"
                                   << "db.local" << 5433;
        QTest::newRow("socket folder") << "/run/postgresql"
                                       << "/run/postgresql" << -1;
        QTest::newRow("socket folder:port") << "/tmp/pg:55432"
                                            << "/tmp/pg" << 55432;
    }
    void postgresHostAndPort() {
        QFETCH(QString, dataSource);
        const HostPort hp = splitHostPort(dataSource);
        QTEST(hp.host, "host");
        QTEST(hp.port, "port");
    }

    // SQL Server wraps names in brackets and doubles ']'. PostgreSQL and SQLite use double quotes
    // and double '"'; for example, a"b becomes "a""b".
    void quoting_data() {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("sql server blank") << int(Backend::SqlServer) << "user name"
                                          << "[user name]";
        QTest::newRow("sql server bracket") << int(Backend::SqlServer) << "a]b"
                                            << "[a]]b]";
        QTest::newRow("postgresql keyword") << int(Backend::PostgreSQL) << "user"
                                            << "\"user\"";
        QTest::newRow("sqlite hyphen") << int(Backend::SQLite) << "computer-name"
                                       << "\"computer-name\"";
        QTest::newRow("quote inside") << int(Backend::SQLite) << "a\"b"
                                      << "\"a\"\"b\"";
    }
    void quoting() {
        QFETCH(int, backend);
        QFETCH(QString, name);
        QTEST(Dialect(Backend(backend)).quote(name), "quoted");
    }

    // A session the server ends (a restart, an administrator) fails the statement that meets it with the
    // server's text, and the statement after it runs on a new session; a statement the server refuses
    // keeps its session.
    void sessionEndedByTheServerIsOpenedAgain_data() {
        QTest::addColumn<bool>("serverEndsSession");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("error");
        QTest::newRow("server ended the session")
            << true << QStringLiteral("SELECT 1") << QStringLiteral("terminating connection");
        QTest::newRow("statement refused")
            << false << QStringLiteral("SELECT no_such_column") << QStringLiteral("no_such_column");
    }
    void sessionEndedByTheServerIsOpenedAgain() {
        QFETCH(bool, serverEndsSession);
        QFETCH(QString, failing);
        QFETCH(QString, error);
        // Runs only when the PostgreSQL test server is among the engines.
        if (!test::engines().contains(QStringLiteral("pgsql")))
            QSKIP("needs the PostgreSQL server of the test command (DABIR_TEST_PGHOST)");
        const test::TestDatabase db(QStringLiteral("pgsql"), false);
        const auto clerk = db.connect();
        // The server's process id for this connection's session; it changes only when a new
        // session is opened.
        auto session = [&clerk] {
            QSqlQuery q = clerk->exec(QStringLiteral("SELECT pg_backend_pid()"));
            return q.next() ? q.value(0).toLongLong() : -1;
        };
        const qint64 before = session();
        if (serverEndsSession)
            db.connect()->exec(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {before});
        try {
            clerk->exec(failing);
            QFAIL("the statement ran");
        } catch (const DataError& e) {
            QVERIFY2(e.detail().contains(error), qPrintable(e.detail()));
            // An ended session is reported as CannotConnect, and a refused statement as
            // SchemaMismatch; in both cases the server's text goes into the detail.
            QCOMPARE(e.text(),
                     errors::engineFailureText(serverEndsSession ? errors::EngineFailure::CannotConnect
                                                                 : errors::EngineFailure::SchemaMismatch));
        }
        qint64 after = -1;
        try {
            after = session();
        } catch (const DataError& e) {
            QFAIL(qPrintable(QStringLiteral("the next statement failed too: ") + e.text()));
        }
        QVERIFY(after > 0);
        // The pid must differ only when the server ended the session, proving a refused statement
        // keeps its session.
        QCOMPARE(after == before, !serverEndsSession);
    }

    // Opening a SQLite path that does not exist must throw and leave no file behind.
    void missingSqliteFileIsNotCreated() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nothing.db"));
        QVERIFY_THROWS_EXCEPTION(
            DataError, Connection::open(QStringLiteral("Provider=Dabir.SQLite;Data Source=") + file));
        QVERIFY(!QFile::exists(file));
    }

    // Bound values reach the engine as they were bound, whatever they hold; on PostgreSQL they are written
    // into the statement (one round trip, no prepared statement left on the server), with the same results.
    void boundValuesArriveAsBound_data() { test::addEngineRows(); }
    void boundValuesArriveAsBound() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine, false);
        const auto c = db.connect();
        const bool postgres = db.backend() == Backend::PostgreSQL;
        // The b column is bytea on PostgreSQL and blob on the other engines, for the byte test
        // below.
        c->execute(QStringLiteral("CREATE TABLE probe (n integer, t varchar(200), b %1)")
                       .arg(postgres ? QStringLiteral("bytea") : QStringLiteral("blob")));
        const QVariantList texts{
            QStringLiteral("علي و علی، كتاب و کتاب"),
            QStringLiteral("O'Neil ''quoted'' \"double\""),
            QStringLiteral("back\\slash \\x41 and a ? mark"),
            QStringLiteral("'); DELETE FROM probe; --"),
            QStringLiteral("line\nbreak\ttab"),
            QString(QLatin1String("")),
            QString(),
            QVariant(),
            QVariant(12),
            QVariant(qint64(9007199254740993LL)),
            QVariant(2.5),
        };
        // Row n = i holds texts[i], so each value can be read back by its index.
        for (int i = 0; i < texts.size(); ++i)
            c->execute(QStringLiteral("INSERT INTO probe (n, t) VALUES (?, ?)"), {i, texts[i]});
        for (int i = 0; i < texts.size(); ++i) {
            QSqlQuery q = c->exec(QStringLiteral("SELECT t FROM probe WHERE n = ?"), {i});
            QVERIFY(q.next());
            const QVariant& bound = texts[i];
            // Only an invalid QVariant or a null QString must read back as NULL. Index 5, an empty
            // but not null string, must come back as '', while index 6, QString(), must come back
            // as NULL.
            const bool null =
                !bound.isValid() || (bound.typeId() == QMetaType::QString && bound.toString().isNull());
            QVERIFY2(q.value(0).isNull() == null, qPrintable(QString::number(i)));
            if (!null)
                QCOMPARE(q.value(0).toString(), bound.toString());
        }
        QCOMPARE(c->exec(QStringLiteral("SELECT COUNT(*) FROM probe")).next(), true);

        // A number compared with a text column, and placeholders beside quoted question marks.
        QSqlQuery twelve =
            c->exec(QStringLiteral(
                        "SELECT COUNT(*), '?', 'it''s ?' AS \"why?\" FROM probe WHERE t = ? -- a ? here\n"),
                    {12});
        QVERIFY(twelve.next());
        QCOMPARE(twelve.value(0).toInt(), 1);
        QCOMPARE(twelve.value(1).toString(), QStringLiteral("?"));
        QCOMPARE(twelve.value(2).toString(), QStringLiteral("it's ?"));

        // The explicit length of 7 keeps the leading NUL byte and the bytes after it, which a
        // C-string constructor would stop at.
        QByteArray bytes("\0'\\\x01\xff\"?", 7);
        c->execute(QStringLiteral("UPDATE probe SET b = ? WHERE n = ?"), {bytes, 0});
        QSqlQuery stored = c->exec(QStringLiteral("SELECT b FROM probe WHERE n = ?"), {0});
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toByteArray(), bytes);

        // Too few values is an error, not a statement run with a placeholder left.
        QVERIFY_THROWS_EXCEPTION(DataError, c->exec(QStringLiteral("SELECT ? , ?"), {1}));

        // A query kept alive while counting still leaves no prepared statement on the server.
        if (postgres) {
            const QSqlQuery held = c->exec(QStringLiteral("SELECT t FROM probe WHERE n = ?"), {1});
            QSqlQuery prepared = c->exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements"));
            QVERIFY(prepared.next());
            QCOMPARE(prepared.value(0).toInt(), 0);
            // A truth value stored in a text column reads as the server writes it, as a parameter did.
            c->execute(QStringLiteral("UPDATE probe SET t = ? WHERE n = ?"), {true, 0});
            QSqlQuery truth = c->exec(QStringLiteral("SELECT t FROM probe WHERE n = 0"));
            QVERIFY(truth.next());
            QCOMPARE(truth.value(0).toString(), QStringLiteral("true"));
        }
    }

    // What an action costs, as the benchmarks read it: every statement counted once, a failed one too, and
    // on PostgreSQL the round trips each took. There the connection goes through a relay that counts the
    // turns it sees on the wire, and the layer's count must agree with it, the session's opening included.
    void statementsAndRoundTripsCounted_data() { test::addEngineRows(); }
    void statementsAndRoundTripsCounted() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine, false);
        // Every engine but SQLite goes over a network, and only those connections run through the
        // relay.
        const bool network = db.backend() != Backend::SQLite;
        std::unique_ptr<test::DelayedLink> link;
        QString connectionString = db.connectionString();
        // The data source is replaced with the relay's address, so every turn between client and
        // server passes through the relay.
        if (network) {
            link = std::make_unique<test::DelayedLink>(test::DelayedLink::testServerSocket(), 0);
            ConnectionSettings s = ConnectionSettings::parse(connectionString);
            s.dataSource = link->dataSource();
            connectionString = s.toString();
        }
        const qint64 openedFrom = Connection::roundTripsByAll();
        const auto c = Connection::open(connectionString);
        if (network) {
            QCOMPARE(link->connections(), 1);
            // The global counter's increase since openedFrom must equal the relay's turns, retried
            // until it matches; on SQLite opening adds no round trips.
            QTRY_COMPARE(Connection::roundTripsByAll() - openedFrom, link->turns());
        } else {
            QCOMPARE(Connection::roundTripsByAll(), openedFrom);
        }
        c->execute(QStringLiteral("CREATE TABLE counted (n integer)"));
        // A named action with the statements it must add and the round trips it must add over a
        // network; on SQLite the expected trips are 0.
        struct Step {
            const char* what;
            std::function<void()> run;
            int statements;
            int roundTrips;  // over a network
        };
        // Going by the numbers, a bound value costs no extra trip, while "$$a$$ || ?" costs 3. A
        // failed statement costs one statement and 2 trips, and a transaction of two inserts costs
        // 4 trips for 2 statements.
        const QList<Step> steps{
            {"plain", [&] { c->exec(QStringLiteral("SELECT 1")); }, 1, 1},
            {"bound", [&] { c->exec(QStringLiteral("SELECT n FROM counted WHERE n = ?"), {3}); }, 1, 1},
            {"bound where the driver must bind",
             [&] { c->exec(QStringLiteral("SELECT $$a$$ || ?"), {QStringLiteral("b")}); }, 1, 3},
            {"failed, then the session checked",
             [&] {
                 QVERIFY_THROWS_EXCEPTION(DataError, c->exec(QStringLiteral("SELECT * FROM no_such_table")));
             },
             1, 2},
            {"a transaction of two",
             [&] {
                 inTransaction(*c, [&] {
                     c->execute(QStringLiteral("INSERT INTO counted (n) VALUES (?)"), {1});
                     c->execute(QStringLiteral("INSERT INTO counted (n) VALUES (?)"), {2});
                 });
             },
             2, 4},
        };
        for (const Step& step : steps) {
            if (!network && QByteArray(step.what).contains("driver"))
                continue;  // SQLite binds every statement the same way
            // Counters are taken just before each step, so only that step's increase is compared.
            const qint64 statements = c->statementsSent();
            const qint64 trips = c->roundTrips();
            const qint64 all = Connection::roundTripsByAll();
            const qint64 turns = network ? link->turns() : 0;
            step.run();
            QVERIFY2(c->statementsSent() - statements == step.statements, step.what);
            QVERIFY2(c->roundTrips() - trips == (network ? step.roundTrips : 0), step.what);
            // No other connection may add round trips during the step, so the global increase
            // equals this connection's.
            QVERIFY2(Connection::roundTripsByAll() - all == c->roundTrips() - trips, step.what);
            if (network)
                QVERIFY2(link->turns() - turns == step.roundTrips, step.what);
        }
    }
};

// Needs only a QCoreApplication, since no widgets are made.
QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
