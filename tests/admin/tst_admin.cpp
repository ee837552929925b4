#include "admin/AdminTool.h"
#include "admin/DatabaseSetup.h"
#include "admin/SiteSetup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"
#include "data/security/PasswordHash.h"
#include "data/site/DateSettings.h"
#include "data/site/SiteConfig.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace dabir;

namespace {

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QString& siteFolder, const QStringList& arguments)
{
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = admin::run(arguments, siteFolder, out, err);
    out.flush();
    err.flush();
    return run;
}

QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// A site folder whose configuration reaches the fixture's database.
QString siteFor(const test::TestDatabase& db)
{
    const ConnectionSettings s = ConnectionSettings::parse(db.connectionString());
    admin::SiteOptions options;
    options.backend = s.backend;
    options.server = s.dataSource;
    options.catalog = s.catalog;
    options.user = s.user;
    options.password = s.password;
    const QString folder = QDir(db.folder()).filePath(QStringLiteral("site"));
    admin::prepareSite(folder, options);
    return folder;
}

QVariant scalar(const Connection& connection, const QString& sql)
{
    QSqlQuery query = connection.exec(sql);
    return query.next() ? query.value(0) : QVariant();
}

int rowCount(const Connection& connection, const QString& table)
{
    return scalar(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(connection.q(table))).toInt();
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

QString accountSetting(const QString& siteFolder, const char* key)
{
    QSettings settings(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(admin::kAccountsGroup));
    return settings.value(QLatin1String(key)).toString();
}

QFileDevice::Permissions settingsPermissions(const QString& siteFolder)
{
    return QFile::permissions(QDir(siteFolder).filePath(QLatin1String(site::kSettingsFile)))
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
           | QFileDevice::ExeOther);
}

// Drops a PostgreSQL catalog that a test had the tool create.
struct CatalogDropper {
    ConnectionSettings settings;
    ~CatalogDropper()
    {
        if (settings.catalog.isEmpty())
            return;
        try {
            ConnectionSettings server = settings;
            server.catalog = QStringLiteral("postgres");
            const auto c = Connection::open(server.toString());
            c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c->q(settings.catalog)));
        } catch (const DataError&) {
        }
    }
};

}  // namespace

class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    void initThenCheck_data();
    void initThenCheck();
    void checkReportsWhatIsMissing_data();
    void checkReportsWhatIsMissing();
    void initRefusesRegisterTables_data();
    void initRefusesRegisterTables();
    void initRefusesBadInput_data();
    void initRefusesBadInput();
    void initRollsBackOnFailure_data();
    void initRollsBackOnFailure();
    void initCreatesDatabase_data();
    void initCreatesDatabase();
    void demoData_data();
    void demoData();
    void solarDates_data();
    void solarDates();
    void dateSettings_data();
    void dateSettings();
    void siteOrServerWrong_data();
    void siteOrServerWrong();
    void prepareSite_data();
    void prepareSite();
    void prepareSiteRefuses_data();
    void prepareSiteRefuses();
    void usageErrors_data();
    void usageErrors();
    void help();
};

void TestAdmin::initThenCheck_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("password");

    for (const QString& engine : test::engines()) {
        QTest::addRow("%s/default password", qPrintable(engine)) << engine << QStringList() << admin::kDefaultBuiltinPassword;
        QTest::addRow("%s/chosen password", qPrintable(engine))
            << engine << QStringList{QStringLiteral("--admin-password"), QStringLiteral("تازه 99")}
            << QStringLiteral("تازه 99");
    }
}

