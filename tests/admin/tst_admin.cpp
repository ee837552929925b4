/*
 * Drives the command-line administration tool and the admin library through QtTest, checking each
 * command end to end against real SQLite and PostgreSQL catalogs. Most slots set up a throwaway
 * database or a temporary site folder, run the tool through runTool with a scripted environment or
 * prompt, and then read back the exit code, the printed text, the database rows and the site's
 * settings file. Each slot named X_data fills a table of rows, and QFETCH hands those rows to the
 * slot X one at a time. The helpers in the anonymous namespaces read one value, count rows, read
 * files and the accounts group, and restore the umask or drop a created catalog when they go out
 * of scope.
 */
#include "admin/AdminSites.h"
#include "admin/AdminTool.h"
#include "admin/ContractsCatalog.h"
#include "admin/CsvFile.h"
#include "admin/DatabaseSetup.h"
#include "admin/PrivateFile.h"
#include "admin/SiteSetup.h"
#include "admin/SqliteCopy.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"
#include "data/security/PasswordHash.h"
#include "data/site/DateSettings.h"
#include "data/site/FinanceSettings.h"
#include "data/site/SiteConfig.h"
#include "support/SilentServer.h"
#include "support/TestDatabase.h"

#include <QCalendar>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace dabir;
using dabir::test::randomSecretsIn;
using dabir::test::runTool;
using dabir::test::ScopedEnvironment;
using dabir::test::ScriptedPrompt;
using dabir::test::ToolRun;
using dabir::test::writeSecretsFile;

namespace {

// Splits tool output into lines and drops empty pieces, so a trailing newline adds no empty entry:
// "a\nb\n" gives two lines. checkReportsWhatIsMissing compares its expected lists against this
// result, so a report line that only differs by a blank line still matches.
QStringList lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the statement and returns the first column of the first row. A query with no row gives an
// invalid QVariant, which converts to 0 or to an empty string, so a missing row reads the same as
// a zero count.
QVariant scalar(const Connection& connection, const QString& sql) {
    QSqlQuery query = connection.exec(sql);
    return query.next() ? query.value(0) : QVariant();
}

// Counts every row of the named table, passing the table name through the connection's q before it
// goes into the statement text. An empty table gives 0.
int rowCount(const Connection& connection, const QString& table) {
    return scalar(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(connection.q(table))).toInt();
}

// Reads the whole file as UTF-8. A file that cannot be opened gives the text "<missing>" rather
// than an empty string, so a comparison against expected empty content still fails when the file
// is absent, and a before/after comparison of a missing file still matches.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Opens the site's settings file in INI form and reads one key of the accounts group as text. A
// missing file or key gives an empty string, and several refusal cases rely on that to show that
// no hash was written.
QString accountSetting(const QString& siteFolder, const char* key) {
    QSettings settings(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(admin::kAccountsGroup));
    return settings.value(QLatin1String(key)).toString();
}

// The rights that each private file must end with: the owner may read and write, and nobody else
// may do anything.
constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The rights of a file that chmod sets (Qt adds the user's own to the owner's).
QFileDevice::Permissions filePermissions(const QString& path) {
    // QFile::permissions also sets the ReadUser, WriteUser and ExeUser bits for the current user,
    // so masking down to the nine owner, group and other bits lets the result be compared with
    // plain sets such as kOwnerReadWrite.
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Rights of the site's settings file, which holds the account hashes and the connection settings;
// the tests expect exactly owner read and write here.
QFileDevice::Permissions settingsPermissions(const QString& siteFolder) {
    return filePermissions(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)));
}

// Sets the process's umask while it lives.
class Umask {
public:
    // ::umask returns the mask it replaces, so storing that result lets the destructor put it
    // back. While the object lives, the new mask applies to every file the process creates, and
    // child processes inherit it.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    // The mask that was in force before construction, restored on destruction.
    mode_t previous_;
};

// Drops a PostgreSQL catalog that a test had the tool create.
struct CatalogDropper {
    // The server and catalog to drop. An empty catalog, the default, makes the destructor do
    // nothing, which is how the SQLite rows of initCreatesDatabase skip this cleanup.
    ConnectionSettings settings;
    ~CatalogDropper() {
        if (settings.catalog.isEmpty())
            return;
        // PostgreSQL cannot drop the database a session is connected to, so the copy points at the
        // postgres catalog. Both the catalog and its contracts companion, named with
        // kContractsCatalogSuffix, are dropped, and FORCE ends any session still attached. A
        // DataError is swallowed because a destructor must not throw and the catalog may never
        // have been created.
        try {
            ConnectionSettings server = settings;
            server.catalog = QStringLiteral("postgres");
            const auto c = Connection::open(server.toString());
            for (const QString& catalog :
                 {settings.catalog, settings.catalog + admin::kContractsCatalogSuffix})
                c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c->q(catalog)));
        } catch (const DataError&) {
        }
    }
};

}  // namespace

// Each private slot is one QtTest case; a slot named X_data supplies the rows that the slot X
// reads with QFETCH.
class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    void initThenCheck_data();
    void initThenCheck();
    void checkReportsWhatIsMissing_data();
    void checkReportsWhatIsMissing();
    void initSecrets_data();
    void initSecrets();
    void initSecretsRefused_data();
    void initSecretsRefused();
    void setSecret_data();
    void setSecret();
    void setSecretRefused_data();
    void setSecretRefused();
    void initRefusesRegisterTables_data();
    void initRefusesRegisterTables();
    void initRefusesBadInput_data();
    void initRefusesBadInput();
    void initRollsBackOnFailure_data();
    void initRollsBackOnFailure();
    void initCreatesDatabase_data();
    void initCreatesDatabase();
    void sqliteFilesOwnerOnly_data();
    void sqliteFilesOwnerOnly();
    void demoData_data();
    void demoData();
    void solarDates_data();
    void solarDates();
    void dateSettings_data();
    void dateSettings();
    void siteOrServerWrong_data();
    void siteOrServerWrong();
    void checkGivesUpOnSilentServer_data();
    void checkGivesUpOnSilentServer();
    void prepareSite_data();
    void prepareSite();
    void prepareSiteRefuses_data();
    void prepareSiteRefuses();
    void prepareSiteOverASite_data();
    void prepareSiteOverASite();
    void damagedRegisterIsReported_data();
    void damagedRegisterIsReported();
    void usageErrors_data();
    void usageErrors();
    void help();
    void financeDemoRows_data();
    void financeDemoRows();
    void financeDemoDates_data();
    void financeDemoDates();
    void contractsCatalogPlan_data();
    void contractsCatalogPlan();
    void initKeepsSiteSections_data();
    void initKeepsSiteSections();
    void initRefusesFilledContractsCatalog_data();
    void initRefusesFilledContractsCatalog();
    void csvRecords_data();
    void csvRecords();
    void csvLimits_data();
    void csvLimits();
    void csvPiecesJoin();
    void csvFromEndlessDevice();
    void loadCsv_data();
    void loadCsv();
    void loadCsvKeepsValues_data();
    void loadCsvKeepsValues();
};

void TestAdmin::initThenCheck_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QByteArray>("secretsFile");  // empty: none given
    QTest::addColumn<QString>("password");        // the built-in account's; empty: made at random

    // Two rows per engine that test::engines() returns: one with no secrets file, where every
    // secret is made at random, and one whose file gives only the built-in account's password, so
    // the other three are still random.
    for (const QString& engine : test::engines()) {
        QTest::addRow("%s/secrets made at random", qPrintable(engine)) << engine << QByteArray() << QString();
        QTest::addRow("%s/password from a secrets file", qPrintable(engine))
            << engine << QStringLiteral("admin-password=تازه 99\n").toUtf8() << QStringLiteral("تازه 99");
    }
}

void TestAdmin::initThenCheck() {
    QFETCH(QString, engine);
    QFETCH(QByteArray, secretsFile);
    QFETCH(QString, password);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);

    // Before init the catalog is empty, so check must fail and name at least the table name_varede
    // as missing. This proves the site points at the fresh catalog before anything is written.
    const ToolRun before = runTool(site, {QStringLiteral("check")});
    QCOMPARE(before.code, admin::kExitFailed);
    QVERIFY2(before.out.contains(QLatin1String("table name_varede is missing")), qPrintable(before.out));

    // The secrets file is written into the database's folder and passed with --secrets-file only
    // for the row that has one.
    QStringList options;
    if (!secretsFile.isEmpty())
        options << QStringLiteral("--secrets-file")
                << writeSecretsFile(QDir(db.folder()).filePath("secrets"), secretsFile);
    const ToolRun init = runTool(site, QStringList{QStringLiteral("init")} + options);
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));
    const QMap<QString, QString> random = randomSecretsIn(init.out);
    if (password.isEmpty())
        password = random.value(QStringLiteral("admin-password"));
    // init prints only the secrets it made at random: four when no secrets file is given, and
    // three when the file supplied admin-password.
    QCOMPARE(random.size(), secretsFile.isEmpty() ? 4 : 3);
    const ToolRun check = runTool(site, {QStringLiteral("check")});
    // check must print exactly this one line, so any warning printed beside the confirmation fails
    // the case.
    QCOMPARE(check.out, QStringLiteral("schema complete\n"));
    QCOMPARE(check.code, admin::kExitOk);

    // The settings row: working year and work date of today, counter at zero, a logo for the reports.
    const auto c = db.connect();
    QCOMPARE(rowCount(*c, QStringLiteral("masolin")), 1);
    QSqlQuery row = c->exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                .arg(c->q(QStringLiteral("sal")), c->q(QStringLiteral("date")),
                                     c->q(QStringLiteral("total")), c->q(QStringLiteral("image")),
                                     c->q(QStringLiteral("nam_dasgah1")), c->q(QStringLiteral("masolin"))));
    QVERIFY(row.next());
    const QDate today = QDate::currentDate();
    const QString year = admin::workingYearOf(today);
    // workingYearOf gives the last two digits of the solar year, so the settings row stores a
    // two-character year. solarDateText then writes today as yy/mm/dd under that year, as the
    // solarDates rows show.
    QCOMPARE(year.size(), 2);
    QCOMPARE(row.value(0).toString(), year);
    QCOMPARE(row.value(1).toString(), admin::solarDateText(year, today));
    QCOMPARE(row.value(2).toInt(), 0);
    // The image column must hold bytes that QImage can decode, not just any non-empty blob.
    QVERIFY(!QImage::fromData(row.value(3).toByteArray()).isNull());
    QVERIFY(!row.value(4).toString().isEmpty());
    QCOMPARE(rowCount(*c, QStringLiteral("name_varede")), 0);
    QCOMPARE(rowCount(*c, QStringLiteral("user_pas")), 0);

    // Accounts: the built-in name as it always was, its password and the other secrets only as hashes.
    QCOMPARE(accountSetting(site, admin::kBuiltinUserKey), admin::kBuiltinUser);
    const QString builtinHash = accountSetting(site, admin::kBuiltinPasswordHashKey);
    // The hash must accept the password and reject it with one extra character appended, so a hash
    // that accepted any text would fail here.
    QVERIFY(security::verifyPassword(builtinHash, password));
    QVERIFY(!security::verifyPassword(builtinHash, password + QLatin1Char('x')));
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kGatePasswordHashKey),
                                     random.value(QStringLiteral("gate-password"))));
    // The refused account's hash is checked against the fixed kRefusedPassword, while the gate
    // password comes from the printed random secrets.
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kRefusedPasswordHashKey),
                                     admin::kRefusedPassword));
    const QString accessCode = random.value(QStringLiteral("access-code"));
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kAccessCodeHashKey), accessCode));
    // Only hashes are written: the plain access code must not appear anywhere in the settings
    // file.
    QVERIFY(!readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))).contains(accessCode));

    // A new site's date checks accept next year, and its year lists offer this year and the next.
    {
        const site::DateSettings dates = site::readDateSettings(site);
        // The next year wraps at a hundred and keeps two digits: working year 05 gives 06, and 99
        // would give 00.
        const QString next = QStringLiteral("%1").arg((year.toInt() + 1) % 100, 2, 10, QLatin1Char('0'));
        QCOMPARE(dates.incomingHighestYear, next);
        QCOMPARE(dates.outgoingHighestYear, next);
        QCOMPARE(dates.letterYears, (QStringList{year, next}));
    }
    QVERIFY(!readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))).contains(password));
    // The settings file holds the account hashes, so it must be readable and writable by its owner
    // only.
    QCOMPARE(settingsPermissions(site), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The connection section survived, and preparing the site again keeps the accounts.
    QCOMPARE(ConnectionSettings::parse(admin::siteConnectionString(site)).catalog,
             ConnectionSettings::parse(db.connectionString()).catalog);
    siteFor(db);
    QCOMPARE(accountSetting(site, admin::kBuiltinPasswordHashKey), builtinHash);
}

void TestAdmin::checkReportsWhatIsMissing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");

    // The same table with every name in capitals and no indexes.
    schema::TableDef shouting = *schema::findTable(QStringLiteral("Message"));
    shouting.name = shouting.name.toUpper();
    shouting.indexes.clear();
    for (schema::ColumnDef& column : shouting.columns) column.name = column.name.toUpper();

    for (const QString& engine : test::engines()) {
        // Only the engine name pgsql selects PostgreSQL; every other engine is written for SQLite
        // here.
        const Backend backend = engine == QLatin1String("pgsql") ? Backend::PostgreSQL : Backend::SQLite;
        // The statements use the backend's own quoting, so the names keep their case and the
        // hyphen in computer-name stays part of one identifier.
        const Dialect d(backend);
        QTest::addRow("%s/column", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                               .arg(d.quote("name_varede"), d.quote("sh_bime"))}
            << QStringList{QStringLiteral("table name_varede: column sh_bime is missing")};
        QTest::addRow("%s/column with a hyphen", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                               .arg(d.quote("user2"), d.quote("computer-name"))}
            << QStringList{QStringLiteral("table user2: column computer-name is missing")};
        // Message is dropped first and the masolin column second, yet the expected list names
        // masolin first, so the report follows register order and not the order in which the
        // statements ran.
        QTest::addRow("%s/table and carried column, in register order", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message")),
                           QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                               .arg(d.quote("masolin"), d.quote("r6_6"))}
            << QStringList{QStringLiteral("table masolin: column r6_6 is missing"),
                           QStringLiteral("table Message is missing")};
        // goroh_havale is re-created with its columns in other letter cases; check must still
        // count it as complete on both engines, so column names are matched regardless of case.
        QTest::addRow("%s/columns in another letter case", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("goroh_havale")),
                           QStringLiteral("CREATE TABLE %1 (%2 integer, %3 integer, %4 varchar(200))")
                               .arg(d.quote("goroh_havale"), d.quote("id"), d.quote("COD"), d.quote("Onvan"))}
            << QStringList();
        // Table names differ by engine: on SQLite the upper-case MESSAGE still counts as Message
        // and nothing is reported, while on PostgreSQL check reports the table as missing and
        // explains why.
        if (backend == Backend::PostgreSQL) {
            QTest::addRow("%s/table in another letter case", qPrintable(engine))
                << engine
                << (QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message"))} +
                    schema::createTableStatements(backend, shouting))
                << QStringList{
                       QStringLiteral("table Message is missing (the database has MESSAGE, and PostgreSQL "
                                      "tells quoted names apart by letter case)")};
        } else {
            QTest::addRow("%s/table in another letter case", qPrintable(engine))
                << engine
                << (QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message"))} +
                    schema::createTableStatements(backend, shouting))
                << QStringList();
        }
    }
}

