// What a clerk reads when the data layer refuses: a Persian text that names the box, the limit or the cause,
// with the engine's or the developer's own words kept as the detail.

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/filter/Filter.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <memory>

using dabir::Connection;
using dabir::DataError;
using dabir::Dataset;
using dabir::test::TestDatabase;
namespace errors = dabir::errors;

namespace {

using Refusal = std::function<void(const TestDatabase&)>;

// Builds a Dataset over name_varede and opens it. It uses the caller's connection when one is
// passed, or a fresh db.connect() otherwise. Passing the connection lets a caller change that same
// session afterwards, as the read-only case does. The unique_ptr keeps the dataset alive for as
// long as the caller holds it.
std::unique_ptr<Dataset> openLetters(const TestDatabase& db, std::shared_ptr<Connection> connection = {}) {
    auto letters = std::make_unique<Dataset>(QStringLiteral("name_varede"));
    letters->setConnection(connection ? connection : db.connect());
    letters->open();
    return letters;
}

// Leaves one row in name_varede for the conflict case to edit. refresh() is relied on to carry the
// appended row to the database, as the read-only case relies on it to attempt its write. The local
// Dataset is destroyed on return, so only the stored row remains.
void addLetter(const TestDatabase& db) {
    Dataset letters(QStringLiteral("name_varede"));
    letters.setConnection(db.connect());
    letters.open();
    letters.append();
    letters.setValue(QStringLiteral("shomare_andikator"), 1);
    letters.setValue(QStringLiteral("mozoe"), QStringLiteral("الف"));
    letters.refresh();
}

// A port nothing listens on: taken from the system, then let go.
int closedPort() {
    // The address is zero-initialised, so the port is 0 and bind lets the system pick a free
    // loopback port. getsockname reads back the chosen port, and closing the socket leaves nothing
    // listening there. ntohs turns the port into host order for the connection string.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Maps each case name to a lambda that must throw exactly one DataError. The keys must match the
// names in eachRefusalSpeaksPersian_data letter for letter: value() returns an empty std::function
// for an unknown key. The function-local static builds the table once and shares it across all
// rows.
const QHash<QString, Refusal>& refusals() {
    static const QHash<QString, Refusal> all{
        {QStringLiteral("search for a number given letters"),
         [](const TestDatabase&) { dabir::filter::typedNumberLiteral(QStringLiteral("a")); }},
        {QStringLiteral("filter text wrong at a position"),
         [](const TestDatabase&) {
             // The column list declares cod as a Number, and the text spells it Cod, so the filter
             // must match the name regardless of case. The quoted 1x is not a number. Counting
             // from 1, with the two spaces, position 7 falls on the opening quote, which matches
             // the expected «نویسه ۷» and "position 7".
             dabir::filter::Filter::parse(QStringLiteral("Cod  ='1x'"),
                                          {{QStringLiteral("cod"), dabir::filter::ValueKind::Number}});
         }},
        {QStringLiteral("letter date longer than its box"),
         [](const TestDatabase& db) {
             // tarikh_name is declared as Text of width 8 (see tst_schema), and this value has ten
             // characters. setValue refuses it on the spot, before anything reaches the engine.
             const auto letters = openLetters(db);
             letters->append();
             letters->setValue(QStringLiteral("tarikh_name"), QStringLiteral("1403/01/01"));
         }},
        {QStringLiteral("column no window labels, too long"),
         [](const TestDatabase& db) {
             // masolin.programing has no window caption (boxesAreNamedAsTheWindowsLabelThem checks
             // this), so the text must name the box generically. 51 characters is one more than
             // the 50 the expected text cites.
             Dataset settings(QStringLiteral("masolin"));
             settings.setConnection(db.connect());
             settings.open();
             settings.append();
             settings.setValue(QStringLiteral("programing"), QString(51, u'x'));
         }},
        {QStringLiteral("letters in the amount box"),
         [](const TestDatabase& db) {
             // mablagh is a number column, and "12a" cannot be read as one. The expected text
             // quotes both the value and the caption that columnCaption gives name_varede.mablagh.
             const auto letters = openLetters(db);
             letters->append();
             letters->setValue(QStringLiteral("mablagh"), QStringLiteral("12a"));
         }},
        {QStringLiteral("database only to be read"),
         [](const TestDatabase& db) {
             // The same connection is handed to openLetters, so the read-only setting below
             // governs the session the dataset writes through. The detail list accepts either
             // engine's wording for the refused write.
             const auto connection = db.connect();
             const auto letters = openLetters(db, connection);
             // A file the account may not write and a server in read-only mode refuse alike; the test makes
             // the engine refuse on its own connection, as root may write any file.
             connection->exec(db.backend() == dabir::Backend::SQLite
                                  ? QStringLiteral("PRAGMA query_only = 1")
                                  : QStringLiteral("SET default_transaction_read_only = on"));
             letters->append();
             letters->setValue(QStringLiteral("mozoe"), QStringLiteral("الف"));
             letters->refresh();
         }},
        {QStringLiteral("row changed by another workstation"),
         [](const TestDatabase& db) {
             // The two datasets come from separate db.connect() calls and both load the row that
             // addLetter stored. second posts its change first, so first's post finds the row no
             // longer as it read it and is refused.
             addLetter(db);
             const auto first = openLetters(db);
             const auto second = openLetters(db);
             second->edit();
             second->setValue(QStringLiteral("mozoe"), QStringLiteral("دوم"));
             second->post();
             first->edit();
             first->setValue(QStringLiteral("mozoe"), QStringLiteral("اول"));
             first->post();
         }},
        {QStringLiteral("unique key taken"),
         [](const TestDatabase& db) {
             // Writes straight through exec, bypassing Dataset checks, so the refusal comes from
             // the engine itself. q() quotes each identifier in the engine's own style. Both rows
             // use ID 7, so the second insert collides on the key.
             const auto connection = db.connect();
             const QString insert =
                 QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                     .arg(connection->q(QStringLiteral("goroh_havale")), connection->q(QStringLiteral("ID")),
                          connection->q(QStringLiteral("cod")), connection->q(QStringLiteral("onvan")));
             connection->exec(insert, {7, 1, QStringLiteral("الف")});
             connection->exec(insert, {7, 2, QStringLiteral("ب")});
         }},
        {QStringLiteral("server cannot be reached"),
         [](const TestDatabase&) {
             // Points PostgreSQL at a loopback port with no listener. Connect Timeout=2 keeps the
             // failure short. Because no server ever answers, the catalog, user and password are
             // never checked.
             Connection::open(
                 QStringLiteral("Provider=%1;Data Source=127.0.0.1:%2;Initial Catalog=c;User ID=u;"
                                "Password=p;Connect Timeout=2")
                     .arg(QLatin1String(dabir::kPostgreSqlProvider))
                     .arg(closedPort()));
         }},
    };
    return all;
}

// Latin letters outside «» quotes: developer wording that reached the clerk.
QString latinOutsideQuotes(const QString& text) {
    // Removes every «…» span and returns the first run of ASCII letters left over, or an empty
    // string. For example, a text holding «1x» and the raw filter Cod  ='1x' loses «1x» and yields
    // "Cod". Only that first run is returned, so the later x is never looked at.
    static const QRegularExpression quoted(QStringLiteral("«[^»]*»"));
    QString rest = text;
    rest.remove(quoted);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    const auto found = latin.match(rest);
    return found.hasMatch() ? found.captured() : QString();
}

}  // namespace

// Qt Test class: each slot named X_data fills a table of rows, and the matching slot X runs once
// per row, reading the row through QFETCH.
class TestRefusals : public QObject {
    Q_OBJECT

private slots:
    // Builds one row per engine per case, named "engine/case". Every piece in says must appear in
    // the clerk's text. The detail needs only one piece from detailSays, because the engines word
    // the same failure differently.
    void eachRefusalSpeaksPersian_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("says");        // pieces of the Persian text
        QTest::addColumn<QStringList>("detailSays");  // one of them in the detail
        const QList<std::tuple<const char*, QStringList, QStringList>> cases{
            {"search for a number given letters",
             {"«a»", "عدد نیست", "جعبه جستجو"},
             {"\"a\" is not a number"}},
            {"filter text wrong at a position",
             {"«1x»", "عدد نیست", "نویسه ۷", "Cod  ='1x'"},
             {"position 7"}},
            {"letter date longer than its box",
             {"«تاريخ نامه»", "۸ نویسه"},
             {"name_varede: the value of 'tarikh_name'"}},
            {"column no window labels, too long",
             {"یکی از جعبه‌ها", "۵۰ نویسه"},
             {"'programing'"}},
            {"letters in the amount box", {"«12a»", "«مبلغ»", "عدد"}, {"mablagh"}},
            {"database only to be read", {"فقط خواندنی"}, {"readonly database", "read-only transaction"}},
            {"row changed by another workstation",
             {"ایستگاه دیگری", "ثبت نشد"},
             {"Row cannot be located for updating"}},
            {"unique key taken",
             {"پیش‌تر ثبت شده"},
             {"UNIQUE constraint failed", "duplicate key"}},
            {"server cannot be reached",
             {"سرور پایگاه داده", "شبکه"},
             {"Connection refused", "connection to server"}},
        };
        // Rows are built for each engine that dabir::test::engines() yields, so every case runs
        // against every engine.
        for (const QString& engine : dabir::test::engines()) {
            for (const auto& [name, says, detailSays] : cases)
                QTest::newRow(qPrintable(engine + u'/' + QLatin1String(name)))
                    << engine << QString::fromUtf8(name) << says << detailSays;
        }
    }
    void eachRefusalSpeaksPersian() {
        QFETCH(QString, engine);
        QFETCH(QString, refusal);
        QFETCH(QStringList, says);
        QFETCH(QStringList, detailSays);
        // Each row gets its own TestDatabase for the chosen engine, so rows do not share data. The
        // conflict case's row and the duplicate ID 7 therefore start fresh each time.
        const TestDatabase db(engine);
        try {
            refusals().value(refusal)(db);
            // Reached only if the lambda returned normally, which means the data layer accepted
            // something it should have refused.
            QFAIL("nothing was refused");
        } catch (const DataError& e) {
            for (const QString& piece : says) QVERIFY2(e.text().contains(piece), qPrintable(e.text()));
            // Latin letters may reach the clerk only inside «» quotes, or as part of the echoed
            // filter text Cod  ='1x'. Any other English wording fails the row, and the failure
            // message prints the whole text.
            QVERIFY2(latinOutsideQuotes(e.text()).isEmpty() ||
                         QStringLiteral("Cod  ='1x'").contains(latinOutsideQuotes(e.text())),
                     qPrintable(e.text()));
            const bool detailed =
                std::any_of(detailSays.cbegin(), detailSays.cend(),
                            [&e](const QString& piece) { return e.detail().contains(piece); });
            QVERIFY2(detailed, qPrintable(e.detail()));
        }
    }