void TestAdmin::initThenCheck()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, options);
    QFETCH(QString, password);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);

    const ToolRun before = runTool(site, {QStringLiteral("check")});
    QCOMPARE(before.code, admin::kExitFailed);
    QVERIFY2(before.out.contains(QLatin1String("table name_varede is missing")), qPrintable(before.out));

    const ToolRun init = runTool(site, QStringList{QStringLiteral("init")} + options);
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));
    const ToolRun check = runTool(site, {QStringLiteral("check")});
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
    QCOMPARE(year.size(), 2);
    QCOMPARE(row.value(0).toString(), year);
    QCOMPARE(row.value(1).toString(), admin::solarDateText(year, today));
    QCOMPARE(row.value(2).toInt(), 0);
    QVERIFY(!QImage::fromData(row.value(3).toByteArray()).isNull());
    QVERIFY(!row.value(4).toString().isEmpty());
    QCOMPARE(rowCount(*c, QStringLiteral("name_varede")), 0);
    QCOMPARE(rowCount(*c, QStringLiteral("user_pas")), 0);

    // Accounts: the built-in name as it always was, its password and the gate password only as hashes.
    QCOMPARE(accountSetting(site, admin::kBuiltinUserKey), admin::kBuiltinUser);
    const QString builtinHash = accountSetting(site, admin::kBuiltinPasswordHashKey);
    QVERIFY(security::verifyPassword(builtinHash, password));
    QVERIFY(!security::verifyPassword(builtinHash, password + QLatin1Char('x')));
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kGatePasswordHashKey), admin::kGatePassword));
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kRefusedPasswordHashKey), admin::kRefusedPassword));
    QVERIFY(security::verifyPassword(accountSetting(site, admin::kAccessCodeHashKey), admin::kAccessCode));
    QVERIFY(!readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))).contains(admin::kAccessCode));

    // A new site's date checks accept next year, and its year lists offer this year and the next.
    {
        const site::DateSettings dates = site::readDateSettings(site);
        const QString next = QStringLiteral("%1").arg((year.toInt() + 1) % 100, 2, 10, QLatin1Char('0'));
        QCOMPARE(dates.incomingHighestYear, next);
        QCOMPARE(dates.outgoingHighestYear, next);
        QCOMPARE(dates.letterYears, (QStringList{year, next}));
    }
    QVERIFY(!readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))).contains(password));
    QCOMPARE(settingsPermissions(site), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The connection section survived, and preparing the site again keeps the accounts.
    QCOMPARE(ConnectionSettings::parse(admin::siteConnectionString(site)).catalog,
             ConnectionSettings::parse(db.connectionString()).catalog);
    siteFor(db);
    QCOMPARE(accountSetting(site, admin::kBuiltinPasswordHashKey), builtinHash);
}

void TestAdmin::checkReportsWhatIsMissing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");

    // The same table with every name in capitals and no indexes.
    schema::TableDef shouting = *schema::findTable(QStringLiteral("Message"));
    shouting.name = shouting.name.toUpper();
    shouting.indexes.clear();
    for (schema::ColumnDef& column : shouting.columns)
        column.name = column.name.toUpper();

    for (const QString& engine : test::engines()) {
        const Backend backend = engine == QLatin1String("pgsql") ? Backend::PostgreSQL : Backend::SQLite;
        const Dialect d(backend);
        QTest::addRow("%s/column", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.quote("name_varede"), d.quote("sh_bime"))}
            << QStringList{QStringLiteral("table name_varede: column sh_bime is missing")};
        QTest::addRow("%s/column with a hyphen", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.quote("user2"), d.quote("computer-name"))}
            << QStringList{QStringLiteral("table user2: column computer-name is missing")};
        QTest::addRow("%s/table and carried column, in register order", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message")),
                           QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.quote("masolin"), d.quote("r6_6"))}
            << QStringList{QStringLiteral("table masolin: column r6_6 is missing"),
                           QStringLiteral("table Message is missing")};
        QTest::addRow("%s/columns in another letter case", qPrintable(engine))
            << engine
            << QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("goroh_havale")),
                           QStringLiteral("CREATE TABLE %1 (%2 integer, %3 integer, %4 varchar(200))")
                               .arg(d.quote("goroh_havale"), d.quote("id"), d.quote("COD"), d.quote("Onvan"))}
            << QStringList();
        if (backend == Backend::PostgreSQL) {
            QTest::addRow("%s/table in another letter case", qPrintable(engine))
                << engine
                << (QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message"))}
                    + schema::createTableStatements(backend, shouting))
                << QStringList{QStringLiteral("table Message is missing (the database has MESSAGE, and PostgreSQL "
                                              "tells quoted names apart by letter case)")};
        } else {
            QTest::addRow("%s/table in another letter case", qPrintable(engine))
                << engine
                << (QStringList{QStringLiteral("DROP TABLE %1").arg(d.quote("Message"))}
                    + schema::createTableStatements(backend, shouting))
                << QStringList();
        }
    }
}

void TestAdmin::checkReportsWhatIsMissing()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init")}).code, admin::kExitOk);
    {
        const auto c = db.connect();
        for (const QString& statement : statements)
            c->exec(statement);
    }

    const ToolRun check = runTool(site, {QStringLiteral("check")});
    if (expected.isEmpty()) {
        QCOMPARE(check.out, QStringLiteral("schema complete\n"));
        QCOMPARE(check.code, admin::kExitOk);
    } else {
        QCOMPARE(lines(check.out), expected);
        QCOMPARE(check.code, admin::kExitFailed);
    }
}