void TestAdmin::checkReportsWhatIsMissing() {
    QFETCH(QString, engine);
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init")}).code, admin::kExitOk);
    {
        // The history's triggers name every column; a register that lost one has lost them too.
        const auto c = db.connect();
        if (!statements.isEmpty())
            for (const QString& statement : history::dropTriggerStatements(db.backend())) c->exec(statement);
        // The statements run in the order of the row, after the history triggers are gone, so a
        // DROP COLUMN is not held back by a trigger that names the column.
        for (const QString& statement : statements) c->exec(statement);
    }

    const ToolRun check = runTool(site, {QStringLiteral("check")});
    // An empty expected list means the altered schema still counts as complete, so check must
    // print the confirmation and succeed.
    if (expected.isEmpty()) {
        QCOMPARE(check.out, QStringLiteral("schema complete\n"));
        QCOMPARE(check.code, admin::kExitOk);
    } else {
        QCOMPARE(lines(check.out), expected);
        QCOMPARE(check.code, admin::kExitFailed);
    }
}

namespace {

// What each account secret of a site opens now: the secret whose hash under [accounts] matches `value`.
bool secretIs(const QString& siteFolder, const QString& name, const QString& value) {
    // The hash key is taken from the registry entry that findSiteSecret returns for the name, then
    // read from the accounts group of the settings file.
    const admin::SiteSecret* secret = admin::findSiteSecret(name);
    QSettings settings(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(admin::kAccountsGroup));
    return security::verifyPassword(settings.value(secret->hashKey).toString(), value);
}

}  // namespace

void TestAdmin::initSecrets_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("secretsFile");  // given with --secrets-file when not empty
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("answers");   // typed at the terminal; a terminal only when not empty
    QTest::addColumn<QStringList>("expected");  // name=value, or name=* for one made at random
    QTest::addColumn<QStringList>("origins");   // what the report says of each, in order

    // A value for each of the four secrets in the environment, reused by rows that check which
    // source wins over it.
    const QStringList allInEnvironment = {
        "DABIRKHANE_ADMIN_PASSWORD=محیط ۱", "DABIRKHANE_GATE_PASSWORD=env-gate",
        "DABIRKHANE_ACCESS_CODE=env-access", "DABIRKHANE_DELETE_CODE=env-delete"};
    QTest::newRow("nothing given: made at random")
        << QStringList() << QByteArray() << QStringList() << QStringList()
        << QStringList{"admin-password=*", "gate-password=*", "access-code=*", "delete-code=*"}
        << QStringList{"made at random", "made at random", "made at random", "made at random"};
    // The file shows the parser's rules: a value keeps its leading and trailing blanks, the CR
    // before an LF is dropped, a line starting with # and an empty line are skipped, and only the
    // first '=' separates name from value, so the gate password keeps its own '='.
    QTest::newRow("all from a secrets file, which beats the environment")
        << QStringList()
        << QStringLiteral(
               "admin-password= blank ends \r\n# gate\ngate-password=در=باز\n\n"
               "access-code=ACCESS-1\ndelete-code=DELETE-1\n")
               .toUtf8()
        << allInEnvironment << QStringList()
        << QStringList{"admin-password= blank ends ", "gate-password=در=باز", "access-code=ACCESS-1",
                       "delete-code=DELETE-1"}
        << QStringList{"from the secrets file", "from the secrets file", "from the secrets file",
                       "from the secrets file"};
    QTest::newRow("all from the environment")
        << QStringList() << QByteArray() << allInEnvironment << QStringList()
        << QStringList{"admin-password=محیط ۱", "gate-password=env-gate", "access-code=env-access",
                       "delete-code=env-delete"}
        << QStringList{"from DABIRKHANE_ADMIN_PASSWORD", "from DABIRKHANE_GATE_PASSWORD",
                       "from DABIRKHANE_ACCESS_CODE", "from DABIRKHANE_DELETE_CODE"};
    // The script types the admin password twice, then the gate password twice but differently, so
    // the gate password is asked again and typed twice alike. Enter for the access code leaves it
    // random, and the delete code is typed twice. The nine answers are used up exactly.
    QTest::newRow("typed, once again after a slip, Enter for a random one")
        << QStringList() << QByteArray() << QStringList()
        << QStringList{"رمز تازه", "رمز تازه", "G-1", "G-2", "G-1", "G-1", "", "TYPED-C", "TYPED-C"}
        << QStringList{"admin-password=رمز تازه", "gate-password=G-1", "access-code=*", "delete-code=TYPED-C"}
        << QStringList{"as typed", "as typed", "made at random", "as typed"};
    // Priority for each secret: the file gives admin-password even though the environment also
    // holds one, the environment gives gate-password, the terminal gives access-code, and Enter
    // leaves delete-code random.
    QTest::newRow("file, then environment, then terminal")
        << QStringList() << QByteArray("admin-password=from file\n")
        << QStringList{"DABIRKHANE_ADMIN_PASSWORD=not this", "DABIRKHANE_GATE_PASSWORD=env-gate"}
        << QStringList{"TYPED-A", "TYPED-A", ""}
        << QStringList{"admin-password=from file", "gate-password=env-gate", "access-code=TYPED-A",
                       "delete-code=*"}
        << QStringList{"from the secrets file", "from DABIRKHANE_GATE_PASSWORD", "as typed",
                       "made at random"};
    // With --demo no source is read: the environment is set and one answer is scripted, yet the
    // published values are kept and the prompt stays unused.
    QTest::newRow("demo site keeps the published ones, asking nobody")
        << QStringList{"--demo"} << QByteArray() << allInEnvironment << QStringList{"never read"}
        << QStringList{"admin-password=" + admin::kDefaultBuiltinPassword,
                       "gate-password=" + admin::kGatePassword, "access-code=" + admin::kAccessCode,
                       "delete-code=" + admin::kSearchCode}
        << QStringList(4, QStringLiteral("the demo site's published value"));
}

// A new site never keeps a published secret: each comes from the secrets file, the environment, the
// terminal or the random source, only its hash is kept, and only a random one is ever printed.
void TestAdmin::initSecrets() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, secretsFile);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, origins);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    if (!secretsFile.isEmpty())
        options << QStringLiteral("--secrets-file")
                << writeSecretsFile(QDir(db.folder()).filePath("secrets"), secretsFile);
    const ScopedEnvironment env(environment);
    ScriptedPrompt prompt(answers);
    const ToolRun init =
        runTool(site, QStringList{QStringLiteral("init")} + options, answers.isEmpty() ? nullptr : &prompt);
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));
    // With --demo the scripted answer is never read, so the unanswered count is checked only for
    // the other rows.
    if (!options.contains(QLatin1String("--demo")))
        QCOMPARE(prompt.unanswered(), 0);
    // Confirmations make up at most half of all questions, so each confirmation follows a first
    // asking of its own.
    QVERIFY(prompt.questions.filter(QStringLiteral("The same again")).size() * 2 <= prompt.questions.size());

    const QMap<QString, QString> random = randomSecretsIn(init.out);
    const QString settings = readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile)));
    QStringList reported;
    // Each expected entry is name=value; section splits only at the first '=', so a value holding
    // '=' stays whole.
    for (int i = 0; i < expected.size(); ++i) {
        const QString name = expected.at(i).section(QLatin1Char('='), 0, 0);
        QString value = expected.at(i).section(QLatin1Char('='), 1);
        if (value == QLatin1String("*")) {
            value = random.value(name);
            // A random secret is twelve characters long and appears exactly once in the output, in
            // the list of random values.
            QCOMPARE(value.size(), 12);
            QCOMPARE(init.out.count(value), 1);  // shown once, and only here
        } else {
            QVERIFY2(!random.contains(name), qPrintable(name));
            // A secret taken from a file, the environment or the terminal is never echoed; only
            // the demo's published values may appear in the output.
            QVERIFY2(!init.out.contains(value) || options.contains(QLatin1String("--demo")),
                     qPrintable(name));
        }
        QVERIFY2(secretIs(site, name, value), qPrintable(name));
        QVERIFY2(!settings.contains(value), qPrintable(name));
        if (!options.contains(QLatin1String("--demo"))) {
            const admin::SiteSecret* secret = admin::findSiteSecret(name);
            // Outside demo, no secret may still open with its published value, even though it was
            // checked against the new one above.
            QVERIFY2(!secretIs(site, name, secret->published), qPrintable(name));
        }
        // Each report line is two spaces, the secret's name, a colon and the origin given by the
        // row.
        reported << QStringLiteral("  %1: %2").arg(name, origins.at(i));
    }
    for (const QString& line : reported)
        QVERIFY2(init.out.contains(line), qPrintable(line + QLatin1Char('\n') + init.out));
    QCOMPARE(settingsPermissions(site), kOwnerReadWrite);
}

void TestAdmin::initSecretsRefused_data() {
    QTest::addColumn<QByteArray>("secretsFile");
    QTest::addColumn<int>("rights");           // of the secrets file
    QTest::addColumn<QStringList>("answers");  // typed at the terminal; a terminal only when not empty
    QTest::addColumn<QString>("message");

    // Owner read and write only, the rights under which a secrets file is accepted; the first two
    // rows add a group read or an other write to it.
    const int owner = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray fine("admin-password=TOP-SECRET-1\n");
    QTest::newRow("file others may read") << fine << int(owner | QFileDevice::ReadGroup) << QStringList()
                                          << "may be read or changed by others than its owner";
    QTest::newRow("file others may change") << fine << int(owner | QFileDevice::WriteOther) << QStringList()
                                            << "may be read or changed by others than its owner";
    QTest::newRow("unknown secret") << QByteArray("admin-password=TOP-SECRET-1\nroot=TOP-SECRET-2\n") << owner
                                    << QStringList() << "line 2: unknown secret \"root\"";
    QTest::newRow("secret given twice")
        << QByteArray("access-code=TOP-SECRET-1\naccess-code=TOP-SECRET-2\n") << owner << QStringList()
        << "line 2: access-code is given a second time";
    QTest::newRow("empty value") << QByteArray("delete-code=\n") << owner << QStringList()
                                 << "delete-code is empty";
    QTest::newRow("line without a value")
        << QByteArray("TOP-SECRET-1\n") << owner << QStringList() << "line 1: no \"name=value\"";
    // The explicit length makes the array end with the NUL byte; without it the constructor would
    // stop before the NUL.
    QTest::newRow("NUL in the file") << QByteArray("admin-password=TOP-SECRET-1\0x\n", 28) << owner
                                     << QStringList() << "holds a NUL byte";
    QTest::newRow("longer than a secrets file is")
        << QByteArray("admin-password=TOP-SECRET-1") + QByteArray(admin::SecretsFile::kLongest, 'x') << owner
        << QStringList() << "is longer than";
    // Each confirmation differs from the first typing; after the third mismatch init gives up
    // instead of asking again.
    QTest::newRow("typed twice differently, three times")
        << QByteArray() << owner << QStringList{"TOP-SECRET-1", "a", "TOP-SECRET-1", "b", "TOP-SECRET-1", "c"}
        << "differed three times";
    // Only one answer is scripted, so reading the confirmation meets the end of input.
    QTest::newRow("input ends before the second typing")
        << QByteArray() << owner << QStringList{"TOP-SECRET-1"} << "The input ended";
}

// A refused secret stops init before the database or the settings file is touched, and no message quotes a
// secret.
void TestAdmin::initSecretsRefused() {
    QFETCH(QByteArray, secretsFile);
    QFETCH(int, rights);
    QFETCH(QStringList, answers);
    QFETCH(QString, message);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    QStringList arguments{QStringLiteral("init")};
    if (!secretsFile.isEmpty())
        arguments << QStringLiteral("--secrets-file")
                  << writeSecretsFile(QDir(db.folder()).filePath("secrets"), secretsFile,
                                      QFileDevice::Permissions(rights));
    ScriptedPrompt prompt(answers);
    const ToolRun init = runTool(site, arguments, answers.isEmpty() ? nullptr : &prompt);
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY2(init.err.contains(message), qPrintable(init.err));
    // Every refused value carries the same marker text, and it must appear in neither output
    // stream.
    QVERIFY2(
        !init.err.contains(QLatin1String("TOP-SECRET")) && !init.out.contains(QLatin1String("TOP-SECRET")),
        qPrintable(init.err));
    // No register table exists and no account hash was written, so the refusal came before both
    // the database and the settings file were touched.
    QCOMPARE(schema::existingRegisterTables(*db.connect()), QStringList());
    QVERIFY(accountSetting(site, admin::kBuiltinPasswordHashKey).isEmpty());
}