    // Engine errors are sorted by the codes each engine gives, and by text where a driver gives none.
    void engineErrorsAreSorted_data() {
        // Each row gives a native error code, the engine's words, a QSqlError type and the
        // expected EngineFailure. The type and failure are stored as int so the columns need no
        // registered metatype. An empty code means the driver gave none, so only the words can
        // decide the class.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("failure");
        using F = errors::EngineFailure;
        const int statement = QSqlError::StatementError;
        const int connection = QSqlError::ConnectionError;
        QTest::newRow("pg unique") << "23505"
                                   << "duplicate key value violates unique constraint" << statement
                                   << int(F::UniqueTaken);
        QTest::newRow("pg deadlock") << "40P01"
                                     << "deadlock detected" << statement << int(F::Deadlock);
        QTest::newRow("pg read-only")
            << "25006"
            << "cannot execute UPDATE in a read-only transaction" << statement << int(F::ReadOnly);
        QTest::newRow("pg permission")
            << "42501"
            << "permission denied for table user_pas" << statement << int(F::PermissionDenied);
        QTest::newRow("pg disk full")
            << "53100"
            << "could not extend file: No space left on device" << statement << int(F::DiskFull);
        // Rows also fix less obvious mappings: a session ended by the server counts as
        // CannotConnect, and a missing column counts as SchemaMismatch.
        QTest::newRow("pg session ended")
            << "57P01"
            << "terminating connection due to administrator command" << statement << int(F::CannotConnect);
        QTest::newRow("pg missing column")
            << "42703"
            << "column \"x\" does not exist" << statement << int(F::SchemaMismatch);
        // These rows have no code, so classify must sort them by text alone. For example,
        // "password authentication failed" must become LoginRefused and "database … does not
        // exist" must become DatabaseMissing.
        QTest::newRow("pg password, no code")
            << ""
            << "FATAL:  password authentication failed for user \"u\"" << connection << int(F::LoginRefused);
        QTest::newRow("pg database missing, no code")
            << ""
            << "FATAL:  database \"c\" does not exist" << connection << int(F::DatabaseMissing);
        QTest::newRow("pg refused, no code")
            << ""
            << "connection to server at \"127.0.0.1\", port 1 failed" << connection << int(F::CannotConnect);
        // SQLite codes are numbers as text. 2067 is an extended code that must still count as
        // UniqueTaken, alongside the plain codes for busy, read-only and full.
        QTest::newRow("sqlite read-only")
            << "8"
            << "attempt to write a readonly database" << statement << int(F::ReadOnly);
        QTest::newRow("sqlite busy") << "5"
                                     << "database is locked" << statement << int(F::Locked);
        QTest::newRow("sqlite full") << "13"
                                     << "database or disk is full" << statement << int(F::DiskFull);
        QTest::newRow("sqlite unique")
            << "2067"
            << "UNIQUE constraint failed: goroh_havale.ID" << statement << int(F::UniqueTaken);
        QTest::newRow("sql server unique")
            << "2627"
            << "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint" << statement << int(F::UniqueTaken);
        QTest::newRow("sql server deadlock")
            << "1205"
            << "[FreeTDS][SQL Server]Transaction was deadlocked" << statement << int(F::Deadlock);
        QTest::newRow("sql server permission") << "229"
                                               << "[FreeTDS][SQL Server]The SELECT permission was denied"
                                               << statement << int(F::PermissionDenied);
        QTest::newRow("sql server login")
            << "18456"
            << "[FreeTDS][SQL Server]Login failed for user 'u'" << connection << int(F::LoginRefused);
        QTest::newRow("sql server read-only") << "3906"
                                              << "[FreeTDS][SQL Server]Failed to update database because the "
                                                 "database is read-only"
                                              << statement << int(F::ReadOnly);
        // The code "0" carries no meaning here, so the ConnectionError type and the words must
        // lead to CannotConnect.
        QTest::newRow("sql server unreachable")
            << "0"
            << "[FreeTDS][SQL Server]Unable to connect to data source" << connection << int(F::CannotConnect);
        // An unrecognised code with ordinary words must fall through to Other rather than match
        // any of the classes above.
        QTest::newRow("anything else") << "XX000"
                                       << "internal error" << statement << int(F::Other);
    }
    void engineErrorsAreSorted() {
        QFETCH(QString, code);
        QFETCH(QString, words);
        QFETCH(int, type);
        QFETCH(int, failure);
        // The driver text is left empty and the words go in as the database text, so whatever
        // classify reads must come from databaseText, nativeErrorCode and type.
        const QSqlError error(QString(), words, QSqlError::ErrorType(type), code);
        QCOMPARE(int(errors::classify(error)), failure);
        // engineError must give exactly the fixed text for the class, and a detail made of the
        // table name, ": ", and the engine's words unchanged.
        const DataError e = errors::engineError(QStringLiteral("name_varede"), error);
        QCOMPARE(e.text(), errors::engineFailureText(errors::EngineFailure(failure)));
        QCOMPARE(e.detail(), QStringLiteral("name_varede: ") + words);
    }