void TestAdmin::initRefusesRegisterTables_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("tables");  // made beforehand; empty: a whole register made by init --demo
    QTest::addColumn<QString>("message");

    for (const QString& engine : test::engines()) {
        QTest::addRow("%s/second init", qPrintable(engine))
            << engine << QStringList()
            << QStringLiteral("the database already holds the tables: name_varede, goroh_havale, list_vahed, "
                              "vahed_girande, masolin, pic_list, user_pas, user2, Message, tankha_varizi, "
                              "hesab_shahrstan, etelaat_esterdadi, daryaft_pardakht");
        QTest::addRow("%s/one list", qPrintable(engine))
            << engine << QStringList{QStringLiteral("list_vahed")}
            << QStringLiteral("the database already holds the tables: list_vahed");
    }
}

void TestAdmin::initRefusesRegisterTables()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, tables);
    QFETCH(QString, message);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    const auto c = db.connect();
    if (tables.isEmpty()) {
        QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    } else {
        for (const QString& table : tables) {
            for (const QString& statement : schema::createTableStatements(c->settings().backend, *schema::findTable(table)))
                c->exec(statement);
        }
    }
    const QStringList tablesBefore = schema::existingRegisterTables(*c);
    const int lettersBefore = tables.isEmpty() ? rowCount(*c, QStringLiteral("name_varede")) : 0;
    const QString settingsBefore = readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile)));

    const ToolRun again =
        runTool(site, {QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--admin-password"),
                       QStringLiteral("another")});
    QCOMPARE(again.code, admin::kExitFailed);
    QCOMPARE(again.err, QStringLiteral("dabirkhane-admin: ") + message + QLatin1Char('\n'));
    QCOMPARE(again.out, QString());

    // Nothing added to the database, nothing changed in the accounts.
    QCOMPARE(schema::existingRegisterTables(*c), tablesBefore);
    if (tables.isEmpty())
        QCOMPARE(rowCount(*c, QStringLiteral("name_varede")), lettersBefore);
    QCOMPARE(readFile(QDir(site).filePath(QLatin1String(site::kSettingsFile))), settingsBefore);
}

void TestAdmin::initRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("organisation line too long")
        << QStringList{"--org-line1", QString(51, QChar(0x0628))} << "is longer than 50 characters";
    QTest::newRow("second line too long") << QStringList{"--org-line2", QString(51, QLatin1Char('x'))}
                                          << "is longer than 50 characters";
    QTest::newRow("logo file missing") << QStringList{"--logo", "no-such-logo.png"} << "Cannot open file";
}

void TestAdmin::initRefusesBadInput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    const QString site = siteFor(db);
    const ToolRun init = runTool(site, QStringList{QStringLiteral("init")} + options);
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY2(init.err.contains(message), qPrintable(init.err));
    QCOMPARE(schema::existingRegisterTables(*db.connect()), QStringList());
    QVERIFY(accountSetting(site, admin::kBuiltinPasswordHashKey).isEmpty());
}

void TestAdmin::initRollsBackOnFailure_data() { test::addEngineRows(); }

void TestAdmin::initRollsBackOnFailure()
{
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    {
        // An unrelated table that already took the name of one of the register's indexes: the catalog fails
        // half-way, after name_varede has been created.
        const auto c = db.connect();
        c->exec(QStringLiteral("CREATE TABLE %1 (%2 integer)").arg(c->q("other"), c->q("x")));
        c->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(c->q("name_varede_noe_name_idx"), c->q("other"), c->q("x")));
    }
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QCOMPARE(init.code, admin::kExitFailed);
    QVERIFY(init.err.startsWith(QLatin1String("dabirkhane-admin: ")));
    QVERIFY(init.err.size() > 20);

    const auto c = db.connect();
    QCOMPARE(schema::existingRegisterTables(*c), QStringList());
    QCOMPARE(rowCount(*c, QStringLiteral("other")), 0);
    QVERIFY(!QFile::exists(QDir(site).filePath(QLatin1String(site::kSettingsFile)))
            || accountSetting(site, admin::kBuiltinPasswordHashKey).isEmpty());
    QVERIFY(!QFile::exists(QDir(site).filePath(QStringLiteral("data/Image/1.jpg"))));
}

void TestAdmin::initCreatesDatabase_data() { test::addEngineRows(); }