void TestAdmin::setSecret_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("secretsFile");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("value");  // * for one made at random

    // Four rows for each account secret: from a secrets file, from the environment variable named
    // by the secret's environment field, typed twice at the terminal, and made at random with
    // --random.
    for (const admin::SiteSecret& secret : admin::accountSecrets()) {
        const QByteArray name = secret.name.toUtf8();
        QTest::addRow("%s from a secrets file", name.constData())
            << secret.name << QStringList() << QByteArray(name + "=تازه از پرونده\n") << QStringList()
            << QStringList() << "تازه از پرونده";
        QTest::addRow("%s from the environment", name.constData())
            << secret.name << QStringList() << QByteArray() << QStringList{secret.environment + "=env value"}
            << QStringList() << "env value";
        QTest::addRow("%s typed", name.constData())
            << secret.name << QStringList() << QByteArray() << QStringList()
            << QStringList{"TYPED-1", "TYPED-1"} << "TYPED-1";
        QTest::addRow("%s at random", name.constData())
            << secret.name << QStringList{"--random"} << QByteArray() << QStringList() << QStringList()
            << "*";
    }
    // database-password is not among the account secrets, so it gets its own rows: from a file and
    // typed.
    QTest::newRow("database-password from a secrets file")
        << "database-password" << QStringList() << QByteArray("database-password=new pass\n") << QStringList()
        << QStringList() << "new pass";
    QTest::newRow("database-password typed")
        << "database-password" << QStringList() << QByteArray() << QStringList()
        << QStringList{"TYPED-2", "TYPED-2"} << "TYPED-2";
}

// set-secret changes the one secret named and nothing else: an account secret's hash, or the login's password
// under [office] and under [contracts] where that shares the register's login.
void TestAdmin::setSecret() {
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, secretsFile);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, answers);
    QFETCH(QString, value);

    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("office"));
    admin::SiteOptions siteOptions;
    siteOptions.backend = Backend::PostgreSQL;
    siteOptions.password = QStringLiteral("old pass");
    // The site is prepared for PostgreSQL with a known database password, so the test can tell
    // whether set-secret changed it.
    admin::prepareSite(site, siteOptions);
    QMap<QString, QString> before;
    // Each account secret gets a distinct known value first, so the loop after the run can show
    // that only the named one changed.
    for (const admin::SiteSecret& secret : admin::accountSecrets())
        before.insert(secret.name, secret.name + QStringLiteral(" before"));
    admin::writeAccountSettings(site, before);
    // The contracts section uses the same user and password as the office connection, which makes
    // it follow a database-password change as well.
    const site::ContractsConnection contracts{QLatin1String(kPostgreSqlProvider), QStringLiteral("localhost"),
                                              QStringLiteral("dabirkhane_gharardadha"), siteOptions.user,
                                              siteOptions.password};
    site::writeContractsConnection(site, contracts);

    if (!secretsFile.isEmpty())
        options << QStringLiteral("--secrets-file") << writeSecretsFile(dir.filePath("secrets"), secretsFile);
    const ScopedEnvironment env(environment);
    ScriptedPrompt prompt(answers);
    const ToolRun run = runTool(site, QStringList{QStringLiteral("set-secret"), name} + options, &prompt);
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));
    QCOMPARE(prompt.unanswered(), 0);
    // A '*' row reads the new value from the printed random secrets; any other value must not
    // appear in the output at all.
    if (value == QLatin1String("*")) {
        value = randomSecretsIn(run.out).value(name);
        QCOMPARE(value.size(), 12);
    } else {
        QVERIFY2(!run.out.contains(value), qPrintable(run.out));
    }

    // Each account secret except the named one still opens with its value from before the run.
    for (const admin::SiteSecret& secret : admin::accountSecrets())
        QVERIFY2(secretIs(site, secret.name, secret.name == name ? value : before.value(secret.name)),
                 qPrintable(secret.name));
    // Both the office connection's password and the contracts password follow database-password;
    // for any other name both keep the old password.
    const bool database = name == QLatin1String("database-password");
    QCOMPARE(site::readConnectionPrefix(site, site::SiteKind::Office).password,
             database ? value : siteOptions.password);
    QCOMPARE(site::readContractsConnection(site).password, database ? value : siteOptions.password);
    QCOMPARE(settingsPermissions(site), kOwnerReadWrite);
}

void TestAdmin::setSecretRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("answers");  // a terminal only when not empty
    QTest::addColumn<bool>("site");            // run in a site folder
    QTest::addColumn<QString>("message");

    // No file, no variable and no terminal: there is nothing to take the value from.
    QTest::newRow("no value anywhere") << QStringList{"set-secret", "access-code"} << QStringList() << true
                                       << "No new access-code was given";
    // An empty answer at the terminal gives no value for set-secret, which is refused; in init the
    // same Enter made a random one.
    QTest::newRow("Enter at the terminal") << QStringList{"set-secret", "access-code"} << QStringList{""}
                                           << true << "No new access-code was given";
    // The secrets file written below holds only delete-code, so it does not supply access-code.
    QTest::newRow("file without the secret")
        << QStringList{"set-secret", "access-code", "--secrets-file", "secrets"} << QStringList() << true
        << "No new access-code was given";
    // Without a prepared site the settings file cannot be opened, even though --random needs no
    // other input.
    QTest::newRow("no site here") << QStringList{"set-secret", "access-code", "--random"} << QStringList()
                                  << false << "Cannot open file";
    // ';' separates fields of a connection string, so a database password holding it is refused,
    // and the message quotes the character.
    QTest::newRow("separator in the database password")
        << QStringList{"set-secret", "database-password"} << QStringList{"a;b", "a;b"} << true << "\";\"";
}

void TestAdmin::setSecretRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, answers);
    QFETCH(bool, site);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // Only rows that need a site get one; the secrets file is written for every row, but only the
    // row that names it reads it.
    if (site)
        admin::prepareSite(dir.path(), admin::SiteOptions());
    writeSecretsFile(dir.filePath("secrets"), "delete-code=x\n");
    // A copy of the settings file, or "<missing>" when there is no site, to show afterwards that
    // the refusal wrote nothing.
    const QString settingsBefore = readFile(QDir(dir.path()).filePath(QLatin1String(site::kSettingsFile)));
    ScriptedPrompt prompt(answers);
    const ToolRun run = runTool(dir.path(), arguments, answers.isEmpty() ? nullptr : &prompt);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QLatin1String(site::kSettingsFile))), settingsBefore);
}

void TestAdmin::initRefusesRegisterTables_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("tables");  // made beforehand; empty: a whole register made by init --demo
    QTest::addColumn<QString>("message");

    for (const QString& engine : test::engines()) {
        // An empty table list means a whole register made by init --demo, so the message must list
        // all fourteen register tables in register order.
        QTest::addRow("%s/second init", qPrintable(engine))
            << engine << QStringList()
            << QStringLiteral(
                   "the database already holds the tables: name_varede, goroh_havale, list_vahed, "
                   "vahed_girande, masolin, pic_list, pic_matn, user_pas, user2, Message, tankha_varizi, "
                   "hesab_shahrstan, etelaat_esterdadi, daryaft_pardakht");
        // A single register table made beforehand is enough to refuse init.
        QTest::addRow("%s/one list", qPrintable(engine))
            << engine << QStringList{QStringLiteral("list_vahed")}
            << QStringLiteral("the database already holds the tables: list_vahed");
    }
}

void TestAdmin::initRefusesRegisterTables() {
    QFETCH(QString, engine);
    QFETCH(QStringList, tables);
    QFETCH(QString, message);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    const auto c = db.connect();
    if (tables.isEmpty()) {
        QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    } else {
        // Each listed table is created from its schema definition, with the statements for the
        // connection's backend.
        for (const QString& table : tables) {
            for (const QString& statement :
                 schema::createTableStatements(c->settings().backend, *schema::findTable(table)))
                c->exec(statement);
        }
    }
    const QStringList tablesBefore = schema::existingRegisterTables(*c);
    // Letters are counted only for the whole register; the single-list row has no name_varede
    // table to count.
    const int lettersBefore = tables.isEmpty() ? rowCount(*c, QStringLiteral("name_varede")) : 0;
    const QString settingsBefore = readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile)));

    const ToolRun again = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QCOMPARE(again.code, admin::kExitFailed);
    // The refusal is one line on the error stream, prefixed with the tool's name, and nothing goes
    // to standard output.
    QCOMPARE(again.err, QStringLiteral("dabirkhane-admin: ") + message + QLatin1Char('\n'));
    QCOMPARE(again.out, QString());

    // Nothing added to the database, nothing changed in the accounts.
    QCOMPARE(schema::existingRegisterTables(*c), tablesBefore);
    if (tables.isEmpty())
        QCOMPARE(rowCount(*c, QStringLiteral("name_varede")), lettersBefore);
    QCOMPARE(readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))), settingsBefore);
}

void TestAdmin::initRefusesBadInput_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // Fifty-one copies of a non-ASCII character, one over the limit of fifty, so the limit must be
    // counted in characters and not in UTF-8 bytes.
    QTest::newRow("organisation line too long")
        << QStringList{"--org-line1", QString(51, QChar(0x0628))} << "is longer than 50 characters";
    QTest::newRow("second line too long")
        << QStringList{"--org-line2", QString(51, QLatin1Char('x'))} << "is longer than 50 characters";
    QTest::newRow("logo file missing") << QStringList{"--logo", "no-such-logo.png"} << "Cannot open file";
}

void TestAdmin::initRefusesBadInput() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    const ToolRun init = runTool(site, QStringList{QStringLiteral("init")} + options);
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY2(init.err.contains(message), qPrintable(init.err));
    // No register table and no account hash: bad input is refused before the database or the
    // settings file is touched.
    QCOMPARE(schema::existingRegisterTables(*db.connect()), QStringList());
    QVERIFY(accountSetting(site, admin::kBuiltinPasswordHashKey).isEmpty());
}

void TestAdmin::initRollsBackOnFailure_data() {
    test::addEngineRows();
}

void TestAdmin::initRollsBackOnFailure() {
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    {
        // An unrelated table that already took the name of one of the register's indexes: the catalog fails
        // half-way, after name_varede has been created.
        const auto c = db.connect();
        c->exec(QStringLiteral("CREATE TABLE %1 (%2 integer)").arg(c->q("other"), c->q("x")));
        c->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                    .arg(c->q("name_varede_noe_name_id_idx"), c->q("other"), c->q("x")));
    }
    // With --demo the run would also leave letters, pictures and site sections behind if they were
    // not undone.
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY(init.err.startsWith(QLatin1String("dabirkhane-admin: ")));
    QVERIFY(init.err.size() > 20);

    const auto c = db.connect();
    // All register tables are gone, including name_varede, which was created before the failure.
    QCOMPARE(schema::existingRegisterTables(*c), QStringList());
    // The unrelated table survives and stays empty, so the rollback removed only what init made.
    QCOMPARE(rowCount(*c, QStringLiteral("other")), 0);
    // The settings file may be absent, or present without an account hash; either way no account
    // was written.
    QVERIFY(!QFile::exists(QDir(site).filePath(QLatin1String(site::kSettingsFile))) ||
            accountSetting(site, admin::kBuiltinPasswordHashKey).isEmpty());
    // No demo picture was written into the site's picture folder.
    QVERIFY(!QFile::exists(QDir(site).filePath(QStringLiteral("data/Image/1.jpg"))));

    // The contracts catalog made for the run went with it, and no section names it.
    if (engine == QLatin1String("sqlite")) {
        QVERIFY(!QFile::exists(QDir(db.folder()).filePath(admin::kContractsFileName)));
    } else {
        const QString contracts = c->settings().catalog + admin::kContractsCatalogSuffix;
        QVERIFY(!c->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {contracts}).next());
    }
    QCOMPARE(site::readContractsConnection(site), site::ContractsConnection());
    QCOMPARE(site::readFinanceSiteTexts(site), site::FinanceSiteTexts());
}

void TestAdmin::initCreatesDatabase_data() {
    test::addEngineRows();
}

void TestAdmin::initCreatesDatabase() {
    QFETCH(QString, engine);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("office"));
    admin::SiteOptions options;
    CatalogDropper dropper;
    if (engine == QLatin1String("sqlite")) {
        options.backend = Backend::SQLite;  // the default, relative file name
    } else {
        // The server's test database only lends its connection settings; init is pointed at a new
        // catalog named after the process id, so each run picks a name of its own.
        test::TestDatabase server(engine, false);
        const ConnectionSettings s = ConnectionSettings::parse(server.connectionString());
        options.backend = s.backend;
        options.server = s.dataSource;
        options.user = s.user;
        options.password = s.password;
        options.catalog = QStringLiteral("dabir_admin_new_%1").arg(QCoreApplication::applicationPid());
        // The dropper removes the new catalog and its contracts companion when the slot returns,
        // whether it passes or fails.
        dropper.settings = s;
        dropper.settings.catalog = options.catalog;
    }
    admin::prepareSite(site, options);

    const ToolRun init = runTool(site, {QStringLiteral("init")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));
    // init says in its output that it made the database, since the catalog did not exist before.
    QVERIFY2(init.out.contains(QLatin1String("in a new database")), qPrintable(init.out));
    if (engine == QLatin1String("sqlite"))
        QVERIFY(QFileInfo(QDir(site).filePath(QStringLiteral("dabirkhane.db"))).size() > 0);
    QCOMPARE(runTool(site, {QStringLiteral("check")}).code, admin::kExitOk);
    if (engine == QLatin1String("sqlite"))
        QVERIFY(QFileInfo(QDir(site).filePath(admin::kContractsFileName)).size() > 0);
    {
        // The contracts catalog that the site names is reachable and holds the contracts table,
        // still empty because --demo was not given.
        const auto contracts = Connection::open(site::contractsConnectionString(site));
        QCOMPARE(rowCount(*contracts, QStringLiteral("gharardadha")), 0);
    }

    // The second time the database exists, and holds the register.
    const ToolRun again = runTool(site, {QStringLiteral("init")});
    QCOMPARE(again.code, admin::kExitFailed);
    QVERIFY(again.err.contains(QLatin1String("already holds the tables")));
}

void TestAdmin::sqliteFilesOwnerOnly_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("registerThere");  // an empty register file made beforehand, readable by all
    // Masks 0, 022 and 0277 cover one that grants everything, the common one, and one that even
    // takes the owner's write; in all three the files must end as owner read and write.
    QTest::newRow("umask that leaves everything open") << 0 << false;
    QTest::newRow("usual umask") << 022 << false;
    QTest::newRow("umask that takes the owner's writing too") << 0277 << false;
    // A register file that already exists and is readable by group and others must be narrowed
    // too, not only files that init creates.
    QTest::newRow("register file made beforehand") << 022 << true;
}