    // A column keeps the caption of the window that shows it; a table's own caption comes first.
    void boxesAreNamedAsTheWindowsLabelThem() {
        // Captions are looked up per table. The same column name can carry different captions in
        // different tables, as mablagh does in the next two checks.
        QCOMPARE(errors::columnCaption(QStringLiteral("name_varede"), QStringLiteral("tarikh_name")),
                 QStringLiteral("تاريخ نامه"));
        QCOMPARE(errors::columnCaption(QStringLiteral("etelaat_esterdadi"), QStringLiteral("mablagh")),
                 QStringLiteral("مبلغ استرداد"));
        QCOMPARE(errors::columnCaption(QStringLiteral("name_varede"), QStringLiteral("mablagh")),
                 QStringLiteral("مبلغ"));
        // Asked as "USER NAME" while the schema spells it "user name", so the caption lookup must
        // not depend on letter case.
        QCOMPARE(errors::columnCaption(QStringLiteral("user_pas"), QStringLiteral("USER NAME")),
                 QStringLiteral("نام كاربر"));
        // An empty caption is what makes the too-long-label refusal fall back to a generic name
        // for the box.
        QVERIFY(errors::columnCaption(QStringLiteral("masolin"), QStringLiteral("programing")).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRefusals)
#include "tst_refusals.moc"