void TestAdmin::initCreatesDatabase()
{
    QFETCH(QString, engine);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("office"));
    admin::SiteOptions options;
    CatalogDropper dropper;
    if (engine == QLatin1String("sqlite")) {
        options.backend = Backend::SQLite;  // the default, relative file name
    } else {
        test::TestDatabase server(engine, false);
        const ConnectionSettings s = ConnectionSettings::parse(server.connectionString());
        options.backend = s.backend;
        options.server = s.dataSource;
        options.user = s.user;
        options.password = s.password;
        options.catalog = QStringLiteral("dabir_admin_new_%1").arg(QCoreApplication::applicationPid());
        dropper.settings = s;
        dropper.settings.catalog = options.catalog;
    }
    admin::prepareSite(site, options);

    const ToolRun init = runTool(site, {QStringLiteral("init")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));
    QVERIFY2(init.out.contains(QLatin1String("in a new database")), qPrintable(init.out));
    if (engine == QLatin1String("sqlite"))
        QVERIFY(QFileInfo(QDir(site).filePath(QStringLiteral("dabirkhane.db"))).size() > 0);
    QCOMPARE(runTool(site, {QStringLiteral("check")}).code, admin::kExitOk);

    // The second time the database exists, and holds the register.
    const ToolRun again = runTool(site, {QStringLiteral("init")});
    QCOMPARE(again.code, admin::kExitFailed);
    QVERIFY(again.err.contains(QLatin1String("already holds the tables")));
}

void TestAdmin::demoData_data() { test::addEngineRows(); }

void TestAdmin::demoData()
{
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = siteFor(db);
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    QVERIFY2(init.code == admin::kExitOk, qPrintable(init.err));

    const auto c = db.connect();
    const auto q = [&](const char* name) { return c->q(QLatin1String(name)); };
    for (const char* list : {"goroh_havale", "list_vahed", "vahed_girande"}) {
        const int n = rowCount(*c, QLatin1String(list));
        QVERIFY2(n >= 10 && n <= 20, list);
        QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(q("cod"), q(list))).toInt(), n);
    }

    // Indicator numbers 1..N, one counter for both kinds, and the counter at N.
    const int letters = rowCount(*c, QStringLiteral("name_varede"));
    QVERIFY(letters >= 20);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT %1 FROM %2").arg(q("total"), q("masolin"))).toInt(), letters);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MIN(%1) FROM %2").arg(q("shomare_andikator"), q("name_varede"))).toInt(), 1);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MAX(%1) FROM %2").arg(q("shomare_andikator"), q("name_varede"))).toInt(), letters);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(q("shomare_andikator"), q("name_varede"))).toInt(), letters);
    for (int kind : {1, 2}) {
        const int n = scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                     .arg(q("name_varede"), q("noe_name")).arg(kind)).toInt();
        QVERIFY2(n > 0, qPrintable(QString::number(kind)));
    }

    // Every copied title is the title of the code it stands beside.
    const struct { const char* list; const char* code; const char* title; } copies[] = {
        {"list_vahed", "cod_vahed", "onvan_vahed"},
        {"list_vahed", "cod_girande", "onvan_girande"},
        {"goroh_havale", "cod_goroh", "onvan_goroh"},
    };
    for (const auto& copy : copies) {
        const int matching = scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 n JOIN %2 r ON r.%3 = n.%4 AND r.%5 = n.%6")
                                            .arg(q("name_varede"), q(copy.list), q("cod"), q(copy.code), q("onvan"), q(copy.title)))
                                 .toInt();
        QVERIFY2(matching == letters, copy.code);
    }

    // Dates of the working year, none after today's work date; a letter is not registered before it was written.
    const QString year = admin::workingYearOf(QDate::currentDate());
    const QString workDate = admin::solarDateText(year, QDate::currentDate());
    QSqlQuery rows = c->exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                 .arg(q("tarikh_name"), q("date_sabt"), q("sal"), q("time_sabt"), q("user_sabt"), q("name_varede")));
    int seen = 0;
    while (rows.next()) {
        ++seen;
        const QString written = rows.value(0).toString();
        const QString registered = rows.value(1).toString();
        QCOMPARE(written.size(), 8);
        QCOMPARE(registered.size(), 8);
        QVERIFY(written.startsWith(year + QLatin1Char('/')));
        QVERIFY(written <= registered);
        QVERIFY2(registered <= workDate, qPrintable(registered));
        QCOMPARE(rows.value(2).toString(), year);
        QCOMPARE(rows.value(3).toDateTime().date(), QDate(1899, 12, 30));
        QVERIFY(!rows.value(4).toString().isEmpty());
    }
    QCOMPARE(seen, letters);

    // The sample user signs in with the password the tool printed, kept only as a hash.
    QSqlQuery user = c->exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                                 .arg(q("user name"), q("password"), q("insert"), q("read"), q("delet"), q("all"), q("user_pas")));
    QVERIFY(user.next());
    QVERIFY(init.out.contains(QStringLiteral("demo user \"%1\" with password \"1234\"").arg(user.value(0).toString())));
    QVERIFY(security::verifyPassword(user.value(1).toString(), QStringLiteral("1234")));
    for (int right = 2; right <= 5; ++right)
        QVERIFY(QStringList({QStringLiteral("true"), QStringLiteral("false")}).contains(user.value(right).toString()));
    QVERIFY(!user.next());

    // Background pictures and the files that name their folder.
    for (int n = 1; n <= 8; ++n) {
        const QImage picture(QDir(site).filePath(QStringLiteral("data/Image/%1.jpg").arg(n)));
        QCOMPARE(picture.size(), QSize(1024, 768));
    }
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("image.txt"))), QStringLiteral("data/Image/"));
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("data/image.txt"))), QStringLiteral("data/Image/"));
}