// The register and the contracts catalog hold every letter and the users' password hashes: init leaves them
// readable by their owner only, and a backup's part file is owner-only while the engine writes it.
void TestAdmin::sqliteFilesOwnerOnly() {
    QFETCH(int, mask);
    QFETCH(bool, registerThere);

    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("office"));
    admin::prepareSite(site, admin::SiteOptions());
    const QString registerFile = QDir(site).filePath(QStringLiteral("dabirkhane.db"));
    if (registerThere) {
        QFile made(registerFile);
        QVERIFY(made.open(QIODevice::WriteOnly));
        QVERIFY(made.setPermissions(kOwnerReadWrite | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    {
        // The mask covers init and the backup copy; the final checks run after it has been
        // restored.
        const Umask umask{mode_t(mask)};
        const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));

        const auto live = Connection::open(admin::siteConnectionString(site));
        const QString part = dir.filePath(QStringLiteral("copy.part"));
        {
            // OwnerOnlyFiles is in scope only while the copy is made, and the check after it shows
            // the part file keeps owner-only rights.
            const admin::OwnerOnlyFiles ownerOnly;
            admin::copySqliteDatabaseTo(*live, part);
        }
        QCOMPARE(filePermissions(part), kOwnerReadWrite);
    }
    QCOMPARE(filePermissions(registerFile), kOwnerReadWrite);
    QCOMPARE(filePermissions(QDir(site).filePath(admin::kContractsFileName)), kOwnerReadWrite);
    QCOMPARE(settingsPermissions(site), kOwnerReadWrite);
}

void TestAdmin::demoData_data() {
    test::addEngineRows();
}

void TestAdmin::demoData() {
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));

    const auto c = db.connect();
    // Wraps c->q for C-string names, so the statements below stay short.
    const auto q = [&](const char* name) { return c->q(QLatin1String(name)); };
    // Each code list holds 10 to 20 rows, and their cod values are all distinct.
    for (const char* list : {"goroh_havale", "list_vahed", "vahed_girande"}) {
        const int n = rowCount(*c, QLatin1String(list));
        QVERIFY2(n >= 10 && n <= 20, list);
        QCOMPARE(
            scalar(*c, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(q("cod"), q(list))).toInt(),
            n);
    }

    // Indicator numbers 1..N, one counter for both kinds, and the counter at N.
    const int letters = rowCount(*c, QStringLiteral("name_varede"));
    QVERIFY(letters >= 20);
    // The counter equals the letter count, and indicator numbers run from 1 to N without gaps or
    // repeats: minimum 1, maximum N, and N distinct values over N rows. With 25 letters that means
    // exactly 1 through 25.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT %1 FROM %2").arg(q("total"), q("masolin"))).toInt(), letters);
    QCOMPARE(
        scalar(*c, QStringLiteral("SELECT MIN(%1) FROM %2").arg(q("shomare_andikator"), q("name_varede")))
            .toInt(),
        1);
    QCOMPARE(
        scalar(*c, QStringLiteral("SELECT MAX(%1) FROM %2").arg(q("shomare_andikator"), q("name_varede")))
            .toInt(),
        letters);
    QCOMPARE(
        scalar(
            *c,
            QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(q("shomare_andikator"), q("name_varede")))
            .toInt(),
        letters);
    // Both kinds 1 and 2 appear in noe_name, so one counter served letters of both kinds.
    for (int kind : {1, 2}) {
        const int n = scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                     .arg(q("name_varede"), q("noe_name"))
                                     .arg(kind))
                          .toInt();
        QVERIFY2(n > 0, qPrintable(QString::number(kind)));
    }

    // Every copied title is the title of the code it stands beside.
    const struct {
        const char* list;
        const char* code;
        const char* title;
    } copies[] = {
        {"list_vahed", "cod_vahed", "onvan_vahed"},
        {"list_vahed", "cod_girande", "onvan_girande"},
        {"goroh_havale", "cod_goroh", "onvan_goroh"},
    };
    for (const auto& copy : copies) {
        // The join counts letters whose code and title pair matches a row of the list; it must
        // equal the letter count, so each letter's pair exists in the list.
        const int matching =
            scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 n JOIN %2 r ON r.%3 = n.%4 AND r.%5 = n.%6")
                           .arg(q("name_varede"), q(copy.list), q("cod"), q(copy.code), q("onvan"),
                                q(copy.title)))
                .toInt();
        QVERIFY2(matching == letters, copy.code);
    }

    // Dates of the working year, none after today's work date; a letter is not registered before it was
    // written.
    const QString year = admin::workingYearOf(QDate::currentDate());
    const QString workDate = admin::solarDateText(year, QDate::currentDate());
    QSqlQuery rows = c->exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                 .arg(q("tarikh_name"), q("date_sabt"), q("sal"), q("time_sabt"),
                                      q("user_sabt"), q("name_varede")));
    int seen = 0;
    while (rows.next()) {
        ++seen;
        const QString written = rows.value(0).toString();
        const QString registered = rows.value(1).toString();
        // Dates are eight characters, yy/mm/dd, so string comparison orders them: written before
        // or on registered, and registered before or on the work date.
        QCOMPARE(written.size(), 8);
        QCOMPARE(registered.size(), 8);
        QVERIFY(written.startsWith(year + QLatin1Char('/')));
        QVERIFY(written <= registered);
        QVERIFY2(registered <= workDate, qPrintable(registered));
        QCOMPARE(rows.value(2).toString(), year);
        // time_sabt keeps only a time of day, so its date part must be the fixed base day that
        // time columns use.
        QCOMPARE(rows.value(3).toDateTime().date(), QDate(1899, 12, 30));
        QVERIFY(!rows.value(4).toString().isEmpty());
    }
    QCOMPARE(seen, letters);

    // The sample user signs in with the password the tool printed, kept only as a hash.
    QSqlQuery user = c->exec(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
            .arg(q("user name"), q("password"), q("insert"), q("read"), q("delet"), q("all"), q("user_pas")));
    QVERIFY(user.next());
    QVERIFY(init.out.contains(
        QStringLiteral("demo user \"%1\" with password \"1234\"").arg(user.value(0).toString())));
    QVERIFY(security::verifyPassword(user.value(1).toString(), QStringLiteral("1234")));
    // Columns 2 to 5 are the insert, read, delet and all rights, each stored as the word true or
    // false.
    for (int right = 2; right <= 5; ++right)
        QVERIFY(QStringList({QStringLiteral("true"), QStringLiteral("false")})
                    .contains(user.value(right).toString()));
    // The demo has exactly one user.
    QVERIFY(!user.next());

    // Background pictures and the files that name their folder.
    for (int n = 1; n <= 8; ++n) {
        // Eight background pictures, each 1024 by 768, named 1.jpg to 8.jpg.
        const QImage picture(QDir(site).filePath(QStringLiteral("data/Image/%1.jpg").arg(n)));
        QCOMPARE(picture.size(), QSize(1024, 768));
    }
    // Both text files hold the picture folder's relative path, with no line break after it.
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("image.txt"))), QStringLiteral("data/Image/"));
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("data/image.txt"))), QStringLiteral("data/Image/"));
}

void TestAdmin::solarDates_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("workDate");

    // Each row gives the calendar day, the two-digit solar year and the yy/mm/dd work date for
    // that day.
    QTest::newRow("first day of 1403") << QDate(2024, 3, 20) << "03"
                                       << "03/01/01";
    // The last day of a leap solar year is day 30 of month 12, which a calendar with a fixed
    // 29-day last month would get wrong.
    QTest::newRow("leap day ending 1403") << QDate(2025, 3, 20) << "03"
                                          << "03/12/30";
    QTest::newRow("autumn 1405") << QDate(2026, 12, 12) << "05"
                                 << "05/09/21";
    // A year ending in 00 keeps both zeros rather than shortening to one digit.
    QTest::newRow("year 1400") << QDate(2021, 6, 1) << "00"
                               << "00/03/11";
}

void TestAdmin::solarDates() {
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(QString, workDate);

    QCOMPARE(admin::workingYearOf(today), year);
    QCOMPARE(admin::solarDateText(year, today), workDate);

    // Sample letters on any day of the year stay between its first day and the work date.
    test::TestDatabase db(QStringLiteral("sqlite"), false);
    // initDatabase is called directly with a fixed today instead of the clock, so the expected
    // work date is known.
    admin::InitOptions options;
    options.demo = true;
    options.today = today;
    const admin::InitReport report = admin::initDatabase(db.connectionString(), options);
    QCOMPARE(report.workDate, workDate);
    const auto c = db.connect();
    QSqlQuery rows = c->exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                 .arg(c->q("tarikh_name"), c->q("date_sabt"), c->q("name_varede")));
    int seen = 0;
    while (rows.next()) {
        ++seen;
        for (int i = 0; i < 2; ++i) {
            const QString date = rows.value(i).toString();
            // Both the written and the registered date lie between year/01/01 and the work date;
            // on the year's first day the two bounds meet, so every letter carries that one date.
            QVERIFY2(date >= year + QStringLiteral("/01/01") && date <= workDate, qPrintable(date));
        }
    }
    QCOMPARE(seen, report.letters);
}

void TestAdmin::siteOrServerWrong_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("marker");   // empty: no id.txt
    QTest::addColumn<QString>("server");   // empty: no configuration beyond the marker
    QTest::addColumn<QString>("message");  // part of the error text

    // Each failure is checked for both init and check.
    for (const QString& command : {QStringLiteral("init"), QStringLiteral("check")}) {
        QTest::addRow("%s/no marker file", qPrintable(command)) << command << ""
                                                                << ""
                                                                << "Cannot open file";
        // The marker must match exactly; a trailing line break is not trimmed away.
        QTest::addRow("%s/marker with a line break", qPrintable(command)) << command << "darai\n"
                                                                          << ""
                                                                          << "holds no known site marker";
        QTest::addRow("%s/no settings file", qPrintable(command)) << command << "darai"
                                                                  << ""
                                                                  << "Cannot open file";
        // A socket path that does not exist with port 1; the PostgreSQL client names the socket
        // file it tried, which ends in .s.PGSQL.1.
        QTest::addRow("%s/server unreachable", qPrintable(command)) << command << "darai"
                                                                    << "/nonexistent-dabir-socket:1"
                                                                    << ".s.PGSQL.1";
    }
}

void TestAdmin::siteOrServerWrong() {
    QFETCH(QString, command);
    QFETCH(QString, marker);
    QFETCH(QString, server);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // A server means a prepared PostgreSQL site; the marker is written after preparation, so the
    // row's marker is the one in place.
    if (!server.isEmpty()) {
        admin::SiteOptions options;
        options.backend = Backend::PostgreSQL;
        options.server = server;
        admin::prepareSite(dir.path(), options);
    }
    if (!marker.isEmpty())
        admin::writeTextFile(dir.path(), QStringLiteral("id.txt"), marker);

    const ToolRun run = runTool(dir.path(), {command});
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.startsWith(QLatin1String("dabirkhane-admin: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // No picture folder was made, so the command failed before writing anything into the site.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data/Image"))));
}

void TestAdmin::checkGivesUpOnSilentServer_data() {
    QTest::addColumn<int>("backend");
    QTest::newRow("postgresql") << int(Backend::PostgreSQL);
    QTest::newRow("sql server") << int(Backend::SqlServer);
}

// A server that takes the connection and never answers: check fails after the site's connect timeout.
void TestAdmin::checkGivesUpOnSilentServer() {
    QFETCH(int, backend);

    test::SilentServer server;
    QVERIFY(server.listening());
    QTemporaryDir dir;
    admin::SiteOptions options;
    options.backend = Backend(backend);
    options.server = QStringLiteral("127.0.0.1") +
                     (options.backend == Backend::SqlServer ? QLatin1Char(',') : QLatin1Char(':')) +
                     QString::number(server.port());
    admin::prepareSite(dir.path(), options);
    {
        // The connect timeout in the office group is set to 2, and the scope ends the QSettings
        // object so the value is written before the tool reads the file.
        QSettings settings(QDir(dir.path()).filePath(QLatin1String(site::kSettingsFile)),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(site::kOfficeGroup),
                                                      QLatin1String(site::kConnectTimeoutKey)),
                          2);
    }

    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runTool(dir.path(), {QStringLiteral("check")});
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.startsWith(QLatin1String("dabirkhane-admin: ")), qPrintable(run.err));
    // Under six seconds leaves room above the timeout while still failing a client that waits on
    // the silent server.
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
}

void TestAdmin::prepareSite_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("serverFile");
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("secretsFile");  // given with --secrets-file when not empty
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("answers");  // typed at the terminal

    // Default SQLite site: the connection string names a relative file with the default user,
    // catalog and password.
    QTest::newRow("sqlite defaults")
        << QStringList{"--engine", "sqlite"} << "darai"
        << "Server Name.txt"
        << "Provider=Dabir.SQLite;Password=587916;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=dabirkhane.db"
        << "" << QByteArray() << QStringList() << QStringList();
    // The secrets file gives the database password even though the environment also holds one, and
    // the file's comment line is skipped.
    QTest::newRow("postgresql with its own login from a secrets file")
        << QStringList{"--engine", "pgsql", "--server",  "db.office.lan:5433",
                       "--user",   "dabir", "--catalog", "office1"}
        << "darai"
        << "Server Name.txt"
        << "Provider=Dabir.PostgreSQL;Password=s3cret;Persist Security Info=True;User ID=dabir;"
           "Initial Catalog=office1;Data Source=db.office.lan:5433"
        << "" << QByteArray("# the register's login\ndatabase-password=s3cret\n")
        << QStringList{"DABIRKHANE_DATABASE_PASSWORD=from the environment"} << QStringList();
    QTest::newRow("postgresql password from the environment")
        << QStringList{"--engine", "pgsql"} << "darai"
        << "Server Name.txt"
        << "Provider=Dabir.PostgreSQL;Password=env pass;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=localhost"
        << "" << QByteArray() << QStringList{"DABIRKHANE_DATABASE_PASSWORD=env pass"} << QStringList();
    QTest::newRow("postgresql password typed")
        << QStringList{"--engine", "pgsql"} << "darai"
        << "Server Name.txt"
        << "Provider=Dabir.PostgreSQL;Password=typed;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=localhost"
        << "" << QByteArray() << QStringList() << QStringList{"typed", "typed"};
    // One empty answer: the SqlServer site is asked for the password, and Enter keeps the default
    // one that the connection string shows.
    QTest::newRow("sql server office, as the program always connected")
        << QStringList{"--engine", "sqlserver", "--server", "SRV01\\SQL2008", "--title", "ذیحسابی نمونه"}
        << "darai"
        << "Server Name.txt"
        << "Provider=SQLOLEDB.1;Password=587916;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=SRV01\\SQL2008"
        << "ذیحسابی نمونه" << QByteArray() << QStringList() << QStringList{""};
    // --development writes the marker develop and puts the server-name file under data/;
    // integrated security replaces the password in the connection string.
    QTest::newRow("sql server development machine")
        << QStringList{"--engine", "sqlserver", "--development", "--integrated-security",
                       "--user",   "sa",        "--server",      "DEVBOX"}
        << "develop"
        << "data/Server Name.txt"
        << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;"
           "Initial Catalog=dabirkhane;Data Source=DEVBOX"
        << "" << QByteArray() << QStringList() << QStringList();
}