void TestAdmin::solarDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("workDate");

    QTest::newRow("first day of 1403") << QDate(2024, 3, 20) << "03" << "03/01/01";
    QTest::newRow("leap day ending 1403") << QDate(2025, 3, 20) << "03" << "03/12/30";
    QTest::newRow("autumn 1405") << QDate(2026, 12, 12) << "05" << "05/09/21";
    QTest::newRow("year 1400") << QDate(2021, 6, 1) << "00" << "00/03/11";
}

void TestAdmin::solarDates()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(QString, workDate);

    QCOMPARE(admin::workingYearOf(today), year);
    QCOMPARE(admin::solarDateText(year, today), workDate);

    // Sample letters on any day of the year stay between its first day and the work date.
    test::TestDatabase db(QStringLiteral("sqlite"), false);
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
            QVERIFY2(date >= year + QStringLiteral("/01/01") && date <= workDate, qPrintable(date));
        }
    }
    QCOMPARE(seen, report.letters);
}

void TestAdmin::siteOrServerWrong_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("marker");       // empty: no id.txt
    QTest::addColumn<QString>("server");       // empty: no configuration beyond the marker
    QTest::addColumn<QString>("message");      // part of the error text

    for (const QString& command : {QStringLiteral("init"), QStringLiteral("check")}) {
        QTest::addRow("%s/no marker file", qPrintable(command)) << command << "" << "" << "Cannot open file";
        QTest::addRow("%s/marker with a line break", qPrintable(command))
            << command << "darai\n" << "" << "holds no known site marker";
        QTest::addRow("%s/no settings file", qPrintable(command)) << command << "darai" << "" << "Cannot open file";
        QTest::addRow("%s/server unreachable", qPrintable(command))
            << command << "darai" << "/nonexistent-dabir-socket:1" << ".s.PGSQL.1";
    }
}

void TestAdmin::siteOrServerWrong()
{
    QFETCH(QString, command);
    QFETCH(QString, marker);
    QFETCH(QString, server);
    QFETCH(QString, message);

    QTemporaryDir dir;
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
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data/Image"))));
}

void TestAdmin::prepareSite_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("serverFile");
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("title");

    QTest::newRow("sqlite defaults")
        << QStringList{"--engine", "sqlite"} << "darai" << "Server Name.txt"
        << "Provider=Dabir.SQLite;Password=587916;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=dabirkhane.db"
        << "";
    QTest::newRow("postgresql with its own login")
        << QStringList{"--engine", "pgsql", "--server", "db.office.lan:5433", "--user", "dabir", "--password",
                       "s3cret", "--catalog", "office1"}
        << "darai" << "Server Name.txt"
        << "Provider=Dabir.PostgreSQL;Password=s3cret;Persist Security Info=True;User ID=dabir;"
           "Initial Catalog=office1;Data Source=db.office.lan:5433"
        << "";
    QTest::newRow("sql server office, as the program always connected")
        << QStringList{"--engine", "sqlserver", "--server", "SRV01\\SQL2008", "--title", "ذیحسابی نمونه"} << "darai"
        << "Server Name.txt"
        << "Provider=SQLOLEDB.1;Password=587916;Persist Security Info=True;User ID=zarvik2;"
           "Initial Catalog=dabirkhane;Data Source=SRV01\\SQL2008"
        << "ذیحسابی نمونه";
    QTest::newRow("sql server development machine")
        << QStringList{"--engine", "sqlserver", "--development", "--integrated-security", "--user", "sa",
                       "--server", "DEVBOX"}
        << "develop" << "data/Server Name.txt"
        << "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;"
           "Initial Catalog=dabirkhane;Data Source=DEVBOX"
        << "";
}