void TestAdmin::prepareSite() {
    QFETCH(QStringList, options);
    QFETCH(QString, marker);
    QFETCH(QString, serverFile);
    QFETCH(QString, connectionString);
    QFETCH(QString, title);
    QFETCH(QByteArray, secretsFile);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, answers);

    QTemporaryDir dir;
    // Only the file name is passed; the tool runs in dir, where the file was written, so the
    // relative name resolves there.
    if (!secretsFile.isEmpty())
        options << QStringLiteral("--secrets-file")
                << QFileInfo(writeSecretsFile(dir.filePath("secrets"), secretsFile)).fileName();
    const ScopedEnvironment env(environment);
    // Asked only where the engine uses a password, and only when no file or variable gives it.
    ScriptedPrompt prompt(answers);
    const ToolRun run = runTool(
        dir.path(), QStringList{QStringLiteral("prepare-site"), QStringLiteral("office")} + options, &prompt);
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));
    QCOMPARE(prompt.unanswered(), 0);
    // The number of questions equals the scripted answers, so rows without answers show that
    // nothing was asked.
    QCOMPARE(prompt.questions.size(), answers.size());
    // The database password from the secrets file never reaches standard output.
    QVERIFY(!run.out.contains(QLatin1String("s3cret")));
    const QString site = dir.filePath(QStringLiteral("office"));

    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("id.txt"))), marker);
    QVERIFY(QFile::exists(QDir(site).filePath(serverFile)));
    const site::StartupConfig config = site::readStartupConfig(site);
    QCOMPARE(config.connectionString, connectionString);
    if (!title.isEmpty())
        QCOMPARE(config.title, title);
    // Both the picture list file that the startup configuration names and data/image.txt hold the
    // picture folder.
    QCOMPARE(readFile(QDir(site).filePath(config.pictureListFile)), admin::kPictureFolder);
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("data/image.txt"))), admin::kPictureFolder);
    QCOMPARE(settingsPermissions(site), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestAdmin::prepareSiteRefuses_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("separator in a password") << QStringList{"--engine", "pgsql"} << "\";\"";
    QTest::newRow("separator in the server")
        << QStringList{"--engine", "pgsql", "--server", "h;Provider=x"} << "\";\"";
    QTest::newRow("no catalog for a server engine")
        << QStringList{"--engine", "pgsql", "--catalog", ""} << "catalog";
}

void TestAdmin::prepareSiteRefuses() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // Every row runs with a database password that holds ';'. The first row fails on that alone,
    // and the others may fail on their own option or on it, so each message is matched only in
    // part.
    const ScopedEnvironment password({QStringLiteral("DABIRKHANE_DATABASE_PASSWORD=a;b")});
    const ToolRun run =
        runTool(dir.path(), QStringList{QStringLiteral("prepare-site"), QStringLiteral("office")} + options);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The site folder is not even created when the options are refused.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("office"))));
}

void TestAdmin::prepareSiteOverASite_data() {
    QTest::addColumn<QString>("file");  // the one file of a site that the folder holds

    // An empty name means a whole site prepared by the tool and given account secrets; the other
    // rows hold a single site file with dummy content.
    QTest::newRow("a prepared site") << "";
    QTest::newRow("only the marker") << "id.txt";
    QTest::newRow("only the server-name file") << "Server Name.txt";
    QTest::newRow("only the settings file") << "data/site.ini";
}

void TestAdmin::prepareSiteOverASite() {
    QFETCH(QString, file);

    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("office"));
    const QStringList sqlite{QStringLiteral("prepare-site"), QStringLiteral("office"),
                             QStringLiteral("--engine"), QStringLiteral("sqlite")};
    if (file.isEmpty()) {
        QCOMPARE(runTool(dir.path(), sqlite).code, admin::kExitOk);
        QMap<QString, QString> secrets;
        for (const admin::SiteSecret& secret : admin::accountSecrets())
            secrets.insert(secret.name, secret.name + QStringLiteral(" of this site"));
        admin::writeAccountSettings(site, secrets);
    } else {
        admin::writeTextFile(site, file, QStringLiteral("x"));
    }
    // A map of each file in the site folder to its bytes, so any write, added file or removed file
    // breaks the comparison after the refusal.
    const QMap<QString, QByteArray> before = test::folderFiles(site);

    // Another engine and catalog over the site: refused, every file as it was.
    const QStringList postgres{QStringLiteral("prepare-site"), QStringLiteral("office"),
                               QStringLiteral("--engine"),     QStringLiteral("pgsql"),
                               QStringLiteral("--server"),     QStringLiteral("db-host"),
                               QStringLiteral("--catalog"),    QStringLiteral("other")};
    const ToolRun refused = runTool(dir.path(), postgres);
    QCOMPARE(refused.code, admin::kExitFailed);
    QVERIFY2(refused.err.contains(QStringLiteral("is a prepared site already (it holds ")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QLatin1String("prepare-site --replace")), qPrintable(refused.err));
    QCOMPARE(test::folderFiles(site), before);
    // Replacement is tried only over a whole site; the single-file rows stop after the refusal.
    if (!file.isEmpty())
        return;

    // Asked to replace it: the connection changes, the accounts stay.
    const QString accounts = accountSetting(site, admin::kBuiltinPasswordHashKey);
    const ToolRun replaced = runTool(dir.path(), postgres + QStringList{QStringLiteral("--replace")});
    QVERIFY2(replaced.code == admin::kExitOk, qPrintable(replaced.err));
    QCOMPARE(ConnectionSettings::parse(site::readStartupConfig(site).connectionString).backend,
             Backend::PostgreSQL);
    QCOMPARE(accountSetting(site, admin::kBuiltinPasswordHashKey), accounts);
    // A non-empty hash keeps the comparison above from passing trivially on two empty values.
    QVERIFY(!accounts.isEmpty());
}

void TestAdmin::damagedRegisterIsReported_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("damage");

    // Three kinds of damage for each of six commands give eighteen rows.
    const QList<std::pair<const char*, test::FileDamage>> damages{
        {"no database at all", test::FileDamage::Garbage},
        {"truncated", test::FileDamage::Truncated},
        {"a page overwritten", test::FileDamage::FlippedBytes}};
    for (const char* command :
         {"check", "upgrade", "import from it", "import into it", "backup", "restore"}) {
        for (const auto& [name, damage] : damages)
            QTest::addRow("%s, %s", command, name) << QString::fromLatin1(command) << int(damage);
    }
}

void TestAdmin::damagedRegisterIsReported() {
    QFETCH(QString, command);
    QFETCH(int, damage);

    // Two demo sites: the one to damage, and another for the import rows. A backup of the first is
    // taken while it is still good, for the restore row.
    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    test::TestDatabase otherDb(QStringLiteral("sqlite"), false);
    const QString other = siteFor(otherDb);
    QCOMPARE(runTool(other, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QString backup = QDir(db.folder()).filePath(QStringLiteral("good.backup"));
    QCOMPARE(runTool(site, {QStringLiteral("backup"), backup}).code, admin::kExitOk);

    const QString registerFile = ConnectionSettings::parse(admin::siteConnectionString(site)).dataSource;
    // The damage is applied at the register file's second SQLite page.
    QVERIFY(test::damageFile(registerFile, test::FileDamage(damage), test::kSqliteSecondPage));
    // The damaged bytes are kept to show afterwards that no command rewrote the file.
    const QByteArray damaged = test::folderFiles(db.folder()).value(QStringLiteral("dabirkhane.db"));
    const QMap<QString, QByteArray> otherBefore = test::folderFiles(otherDb.folder());

    ToolRun run;
    // The message names which register is damaged; for import it tells the source from the target.
    QString which = QStringLiteral("the register");
    if (command == QLatin1String("import from it")) {
        run = runTool(
            other, {QStringLiteral("import"), QStringLiteral("--from"), site, QStringLiteral("--replace")});
        which = QStringLiteral("the source site's register");
    } else if (command == QLatin1String("import into it")) {
        run = runTool(
            site, {QStringLiteral("import"), QStringLiteral("--from"), other, QStringLiteral("--replace")});
        which = QStringLiteral("the target site's register");
    } else if (command == QLatin1String("backup")) {
        // A relative target that the later check looks for in the database folder; it must never
        // be created.
        run = runTool(site, {QStringLiteral("backup"), QStringLiteral("../later.backup")});
    } else if (command == QLatin1String("restore")) {
        run = runTool(site, {QStringLiteral("restore"), backup});
    } else {
        run = runTool(site, {command});
    }
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(
        run.err.contains(which + QStringLiteral(" \"") + registerFile + QStringLiteral("\" is damaged (")),
        qPrintable(run.err));
    // Texts that would mean the damage was taken for a missing table, an empty source or a mere
    // schema mismatch must not appear.
    for (const char* misreading : {"is missing", "nothing to add", "has no table", "MISMATCH"})
        QVERIFY2(!(run.out + run.err).contains(QLatin1String(misreading)), qPrintable(run.out + run.err));
    // Nothing was written: not the damaged file, not the other site, no backup.
    QCOMPARE(test::folderFiles(db.folder()).value(QStringLiteral("dabirkhane.db")), damaged);
    QCOMPARE(test::folderFiles(otherDb.folder()), otherBefore);
    QVERIFY(!QFile::exists(QDir(db.folder()).filePath(QStringLiteral("later.backup"))));

    if (command == QLatin1String("restore")) {
        // Asked to, restore puts a good backup in the damaged register's place.
        QVERIFY2(run.err.contains(QLatin1String("restore --force replaces it by the backup")),
                 qPrintable(run.err));
        const ToolRun forced = runTool(site, {QStringLiteral("restore"), backup, QStringLiteral("--force")});
        QVERIFY2(forced.code == admin::kExitOk, qPrintable(forced.err + forced.out));
        QCOMPARE(runTool(site, {QStringLiteral("check")}).out, QStringLiteral("schema complete\n"));
    }
}

void TestAdmin::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // With no arguments the usage text is printed as an error.
    QTest::newRow("nothing") << QStringList() << "Usage: dabirkhane-admin";
    QTest::newRow("unknown command") << QStringList{"create"} << "unknown command \"create\"";
    QTest::newRow("unknown option") << QStringList{"init", "--colour", "red"} << "unknown option --colour";
    QTest::newRow("flag with a value") << QStringList{"init", "--demo=yes"} << "option --demo takes no value";
    QTest::newRow("value missing") << QStringList{"init", "--secrets-file"}
                                   << "option --secrets-file needs a value";
    // Secrets are never accepted as command-line options; such an option is simply unknown.
    QTest::newRow("a password on the command line")
        << QStringList{"init", "--admin-password", "x"} << "unknown option --admin-password";
    QTest::newRow("database password on the command line")
        << QStringList{"prepare-site", "office", "--engine", "pgsql", "--password", "x"}
        << "unknown option --password";
    // --demo keeps the published secrets, so it cannot be combined with a secrets file.
    QTest::newRow("demo with a secrets file")
        << QStringList{"init", "--demo", "--secrets-file", "s"} << "--demo keeps the published secrets";
    QTest::newRow("set-secret without a name") << QStringList{"set-secret"} << "set-secret needs one NAME";
    QTest::newRow("set-secret of an unknown secret")
        << QStringList{"set-secret", "root-password"} << "unknown secret \"root-password\"";
    QTest::newRow("set-secret with a value")
        << QStringList{"set-secret", "access-code", "--value", "1"} << "unknown option --value";
    QTest::newRow("set-secret random and a file")
        << QStringList{"set-secret", "access-code", "--random", "--secrets-file", "s"}
        << "--random takes no --secrets-file";
    QTest::newRow("stray argument") << QStringList{"init", "now"} << "init takes no argument \"now\"";
    QTest::newRow("check with an argument")
        << QStringList{"check", "all"} << "check takes no argument \"all\"";
    QTest::newRow("no engine") << QStringList{"prepare-site", "office"} << "needs --engine";
    QTest::newRow("unknown engine") << QStringList{"prepare-site", "office", "--engine", "mysql"}
                                    << "unknown engine \"mysql\"";
    QTest::newRow("no folder") << QStringList{"prepare-site", "--engine", "sqlite"} << "exactly one FOLDER";
    QTest::newRow("two folders") << QStringList{"prepare-site", "a", "b", "--engine", "sqlite"}
                                 << "exactly one FOLDER";
    QTest::newRow("load-csv without a file")
        << QStringList{"load-csv", "tankha_varizi"} << "needs a TABLE and a FILE";
    QTest::newRow("load-csv with an option")
        << QStringList{"load-csv", "--demo", "a", "b"} << "unknown option --demo";
    QTest::newRow("import without --from")
        << QStringList{"import", "--replace"} << "import needs --from FOLDER";
    // A --tables value of only a separator holds no table name.
    QTest::newRow("import with empty --tables")
        << QStringList{"import", "--from", "old", "--tables", ","} << "--tables needs the names of tables";
    QTest::newRow("backup without a file")
        << QStringList{"backup", "--force"} << "backup needs exactly one FILE";
    QTest::newRow("restore with two files")
        << QStringList{"restore", "a", "b"} << "restore needs exactly one FILE";
}

void TestAdmin::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), arguments);
    // Usage errors have their own exit code, print nothing to standard output and create nothing
    // in the folder.
    QCOMPARE(run.code, admin::kExitUsage);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestAdmin::help() {
    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), {QStringLiteral("--help")});
    QCOMPARE(run.code, admin::kExitOk);
    // Each command, option and variable name that the help text must mention.
    for (const char* command :
         {"init", "--demo", "--secrets-file", "DABIRKHANE_ACCESS_CODE", "set-secret NAME",
          "database-password", "--random", "check", "prepare-site", "--engine", "load-csv", "import --from",
          "--replace", "--tables", "backup FILE", "restore FILE", "--force"})
        QVERIFY2(run.out.contains(QLatin1String(command)), command);
    QCOMPARE(run.err, QString());
}

void TestAdmin::dateSettings_data() {
    QTest::addColumn<QString>("workingYear");
    QTest::addColumn<QString>("highest");  // empty: refused
    QTest::addColumn<QString>("letterYears");
    // Working year 05 gives highest year 06 and letter years 05 and 06; 09 moves to 10, and 99
    // wraps to 00.
    QTest::newRow("1405") << QStringLiteral("05") << QStringLiteral("06") << QStringLiteral("05,06");
    QTest::newRow("1409 into 1410") << QStringLiteral("09") << QStringLiteral("10")
                                    << QStringLiteral("09,10");
    QTest::newRow("1499 into 1500") << QStringLiteral("99") << QStringLiteral("00")
                                    << QStringLiteral("99,00");
    // Only two-digit years are accepted: four digits and an empty year both throw DataError.
    QTest::newRow("four digits") << QStringLiteral("1405") << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestAdmin::dateSettings() {
    QFETCH(QString, workingYear);
    QFETCH(QString, highest);
    QFETCH(QString, letterYears);
    if (highest.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DataError, admin::dateSettingsFor(workingYear));
        return;
    }
    const site::DateSettings dates = admin::dateSettingsFor(workingYear);
    QCOMPARE(dates.incomingHighestYear, highest);
    QCOMPARE(dates.outgoingHighestYear, highest);
    QCOMPARE(dates.letterYears.join(QLatin1Char(',')), letterYears);
}

void TestAdmin::financeDemoRows_data() {
    test::addEngineRows();
}

void TestAdmin::financeDemoRows() {
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));

    const auto c = db.connect();
    const auto q = [&](const char* name) { return c->q(QLatin1String(name)); };
    // Reads one value as a 64-bit integer, for counts and sums.
    const auto number = [&](const QString& sql) { return scalar(*c, sql).toLongLong(); };

    // Township accounts: each township once, nothing to remit yet.
    const int accounts = rowCount(*c, QStringLiteral("hesab_shahrstan"));
    // Five or six township accounts, each named once, all with a zero amount and every detail
    // column filled.
    QVERIFY2(accounts >= 5 && accounts <= 6, qPrintable(QString::number(accounts)));
    QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2")
                        .arg(q("name_shahrstan"), q("hesab_shahrstan"))),
             accounts);
    QCOMPARE(
        number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 0 AND %3 IS NOT NULL AND %4 IS NOT NULL "
                              "AND %5 IS NOT NULL AND %6 IS NOT NULL")
                   .arg(q("hesab_shahrstan"), q("mablagh"), q("shomare_hesab"), q("shobe"), q("user_sabt"),
                        q("data_sabt"))),
        accounts);

    // Petty cash: every row names a township with an account, spelled alike; one account has none; list code
    // 12 reaches every other account with a deposit; some rows settle.
    const int pettyCash = rowCount(*c, QStringLiteral("tankha_varizi"));
    QVERIFY2(pettyCash >= 25 && pettyCash <= 35, qPrintable(QString::number(pettyCash)));
    QCOMPARE(
        number(QStringLiteral("SELECT COUNT(*) FROM %1 t JOIN %2 h ON h.%3 = t.%4")
                   .arg(q("tankha_varizi"), q("hesab_shahrstan"), q("name_shahrstan"), q("nam_shahrestan"))),
        pettyCash);
    // Exactly one account has no petty-cash row.
    QCOMPARE(
        number(QStringLiteral(
                   "SELECT COUNT(*) FROM %1 h WHERE NOT EXISTS (SELECT 1 FROM %2 t WHERE t.%3 = h.%4)")
                   .arg(q("hesab_shahrstan"), q("tankha_varizi"), q("nam_shahrestan"), q("name_shahrstan"))),
        1);
    // List code 12 rows with a positive amount reach every account but the one without rows, so
    // the distinct townships number one less than the accounts.
    QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2 WHERE %3 = 12 AND %4 > 0")
                        .arg(q("nam_shahrestan"), q("tankha_varizi"), q("sh_fehrest"), q("tankha_varizi"))),
             accounts - 1);
    // The list codes are read as doubles because 12.5 is among them; sorted, they must be exactly
    // 12, 12.5 and 13.
    QList<double> codes;
    QSqlQuery codeRows = c->exec(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY 1").arg(q("sh_fehrest"), q("tankha_varizi")));
    while (codeRows.next()) codes << codeRows.value(0).toDouble();
    QCOMPARE(codes, (QList<double>{12, 12.5, 13}));
    QVERIFY(number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 0")
                       .arg(q("tankha_varizi"), q("tasvie_tankha"))) > 0);

    // Refunds: list code 12 fills a treasury request of three pages, the other codes fewer; several townships
    // (all of them account holders), amounts on both sides of 5,000,000, two users on several days.
    const int refunds = rowCount(*c, QStringLiteral("etelaat_esterdadi"));
    QVERIFY2(refunds >= 100 && refunds <= 140, qPrintable(QString::number(refunds)));
    // The code text goes straight into the statement, so 12.5 is compared as a number.
    const auto refundsWithCode = [&](const char* code) {
        return number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                          .arg(q("etelaat_esterdadi"), q("sh_fehrest"), QLatin1String(code)));
    };
    QVERIFY(refundsWithCode("12") >= 75);
    QVERIFY(refundsWithCode("12.5") > 0 && refundsWithCode("12.5") < refundsWithCode("12"));
    QVERIFY(refundsWithCode("13") > 0 && refundsWithCode("13") < refundsWithCode("12"));
    // The three codes cover every refund row.
    QCOMPARE(refundsWithCode("12") + refundsWithCode("12.5") + refundsWithCode("13"), refunds);
    QVERIFY(number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2 WHERE %3 = 12")
                       .arg(q("nam_shahrstan"), q("etelaat_esterdadi"), q("sh_fehrest"))) >= 3);
    // The join on the township name must match every refund row, so each refund names a township
    // that has an account.
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM %1 e JOIN %2 h ON h.%3 = e.%4")
                        .arg(q("etelaat_esterdadi"), q("hesab_shahrstan"), q("name_shahrstan"),
                             q("nam_shahrstan"))),
             refunds);
    const qint64 large = number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 5000000")
                                    .arg(q("etelaat_esterdadi"), q("mablagh")));
    QVERIFY(large > 0 && large < refunds);
    QCOMPARE(
        number(
            QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(q("user_sabt"), q("etelaat_esterdadi"))),
        2);
    QVERIFY(number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2")
                       .arg(q("data_sabt"), q("etelaat_esterdadi"))) >= 3);
    QCOMPARE(number(QStringLiteral(
                        "SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND %3 IS NOT NULL AND %4 IS NOT NULL "
                        "AND %5 IS NOT NULL AND %6 IS NOT NULL AND %7 > 0")
                        .arg(q("etelaat_esterdadi"), q("name_zinaf"), q("manb"), q("sh_hoze_maliyat"),
                             q("sh_barg_esterdad"), q("tarikh"), q("cod_momayez"))),
             refunds);

    // Bank book: account 0102 under one title with deposits and cheques, and a second account beside it.
    QSqlQuery ledger =
        c->exec(QStringLiteral("SELECT %1, COUNT(DISTINCT %2), SUM(%3), SUM(%4), COUNT(%5), COUNT(%6), "
                               "COUNT(%7), COUNT(*) FROM %8 GROUP BY %1 ORDER BY %1")
                    .arg(q("shomare_hesab"), q("onvan_chek"), q("mablagh_varizi"), q("mablagh_chek"),
                         q("shomare_chek"), q("sharh"), q("shomare_sanad"), q("daryaft_pardakht")));
    QVERIFY(ledger.next());
    QCOMPARE(ledger.value(0).toString(), QStringLiteral("0102"));
    QCOMPARE(ledger.value(1).toInt(), 1);
    QVERIFY(ledger.value(2).toLongLong() > ledger.value(3).toLongLong());
    QVERIFY(ledger.value(3).toLongLong() > 0);
    QVERIFY(ledger.value(4).toInt() > 0);
    // COUNT of a column counts only non-null values, so matching COUNT(*) means no row lacks it.
    QCOMPARE(ledger.value(5).toInt(), ledger.value(7).toInt());
    QCOMPARE(ledger.value(6).toInt(), ledger.value(7).toInt());
    QVERIFY(ledger.next());
    QVERIFY(!ledger.next());

    // The summary names the counts.
    const QString financeLine =
        QStringLiteral(
            "finance demo data: %1 township accounts, %2 petty-cash rows, %3 refund rows, %4 bank-book rows")
            .arg(accounts)
            .arg(pettyCash)
            .arg(refunds)
            .arg(rowCount(*c, QStringLiteral("daryaft_pardakht")));
    QVERIFY2(init.out.contains(financeLine), qPrintable(init.out));

    // The finance letters' texts and pictures.
    const site::FinanceSiteTexts texts = site::readFinanceSiteTexts(site);
    for (const QString& text : {texts.parentBodyTitle, texts.organisationTitle, texts.refundsOfficer,
                                texts.comptroller, texts.comptrollerTitleLine, texts.bankBranch})
        QVERIFY(!text.isEmpty());
    const QStringList accountNumbers{texts.taxRevenueAccount, texts.refundAccount, texts.feeAccount};
    // Each account number is exactly thirteen digits, and the three numbers differ.
    static const QRegularExpression thirteenDigits(QStringLiteral("^[0-9]{13}$"));
    for (const QString& account : accountNumbers)
        QVERIFY2(thirteenDigits.match(account).hasMatch(), qPrintable(account));
    QCOMPARE(QSet<QString>(accountNumbers.begin(), accountNumbers.end()).size(), 3);
    const site::FinancePictures pictures = site::readFinancePictures(site);
    QVERIFY(!QImage::fromData(pictures.emblem).isNull());
    QVERIFY(!QImage::fromData(pictures.logo).isNull());
    QVERIFY(pictures.emblem != pictures.logo);
    QCOMPARE(settingsPermissions(site), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The contracts catalog that [contracts] names: a search for 12 finds several contracts, not all.
    const auto contracts = Connection::open(site::contractsConnectionString(site));
    const int contractCount = rowCount(*contracts, QStringLiteral("gharardadha"));
    QVERIFY2(contractCount >= 15 && contractCount <= 25, qPrintable(QString::number(contractCount)));
    // With three arguments, arg fills the three lowest markers %1, %2 and %3, so the %12% of the
    // LIKE pattern stays as written.
    const int twelve =
        scalar(*contracts,
               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '%12%' AND %3 IS NOT NULL")
                   .arg(contracts->q(QStringLiteral("gharardadha")), contracts->q(QStringLiteral("garardad")),
                        contracts->q(QStringLiteral("onvan_sharkat"))))
            .toInt();
    // At least three contracts match 12, but not all of them, so the search really filters.
    QVERIFY2(twelve >= 3 && twelve < contractCount, qPrintable(QString::number(twelve)));
    QVERIFY(init.out.contains(QStringLiteral("demo contracts: %1").arg(contractCount)));
}

void TestAdmin::financeDemoDates_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("earlierMonths");  // the ledger account has rows before today's month

    QTest::newRow("first day of 1403") << QDate(2024, 3, 20) << false;
    // Late in the year earlier months exist; on the year's first day they cannot.
    QTest::newRow("last day of leap 1403") << QDate(2025, 3, 20) << true;
    QTest::newRow("autumn 1405") << QDate(2026, 12, 12) << true;
}