void TestAdmin::prepareSite()
{
    QFETCH(QStringList, options);
    QFETCH(QString, marker);
    QFETCH(QString, serverFile);
    QFETCH(QString, connectionString);
    QFETCH(QString, title);

    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), QStringList{QStringLiteral("prepare-site"), QStringLiteral("office")} + options);
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));
    const QString site = dir.filePath(QStringLiteral("office"));

    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("id.txt"))), marker);
    QVERIFY(QFile::exists(QDir(site).filePath(serverFile)));
    const site::StartupConfig config = site::readStartupConfig(site);
    QCOMPARE(config.connectionString, connectionString);
    if (!title.isEmpty())
        QCOMPARE(config.title, title);
    QCOMPARE(readFile(QDir(site).filePath(config.pictureListFile)), admin::kPictureFolder);
    QCOMPARE(readFile(QDir(site).filePath(QStringLiteral("data/image.txt"))), admin::kPictureFolder);
    QCOMPARE(settingsPermissions(site), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestAdmin::prepareSiteRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("separator in a password") << QStringList{"--engine", "pgsql", "--password", "a;b"} << "\";\"";
    QTest::newRow("separator in the server") << QStringList{"--engine", "pgsql", "--server", "h;Provider=x"} << "\";\"";
    QTest::newRow("no catalog for a server engine") << QStringList{"--engine", "pgsql", "--catalog", ""} << "catalog";
}

void TestAdmin::prepareSiteRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), QStringList{QStringLiteral("prepare-site"), QStringLiteral("office")} + options);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("office"))));
}

void TestAdmin::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << QStringList() << "Usage: dabirkhane-admin";
    QTest::newRow("unknown command") << QStringList{"create"} << "unknown command \"create\"";
    QTest::newRow("unknown option") << QStringList{"init", "--colour", "red"} << "unknown option --colour";
    QTest::newRow("flag with a value") << QStringList{"init", "--demo=yes"} << "option --demo takes no value";
    QTest::newRow("value missing") << QStringList{"init", "--admin-password"} << "option --admin-password needs a value";
    QTest::newRow("empty password") << QStringList{"init", "--admin-password="} << "must not be empty";
    QTest::newRow("stray argument") << QStringList{"init", "now"} << "init takes no argument \"now\"";
    QTest::newRow("check with an argument") << QStringList{"check", "all"} << "check takes no argument \"all\"";
    QTest::newRow("no engine") << QStringList{"prepare-site", "office"} << "needs --engine";
    QTest::newRow("unknown engine") << QStringList{"prepare-site", "office", "--engine", "mysql"} << "unknown engine \"mysql\"";
    QTest::newRow("no folder") << QStringList{"prepare-site", "--engine", "sqlite"} << "exactly one FOLDER";
    QTest::newRow("two folders") << QStringList{"prepare-site", "a", "b", "--engine", "sqlite"} << "exactly one FOLDER";
}

void TestAdmin::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), arguments);
    QCOMPARE(run.code, admin::kExitUsage);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestAdmin::help()
{
    QTemporaryDir dir;
    const ToolRun run = runTool(dir.path(), {QStringLiteral("--help")});
    QCOMPARE(run.code, admin::kExitOk);
    for (const char* command : {"init", "--demo", "--admin-password", "check", "prepare-site", "--engine"})
        QVERIFY2(run.out.contains(QLatin1String(command)), command);
    QCOMPARE(run.err, QString());
}

void TestAdmin::dateSettings_data()
{
    QTest::addColumn<QString>("workingYear");
    QTest::addColumn<QString>("highest");  // empty: refused
    QTest::addColumn<QString>("letterYears");
    QTest::newRow("1405") << QStringLiteral("05") << QStringLiteral("06") << QStringLiteral("05,06");
    QTest::newRow("1409 into 1410") << QStringLiteral("09") << QStringLiteral("10") << QStringLiteral("09,10");
    QTest::newRow("1499 into 1500") << QStringLiteral("99") << QStringLiteral("00") << QStringLiteral("99,00");
    QTest::newRow("four digits") << QStringLiteral("1405") << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestAdmin::dateSettings()
{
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

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