void TestAdmin::financeDemoDates() {
    QFETCH(QDate, today);
    QFETCH(bool, earlierMonths);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    admin::InitOptions options;
    options.demo = true;
    options.today = today;
    const QString contractsFile = QDir(db.folder()).filePath(QStringLiteral("contracts.db"));
    // The contracts catalog is given explicitly as a SQLite file in the database folder, and the
    // report must say it was created.
    options.contractsConnectionString =
        QStringLiteral("Provider=Dabir.SQLite;Data Source=%1").arg(contractsFile);
    const admin::InitReport report = admin::initDatabase(db.connectionString(), options);
    QVERIFY(report.createdContractsCatalog);

    const QString first = report.workingYear + QStringLiteral("/01/01");
    const QCalendar solar(QCalendar::System::Jalali);
    // The century is the solar year's first two digits, 14 for year 1405, which every four-digit
    // registration date must start with.
    const QString century = QString::number(solar.partsFromDate(today).year / 100);
    const auto c = db.connect();

    // Every date of the year's rows between its first day and the work date; the refunds' and accounts'
    // registration dates with the four-digit year, the petty cash's as the work date is written.
    struct DateColumn {
        const char* table;
        const char* column;
        bool fourDigits;
    };
    const DateColumn columns[] = {
        {"tankha_varizi", "tarikh", false},       {"tankha_varizi", "date_sabt", false},
        {"etelaat_esterdadi", "tarikh", false},   {"etelaat_esterdadi", "t_vorod", false},
        {"etelaat_esterdadi", "data_sabt", true}, {"hesab_shahrstan", "data_sabt", true},
        {"daryaft_pardakht", "tarikh", false},
    };
    for (const DateColumn& column : columns) {
        QSqlQuery rows =
            c->exec(QStringLiteral("SELECT %1 FROM %2")
                        .arg(c->q(QLatin1String(column.column)), c->q(QLatin1String(column.table))));
        int seen = 0;
        while (rows.next()) {
            ++seen;
            QString date = rows.value(0).toString();
            if (column.fourDigits) {
                QVERIFY2(date.size() == 10 && date.startsWith(century), qPrintable(date));
                // mid(2) drops the century, so yyyy/mm/dd becomes yy/mm/dd and compares with the
                // two-digit bounds.
                date = date.mid(2);
            }
            QVERIFY2(date.size() == 8 && date >= first && date <= report.workDate,
                     qPrintable(QStringLiteral("%1.%2 %3")
                                    .arg(QLatin1String(column.table), QLatin1String(column.column), date)));
        }
        // Each listed column must have rows, so an empty table cannot pass the date checks.
        QVERIFY2(seen > 0, column.table);
    }
    // A refund sheet is dated on or before the day its row was registered.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3")
                            .arg(c->q("etelaat_esterdadi"), c->q("tarikh"), c->q("t_vorod")))
                 .toInt(),
             0);

    // The ledger account has rows within today's month and, when the year has earlier months, before it.
    QCOMPARE(report.finance.monthFirst, report.workDate.left(6) + QStringLiteral("01"));
    QVERIFY(report.finance.monthLast >= report.workDate);
    // Counts ledger rows of the report's account that meet the extra condition; the account text
    // is placed between quotes in the statement.
    const auto ledgerRows = [&](const QString& condition) {
        return scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3' AND %4")
                              .arg(c->q("daryaft_pardakht"), c->q("shomare_hesab"),
                                   report.finance.ledgerAccount, condition))
            .toInt();
    };
    const QString tarikh = c->q("tarikh");
    QVERIFY(ledgerRows(QStringLiteral("%1 >= '%2' AND %1 <= '%3'")
                           .arg(tarikh, report.finance.monthFirst, report.finance.monthLast)) > 0);
    // Rows before this month exist exactly when the row says earlier months exist.
    QCOMPARE(ledgerRows(QStringLiteral("%1 < '%2'").arg(tarikh, report.finance.monthFirst)) > 0,
             earlierMonths);

    // The contracts went into the catalog given, dated in the same year.
    const auto contracts = Connection::open(options.contractsConnectionString);
    QSqlQuery signedOn = contracts->exec(
        QStringLiteral("SELECT %1 FROM %2")
            .arg(contracts->q(QStringLiteral("t_garardad")), contracts->q(QStringLiteral("gharardadha"))));
    int seen = 0;
    while (signedOn.next()) {
        ++seen;
        const QString date = signedOn.value(0).toString();
        QVERIFY2(date >= first && date <= report.workDate, qPrintable(date));
    }
    QCOMPARE(seen, report.contracts);
}

void TestAdmin::contractsCatalogPlan_data() {
    QTest::addColumn<QStringList>("site");   // prepare-site options
    QTest::addColumn<bool>("alreadyNamed");  // [contracts] written before
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("entry");   // provider, server, catalog, user, password
    QTest::addColumn<QString>("dataSource");  // of the catalog to make; relative: to the site folder

    // entry is the planned provider, server, catalog, user and password; dataSource is what the
    // plan's connection string must name.
    const int create = int(admin::ContractsCatalogChoice::Create);
    // A SQLite register gets the contracts file beside it, with no user or password.
    QTest::newRow("sqlite file in the site folder")
        << QStringList{"--engine", "sqlite"} << false << create
        << QStringList{"Dabir.SQLite", "gharardadha.db", "gharardadha", "", ""} << "gharardadha.db";
    QTest::newRow("sqlite file in a sub-folder")
        << QStringList{"--engine", "sqlite", "--server", "data/office.db"} << false << create
        << QStringList{"Dabir.SQLite", "data/gharardadha.db", "gharardadha", "", ""} << "data/gharardadha.db";
    QTest::newRow("sqlite file elsewhere")
        << QStringList{"--engine", "sqlite", "--server", "/srv/dabir/office.db"} << false << create
        << QStringList{"Dabir.SQLite", "/srv/dabir/gharardadha.db", "gharardadha", "", ""}
        << "/srv/dabir/gharardadha.db";
    // When the register file already has the contracts file's name, the contracts file gets a
    // contracts- prefix so the two stay apart.
    QTest::newRow("register file of the contracts' name")
        << QStringList{"--engine", "sqlite", "--server", "gharardadha.db"} << false << create
        << QStringList{"Dabir.SQLite", "contracts-gharardadha.db", "gharardadha", "", ""}
        << "contracts-gharardadha.db";
    // PostgreSQL: the same server and login, and the register's catalog name followed by
    // _gharardadha.
    QTest::newRow("postgresql beside the register, same login")
        << QStringList{"--engine",  "pgsql",   "--server", "db.office.lan:5433",
                       "--catalog", "office1", "--user",   "dabir"}
        << false << create
        << QStringList{"Dabir.PostgreSQL", "db.office.lan:5433", "office1_gharardadha", "dabir", "s3cret"}
        << "db.office.lan:5433";
    // A SqlServer site plans no new catalog, so the entry stays empty.
    QTest::newRow("sql server site keeps its own")
        << QStringList{"--engine", "sqlserver", "--server", "SRV01"} << false
        << int(admin::ContractsCatalogChoice::SqlServerSite) << QStringList{"", "", "", "", ""} << "";
    QTest::newRow("already named") << QStringList{"--engine", "pgsql"} << true
                                   << int(admin::ContractsCatalogChoice::AlreadyNamed)
                                   << QStringList{"", "", "", "", ""} << "";
}

void TestAdmin::contractsCatalogPlan() {
    QFETCH(QStringList, site);
    QFETCH(bool, alreadyNamed);
    QFETCH(int, choice);
    QFETCH(QStringList, entry);
    QFETCH(QString, dataSource);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    {
        // The variable gives pgsql sites their password without a prompt; it is removed again
        // before planning.
        const ScopedEnvironment password({QStringLiteral("DABIRKHANE_DATABASE_PASSWORD=s3cret")});
        QCOMPARE(
            runTool(dir.path(), QStringList{QStringLiteral("prepare-site"), QStringLiteral("office")} + site)
                .code,
            admin::kExitOk);
    }
    if (alreadyNamed)
        site::writeContractsConnection(
            folder, {QStringLiteral("SQLOLEDB.1"), QStringLiteral("10.0.0.7\\SQL2008"),
                     QStringLiteral("gharardadha"), QStringLiteral("g"), QStringLiteral("p")});

    const admin::ContractsCatalogPlan plan = admin::planContractsCatalog(folder);
    QCOMPARE(int(plan.choice), choice);
    QCOMPARE((QStringList{plan.entry.provider, plan.entry.server, plan.entry.catalog, plan.entry.user,
                          plan.entry.password}),
             entry);
    // Only the Create choice comes with a connection string.
    if (plan.choice != admin::ContractsCatalogChoice::Create) {
        QVERIFY(plan.connectionString.isEmpty());
        return;
    }
    const ConnectionSettings settings = ConnectionSettings::parse(plan.connectionString);
    // A SQLite data source is resolved against the site folder and cleaned, so data/gharardadha.db
    // becomes the site path followed by data/gharardadha.db, while an absolute path stays as it
    // is.
    QCOMPARE(settings.dataSource, settings.backend == Backend::SQLite
                                      ? QDir::cleanPath(QDir(folder).absoluteFilePath(dataSource))
                                      : dataSource);
    QCOMPARE(settings.catalog, plan.entry.catalog);
    QCOMPARE(settings.user, plan.entry.user);
    QCOMPARE(settings.password, plan.entry.password);
}

void TestAdmin::initKeepsSiteSections_data() {
    QTest::addColumn<bool>("financeBefore");
    QTest::addColumn<bool>("contractsBefore");

    QTest::newRow("the office's own finance texts") << true << false;
    QTest::newRow("a contracts catalog named already") << false << true;
}

void TestAdmin::initKeepsSiteSections() {
    QFETCH(bool, financeBefore);
    QFETCH(bool, contractsBefore);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    site::FinanceSiteTexts ownTexts;
    ownTexts.parentBodyTitle = QStringLiteral("Ministry");
    ownTexts.emblemFile = QStringLiteral("own-emblem.png");
    const site::ContractsConnection ownContracts{
        QStringLiteral("SQLOLEDB.1"), QStringLiteral("10.0.0.7\\SQL2008"), QStringLiteral("gharardadha"),
        QStringLiteral("g"), QStringLiteral("p")};
    // Each row writes one section only, so each row has one section kept and one made by init.
    if (financeBefore)
        site::writeFinanceSiteTexts(site, ownTexts);
    if (contractsBefore)
        site::writeContractsConnection(site, ownContracts);

    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));

    // A section there before is kept as it was, and nothing is made for it; the other one is written.
    QCOMPARE(site::readFinanceSiteTexts(site) == ownTexts, financeBefore);
    // The emblem file exists only when init wrote the finance section itself.
    QCOMPARE(QFile::exists(QDir(site).filePath(QStringLiteral("data/emblem.png"))), !financeBefore);
    QCOMPARE(site::readContractsConnection(site) == ownContracts, contractsBefore);
    QCOMPARE(QFile::exists(QDir(db.folder()).filePath(admin::kContractsFileName)), !contractsBefore);
    QCOMPARE(init.out.contains(QLatin1String("demo contracts:")), !contractsBefore);
    // The output says that a section was kept, in both rows.
    QVERIFY2(init.out.contains(QLatin1String("kept")), qPrintable(init.out));
}

void TestAdmin::initRefusesFilledContractsCatalog_data() {
    test::addEngineRows();
}

void TestAdmin::initRefusesFilledContractsCatalog() {
    QFETCH(QString, engine);

    // A contracts catalog where init would make one, already holding contracts: it is not touched, and the
    // register is not made either.
    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    ConnectionSettings contracts = ConnectionSettings::parse(db.connectionString());
    // SQLite: an empty file at the contracts file name, into which the contracts table is then
    // created.
    if (engine == QLatin1String("sqlite")) {
        contracts.dataSource = QDir(db.folder()).filePath(admin::kContractsFileName);
        admin::writeBinaryFile(db.folder(), admin::kContractsFileName, {});
    } else {
        ConnectionSettings server = contracts;
        server.catalog = QStringLiteral("postgres");
        contracts.catalog += admin::kContractsCatalogSuffix;
        // PostgreSQL: the catalog that init would make, created from template0 in UTF-8 through a
        // connection to the postgres catalog.
        Connection::open(server.toString())
            ->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                       .arg(contracts.catalog));
    }
    {
        const auto c = Connection::open(contracts.toString());
        for (const QString& statement :
             schema::createTableStatements(c->settings().backend, schema::contractsTable()))
            c->exec(statement);
        // One contract is inserted, so the catalog already holds data.
        c->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('1205')")
                    .arg(c->q(QStringLiteral("gharardadha")), c->q(QStringLiteral("garardad"))));
    }

    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY2(init.err.contains(QLatin1String("already holds the table gharardadha")), qPrintable(init.err));
    QCOMPARE(schema::existingRegisterTables(*db.connect()), QStringList());
    // The lone contract survives, and the contracts section of the site stays unwritten.
    QCOMPARE(rowCount(*Connection::open(contracts.toString()), QStringLiteral("gharardadha")), 1);
    QCOMPARE(site::readContractsConnection(site), site::ContractsConnection());
}

void TestAdmin::csvRecords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");  // "line:field|field"
    QTest::addColumn<QString>("error");        // part of the refusal; empty: accepted

    QTest::newRow("lines ending in LF") << "a,b\n1,2\n" << QStringList{"1:a|b", "2:1|2"} << "";
    QTest::newRow("CRLF, last line without a break") << "a,b\r\n1,2" << QStringList{"1:a|b", "2:1|2"} << "";
    // A lone CR ends a line just as LF and CR LF do.
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"1:a", "2:b"} << "";
    QTest::newRow("quoted comma, quote and line break")
        << "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",z\r\n4,5"
        << QStringList{"1:a|b", "2:x, y|say \"hi\"", "3:two\r\nlines|z", "5:4|5"} << "";
    // Empty lines give no record, but ",," gives three empty fields and "" one empty field.
    QTest::newRow("empty fields and empty lines") << "a,b,c\n\n,,\n\"\",x,\n\n"
                                                  << QStringList{"1:a|b|c", "3:||", "4:|x|"} << "";
    QTest::newRow("Persian text") << "نام,مبلغ\nشیراز,۱۲\n" << QStringList{"1:نام|مبلغ", "2:شیراز|۱۲"} << "";
    // Empty text gives no record and no error.
    QTest::newRow("nothing") << "" << QStringList() << "";
    QTest::newRow("quote left open") << "a,b\n\"open,1\n2,3\n"
                                     << QStringList() << "line 2: a quoted field is not closed";
    QTest::newRow("text after a closing quote") << "a\n\"x\"y\n"
                                                << QStringList() << "line 2: text after the closing quote";
    QTest::newRow("quote inside an unquoted field") << "a\nb\nx\"y\n"
                                                    << QStringList() << "line 3: a double quote inside";
}

void TestAdmin::csvRecords() {
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QFETCH(QString, error);

    // An error row must throw DataError with a matching text; an accepted row must give exactly
    // the listed records.
    try {
        QStringList got;
        for (const admin::CsvRecord& record : admin::parseCsv(text))
            got << QString::number(record.line) + QLatin1Char(':') + record.fields.join(QLatin1Char('|'));
        QVERIFY2(error.isEmpty(), "accepted");
        QCOMPARE(got, records);
    } catch (const DataError& e) {
        QVERIFY2(!error.isEmpty() && e.text().contains(error), qPrintable(e.text()));
    }
}

void TestAdmin::csvLimits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // Quoted fields count their content and not their quotes: "1234" is four characters, within
    // the limit of 4.
    QTest::newRow("within every limit") << "ab,cd\n\"1234\",\"5,\n\"\n"
                                        << "";
    // 12345 is five characters, one over the limit, and the message quotes the field's start.
    QTest::newRow("field one beyond") << "ab,cd\n12345,1\n"
                                      << "line 2: a field is longer than 4 characters (it starts \"12345\")";
    // The quoted field holds 1"345 once the doubled quote is read as one: five characters, one
    // over.
    QTest::newRow("quoted field beyond") << "ab\n\"1\"\"345\"\n"
                                         << "line 2: a field is longer than 4 characters";
    // Five two-letter fields exceed 8 characters however the separators are counted.
    QTest::newRow("record beyond") << "ab,cd,ef,gh,ij\n"
                                   << "line 1: the record is longer than 8 characters";
    QTest::newRow("records beyond") << "a\nb\nc\n\nd\n"
                                    << "line 5: the file holds more than 3 records";
    QTest::newRow("NUL between fields")
        << QStringLiteral("a,") + QChar(0) + QStringLiteral(",b") << "NUL character";
}

// A field, a record or a number of records beyond the limits stops the reading there, and the message
// quotes no more than the start of the field.
void TestAdmin::csvLimits() {
    QFETCH(QString, text);
    QFETCH(QString, error);

    admin::CsvLimits limits;
    limits.longestField = 4;
    limits.longestRecord = 8;
    limits.mostRecords = 3;
    try {
        admin::parseCsv(text, limits);
        QVERIFY2(error.isEmpty(), "accepted");
    } catch (const DataError& e) {
        QVERIFY2(!error.isEmpty() && e.text().contains(error), qPrintable(e.text()));
    }
}

// The file is read in pieces of 64 KiB: a character, a CR LF and a doubled quote cut by a piece's end are
// read as one, and a file larger than the limit is refused.
void TestAdmin::csvPiecesJoin() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    const qsizetype piece = 64 * 1024;
    QByteArray header("a\n");
    // The filler is 65534 bytes: the two-byte header and 65532 bytes of x\n lines. The w padding
    // then adds no bytes, so the cut's first byte lands at 65534 and its second at 65535, the last
    // byte of the first piece.
    const QByteArray filler =
        header + QByteArray((piece - header.size() - 2) / 2 * 2, 'x').replace("xx", "x\n");
    // The cuts split a two-byte character, a CR LF, and a doubled quote inside a quoted field
    // across the pieces' border.
    for (const QByteArray& cut :
         {QByteArray("y\xD8\xB4z\n"), QByteArray("y\r\nz\n"), QByteArray("\"\"\"z\"\n")}) {
        QByteArray bytes = filler;
        bytes.append(
            QByteArray(piece - 2 - bytes.size(), 'w'));  // the piece ends after the cut's second byte
        bytes.append(cut);
        admin::writeBinaryFile(dir.path(), QStringLiteral("rows.csv"), bytes);
        // Reading the file in pieces must give the same records as parsing the whole text at once.
        QCOMPARE(admin::readCsvFile(path), admin::parseCsv(QString::fromUtf8(bytes)));
    }
    admin::CsvLimits limits;
    // The file holds 65540 bytes, filler plus the six-byte last cut, so a limit of one piece plus
    // a byte refuses it and four pieces admit it.
    limits.largestFile = piece + 1;
    QVERIFY_THROWS_EXCEPTION(DataError, admin::readCsvFile(path, limits));
    limits.largestFile = 4 * piece;
    QCOMPARE(admin::readCsvFile(path, limits).size(),
             admin::parseCsv(QString::fromUtf8(readFile(path).toUtf8())).size());
}

// An endless device is refused at once: its NUL bytes, or its length.
void TestAdmin::csvFromEndlessDevice() {
    QElapsedTimer clock;
    clock.start();
    try {
        // /dev/zero gives NUL bytes without end; the refusal must name NUL and come within two
        // seconds.
        admin::readCsvFile(QStringLiteral("/dev/zero"));
        QFAIL("accepted");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(QLatin1String("NUL")), qPrintable(e.text()));
    }
    QVERIFY(clock.elapsed() < 2000);
}

namespace {

// Rows of a table of the site: the contracts in the contracts catalog, the rest in the register.
int siteRows(const test::TestDatabase& db, const QString& site, const QString& table) {
    if (table == QLatin1String("gharardadha"))
        return rowCount(*Connection::open(site::contractsConnectionString(site)), table);
    return rowCount(*db.connect(), table);
}

}  // namespace

void TestAdmin::loadCsv_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("setup");  // statements run on the register first
    QTest::addColumn<int>("loaded");         // -1: refused
    QTest::addColumn<QString>("message");    // part of the output, or of the error when refused

    for (const QString& engine : test::engines()) {
        // row adds a row named by engine and case and returns its address, so the chained << can
        // follow the call. The rows cover a byte-order mark with CR LF and quoted fields, a
        // left-out key column, the contracts catalog, a header alone, unknown or doubled columns,
        // bad numbers, short lines, texts too long for a column, bad times, open quotes, bytes
        // that are not UTF-8, a NUL, a huge field, and tables that cannot be loaded.
        const auto row = [&](const char* name) { return &QTest::addRow("%s/%s", qPrintable(engine), name); };
        *row("byte-order mark, CRLF, quoted fields")
            << engine << "tankha_varizi"
            << QByteArray(
                   "\xEF\xBB\xBFtarikh,nam_shahrestan,shomare_chek,tankha_varizi,tasvie_tankha,sh_fehrest\r\n"
                   "05/09/01,شیراز,\"12,345\",1500000,,12\r\n"
                   "05/09/02,\"فسا \"\"مرکز\"\"\",88,2000000,500000,12.5\r\n")
            << QStringList() << 2 << "loaded 2 rows into tankha_varizi";
        *row("key column left out") << engine << "hesab_shahrstan"
                                    << QByteArray(
                                           " id , name_shahrstan,shomare_hesab,mablagh\n7,لار,0101,0\n")
                                    << QStringList() << 1 << "the key column id is numbered by the database";
        *row("contracts catalog")
            << engine << "gharardadha"
            << QByteArray("garardad,onvan_sharkat,jam_kol,time_sabt\n9912,شرکت نمونه,1000,10:15:00\n")
            << QStringList() << 1 << "loaded 1 row into gharardadha";
        *row("names only") << engine << "daryaft_pardakht" << QByteArray("shomare_hesab,tarikh\n")
                           << QStringList() << 0 << "loaded 0 rows into daryaft_pardakht";
        *row("unknown column") << engine << "tankha_varizi" << QByteArray("tarikh,mablag\n05/09/01,1\n")
                               << QStringList() << -1
                               << "line 1, column mablag: the table tankha_varizi has no such column";
        *row("column named twice") << engine << "tankha_varizi"
                                   << QByteArray("tarikh,TARIKH\n05/09/01,05/09/02\n") << QStringList() << -1
                                   << "line 1, column TARIKH: named twice";
        *row("bad number on the third line")
            << engine << "etelaat_esterdadi" << QByteArray("nam_shahrstan,mablagh\nشیراز,1000\nفسا,12a\n")
            << QStringList() << -1 << "line 3, column mablagh: \"12a\" is not a whole number";
        *row("decimal comma in a list code")
            << engine << "tankha_varizi" << QByteArray("tarikh,sh_fehrest\n05/09/01,12\n05/09/01,\"12,5\"\n")
            << QStringList() << -1 << "line 3, column sh_fehrest: \"12,5\" is not a number";
        *row("short line") << engine << "tankha_varizi"
                           << QByteArray(
                                  "tarikh,nam_shahrestan,tankha_varizi\n05/09/01,شیراز,1\n05/09/02,فسا\n")
                           << QStringList() << -1 << "line 3: 2 fields where the first line names 3 columns";
        *row("text longer than its column")
            << engine << "tankha_varizi" << QByteArray("tarikh\n05/09/01\n1405/09/01\n") << QStringList()
            << -1 << "line 3, column tarikh: the text is 10 characters long; the column holds at most 8";
        *row("time that is no time") << engine << "gharardadha" << QByteArray("garardad,time_sabt\n1,25:00\n")
                                     << QStringList() << -1
                                     << "line 2, column time_sabt: \"25:00\" is not a date and time";
        *row("quote left open") << engine << "tankha_varizi"
                                << QByteArray("tarikh,nam_shahrestan\n05/09/01,x\n05/09/02,\"فسا\n")
                                << QStringList() << -1 << "line 3: a quoted field is not closed";
        *row("not UTF-8") << engine << "tankha_varizi"
                          << QByteArray("tarikh,nam_shahrestan\n05/09/01,\xe1\xf3\xc7\n") << QStringList()
                          << -1 << "is not UTF-8 text";
        *row("NUL inside a quoted text")
            << engine << "tankha_varizi"
            << QByteArray("tarikh,nam_shahrestan\n05/09/01,\"شیر") + '\0' + QByteArray("از\"\n")
            << QStringList() << -1 << "line 2: the text holds a NUL character";
        *row("a megabyte in one field")
            << engine << "tankha_varizi"
            << QByteArray("tarikh,nam_shahrestan\n05/09/01,") + QByteArray(1 << 20, 'x') << QStringList()
            << -1 << "line 2: a field is longer than 65536 characters (it starts \"xxxx";
        *row("long field that is no number")
            << engine << "etelaat_esterdadi" << QByteArray("mablagh\n") + QByteArray(60000, '7') + "x\n"
            << QStringList() << -1
            << "line 2, column mablagh: \"7777777777777777777777777777777777777777...\" is not a whole number";
        *row("table of the letters") << engine << "user_pas" << QByteArray("user name\nx\n") << QStringList()
                                     << -1 << "rows cannot be loaded into \"user_pas\"";
        *row("unknown table") << engine << "tankha" << QByteArray("tarikh\n05/09/01\n") << QStringList() << -1
                              << "rows cannot be loaded into \"tankha\"";
        // Only SQLite gets the trigger row, since the trigger is written with SQLite's RAISE.
        if (engine == QLatin1String("sqlite")) {
            // The database itself refuses the second row, after the first went in: neither stays.
            *row("database refuses a later row")
                << engine << "tankha_varizi" << QByteArray("tarikh,shomare_chek\n05/09/01,1\n05/09/02,stop\n")
                << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tankha_varizi WHEN NEW.shomare_chek = 'stop' "
                               "BEGIN SELECT RAISE(ABORT, 'refused by the office'); END"}
                << -1 << "line 3: refused by the office";
        }
    }
}

void TestAdmin::loadCsv() {
    QFETCH(QString, engine);
    QFETCH(QString, table);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, setup);
    QFETCH(int, loaded);
    QFETCH(QString, message);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    // --demo fills the tables first, so the counts before the load are not zero and a partial load
    // would show.
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    for (const QString& statement : setup) db.connect()->exec(statement);
    admin::writeBinaryFile(site, QStringLiteral("rows.csv"), file);
    // For an unknown table the count falls back to tankha_varizi, which must stay unchanged.
    const QString counted = schema::findTable(table) ? table : QStringLiteral("tankha_varizi");
    const int before = siteRows(db, site, counted);

    const ToolRun run = runTool(site, {QStringLiteral("load-csv"), table, QStringLiteral("rows.csv")});
    if (loaded < 0) {
        QCOMPARE(run.code, admin::kExitFailed);
        QVERIFY2(run.err.contains(message), qPrintable(run.err.left(1000)));
        QVERIFY2(run.err.size() < 300,
                 qPrintable(run.err.left(1000)));  // the file's text is never echoed whole
        // A refused load leaves the row count as it was, even when the database refused a later
        // row after an earlier one went in.
        QCOMPARE(siteRows(db, site, counted), before);
    } else {
        QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));
        QVERIFY2(run.out.contains(message), qPrintable(run.out));
        QCOMPARE(siteRows(db, site, counted), before + loaded);
    }
}

void TestAdmin::loadCsvKeepsValues_data() {
    test::addEngineRows();
}

void TestAdmin::loadCsvKeepsValues() {
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    // Plain init leaves the table empty, so ordering by id gives the file's rows in file order.
    QCOMPARE(runTool(site, {QStringLiteral("init")}).code, admin::kExitOk);
    // The file mixes Persian digits in number columns, a quoted field with doubled quotes and a
    // comma, an empty date, a time alone, a lone space and a quoted line break; each is checked
    // below as stored.
    admin::writeBinaryFile(
        site, QStringLiteral("refunds.csv"),
        QByteArray("sh_mosalsal,sh_fehrest,nam_shahrstan,mablagh,name_zinaf,t_vorod,time_sabt,manb\n"
                   "۱۲,12.5,شیراز,۵۰۰۰۰۰۰,\"رضایی، \"\"علی\"\"\",,09:30:15,\"دو\nخط\"\n"
                   "-3,13,فسا,0, ,05/09/01,2026-12-12 08:05:00,x\n"));
    const ToolRun run = runTool(site, {QStringLiteral("load-csv"), QStringLiteral("etelaat_esterdadi"),
                                       QStringLiteral("refunds.csv")});
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));

    const auto c = db.connect();
    QSqlQuery rows = c->exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 ORDER BY %10")
                                 .arg(c->q("sh_mosalsal"), c->q("sh_fehrest"), c->q("nam_shahrstan"),
                                      c->q("mablagh"), c->q("name_zinaf"), c->q("t_vorod"), c->q("time_sabt"),
                                      c->q("manb"), c->q("etelaat_esterdadi"), c->q("id")));
    QVERIFY(rows.next());
    // Persian digits are read as the numbers 12 and 5000000.
    QCOMPARE(rows.value(0).toLongLong(), 12);
    QCOMPARE(rows.value(1).toDouble(), 12.5);
    QCOMPARE(rows.value(2).toString(), QStringLiteral("شیراز"));
    QCOMPARE(rows.value(3).toLongLong(), 5000000);
    QCOMPARE(rows.value(4).toString(), QStringLiteral("رضایی، \"علی\""));
    // An empty field is stored as NULL, while the second row's single space is kept as a space.
    QVERIFY(rows.value(5).isNull());
    // A time given alone is stored on the fixed base day that time columns use.
    QCOMPARE(rows.value(6).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(9, 30, 15)));
    QCOMPARE(rows.value(7).toString(), QStringLiteral("دو\nخط"));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toLongLong(), -3);
    QCOMPARE(rows.value(1).toDouble(), 13.0);
    QCOMPARE(rows.value(3).toLongLong(), 0);
    QCOMPARE(rows.value(4).toString(), QStringLiteral(" "));
    QCOMPARE(rows.value(5).toString(), QStringLiteral("05/09/01"));
    // A full date and time is kept as given, with the seconds at zero.
    QCOMPARE(rows.value(6).toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(8, 5)));
    QVERIFY(!rows.next());
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
