#include "admin/AdminSites.h"
#include "admin/SiteBackup.h"
#include "data/site/FinanceSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace dabir;
using test::runTool;
using test::ToolRun;

namespace {

// Every table of the register and of the contracts catalog, as comparable rows.
QMap<QString, QStringList> siteRows(const QString& site)
{
    QMap<QString, QStringList> rows;
    const auto c = Connection::open(admin::siteConnectionString(site));
    for (const schema::TableDef& table : schema::registerTables())
        rows.insert(table.name, test::tableRows(*c, table));
    const auto contracts = Connection::open(site::contractsConnectionString(site));
    rows.insert(schema::contractsTable().name, test::tableRows(*contracts, schema::contractsTable()));
    return rows;
}

// Drops the PostgreSQL catalogs that a restore had the tool make.
struct CatalogDropper {
    QString connectionString;
    ~CatalogDropper()
    {
        if (connectionString.isEmpty())
            return;
        try {
            ConnectionSettings server = ConnectionSettings::parse(connectionString);
            const QString catalog = server.catalog;
            server.catalog = QStringLiteral("postgres");
            const auto c = Connection::open(server.toString());
            c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c->q(catalog)));
        } catch (const DataError&) {
        }
    }
};

QString letters(const Connection& c) { return c.q(QStringLiteral("name_varede")); }

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void backupThenRestore_data();
    void backupThenRestore();
    void restoreIntoMissingDatabase_data();
    void restoreIntoMissingDatabase();
    void refusals_data();
    void refusals();
};

void TestBackup::backupThenRestore_data() { test::addEngineRows(); }

void TestBackup::backupThenRestore()
{
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QMap<QString, QStringList> before = siteRows(site);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("saved/register.backup"));
    QVERIFY(QDir(db.folder()).mkpath(QStringLiteral("saved")));

    // Another workstation reads inside a transaction while the backup runs.
    ToolRun backup;
    {
        const auto reader = db.connect();
        QVERIFY(reader->database().transaction());
        QCOMPARE(test::rowCount(*reader, QStringLiteral("name_varede")), before.value(QStringLiteral("name_varede")).size());
        backup = runTool(site, {QStringLiteral("backup"), QStringLiteral("../saved/register.backup")});
        reader->database().rollback();
    }
    QVERIFY2(backup.code == admin::kExitOk, qPrintable(backup.err));
    QVERIFY2(backup.out.contains(QLatin1String("contracts catalog written to")), qPrintable(backup.out));
    QVERIFY(QFileInfo(admin::contractsFileOf(file)).size() > 0);
    // The backup holds the whole register: its owner alone reads it.
    for (const QString& written : {file, admin::contractsFileOf(file)})
        QCOMPARE(QFile::permissions(written) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QMap<QString, qint64> counts = admin::readCountsFile(admin::countsFileOf(file));
    QCOMPARE(counts.size(), schema::registerTables().size() + 1);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QCOMPARE(counts.value(it.key(), -1), qint64(it.value().size()));

    // After the backup: letters deleted, a user added, the contracts emptied.
    {
        const auto c = db.connect();
        c->execute(QStringLiteral("DELETE FROM %1 WHERE %2 > 10").arg(letters(*c), c->q(QStringLiteral("ID"))));
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(c->q("user_pas"), c->q("user name")),
                   {QStringLiteral("تازه")});
        const auto contracts = Connection::open(site::contractsConnectionString(site));
        contracts->execute(QStringLiteral("DELETE FROM %1").arg(contracts->q(QStringLiteral("gharardadha"))));
    }
    const QMap<QString, QStringList> changed = siteRows(site);

    // A register holding letters is not overwritten without --force.
    const ToolRun refused = runTool(site, {QStringLiteral("restore"), file});
    QCOMPARE(refused.code, admin::kExitFailed);
    QVERIFY2(refused.err.contains(QLatin1String("the database holds 10 letters; restore --force")), qPrintable(refused.err));
    QCOMPARE(siteRows(site), changed);

    const ToolRun restore = runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
    QVERIFY2(restore.code == admin::kExitOk, qPrintable(restore.err + restore.out));
    QVERIFY2(restore.out.contains(QLatin1String("with the contracts catalog")), qPrintable(restore.out));
    QVERIFY(!restore.out.contains(QLatin1String("MISMATCH")));
    QVERIFY(restore.out.contains(QRegularExpression(QStringLiteral("\nname_varede +30 +30  ok\n"))));
    QCOMPARE(siteRows(site), before);

    // The numbering goes on after the restored keys.
    const auto c = db.connect();
    c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(letters(*c), c->q(QStringLiteral("sal"))), {QStringLiteral("05")});
    QCOMPARE(test::rowCount(*c, QStringLiteral("name_varede")), 31);
    QSqlQuery highest = c->exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c->q(QStringLiteral("ID")), letters(*c)));
    QVERIFY(highest.next());
    QCOMPARE(highest.value(0).toInt(), 31);
}

void TestBackup::restoreIntoMissingDatabase_data() { test::addEngineRows(); }

void TestBackup::restoreIntoMissingDatabase()
{
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    const QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    QCOMPARE(runTool(site, {QStringLiteral("backup"), file}).code, admin::kExitOk);

    // A new machine: a site whose database does not exist yet and that names no contracts catalog.
    const QString missing = ConnectionSettings::parse(db.connectionString()).catalog + QStringLiteral("_restored");
    const QString elsewhere = test::siteFor(db, QStringLiteral("new"), engine == QLatin1String("sqlite")
                                                                         ? QStringLiteral("restored.db")
                                                                         : missing);
    const CatalogDropper dropper{engine == QLatin1String("sqlite") ? QString() : admin::siteConnectionString(elsewhere)};
    const ToolRun restore = runTool(elsewhere, {QStringLiteral("restore"), file});
    QVERIFY2(restore.code == admin::kExitOk, qPrintable(restore.err + restore.out));
    QVERIFY2(restore.out.contains(QLatin1String("the backup's contracts catalog was not restored")), qPrintable(restore.out));
    QVERIFY(!restore.out.contains(QLatin1String("MISMATCH")));
    QCOMPARE(runTool(elsewhere, {QStringLiteral("check")}).out, QStringLiteral("schema complete\n"));

    const auto original = db.connect();
    const auto restored = Connection::open(admin::siteConnectionString(elsewhere));
    for (const schema::TableDef& table : schema::registerTables())
        QCOMPARE(test::tableRows(*restored, table), test::tableRows(*original, table));
}

namespace {

enum class BackupFault { CountsDiffer, CountsMissing, BackupExists, NotABackup, OtherEngine };

}  // namespace

void TestBackup::refusals_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("counts differ") << int(BackupFault::CountsDiffer)
                                   << "the restored database does not hold the rows of the backup";
    QTest::newRow("counts file missing") << int(BackupFault::CountsMissing) << "Cannot open the counts file";
    QTest::newRow("backup file exists") << int(BackupFault::BackupExists) << "exists already; backup --force replaces it";
    QTest::newRow("not a backup") << int(BackupFault::NotABackup) << "is no backup of this tool; the site's database is on SQLite";
    if (test::engines().contains(QStringLiteral("pgsql")))
        QTest::newRow("backup of the other engine")
            << int(BackupFault::OtherEngine) << "is a SQLite backup; the site's database is on PostgreSQL";
}

void TestBackup::refusals()
{
    QFETCH(int, fault);
    QFETCH(QString, message);

    test::TestDatabase db(QStringLiteral("sqlite"), false);
    QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    QCOMPARE(runTool(site, {QStringLiteral("backup"), file}).code, admin::kExitOk);
    const QString counts = admin::countsFileOf(file);

    std::optional<test::TestDatabase> other;
    QStringList arguments{QStringLiteral("restore"), file, QStringLiteral("--force")};
    switch (BackupFault(fault)) {
    case BackupFault::CountsDiffer: {
        QFile text(counts);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QByteArray content = text.readAll();
        text.close();
        QVERIFY(content.contains("\nname_varede\t30\n"));
        content.replace("\nname_varede\t30\n", "\nname_varede\t31\n");
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(content);
        break;
    }
    case BackupFault::CountsMissing:
        QVERIFY(QFile::remove(counts));
        break;
    case BackupFault::BackupExists:
        arguments = QStringList{QStringLiteral("backup"), file};
        break;
    case BackupFault::NotABackup: {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write("name_varede,30\n");
        break;
    }
    case BackupFault::OtherEngine:
        other.emplace(QStringLiteral("pgsql"), false);
        site = test::siteFor(*other);
        QCOMPARE(runTool(site, {QStringLiteral("init")}).code, admin::kExitOk);
        break;
    }
    const QMap<QString, QStringList> before = siteRows(site);

    const ToolRun run = runTool(site, arguments);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (BackupFault(fault) == BackupFault::CountsDiffer) {
        // The restore itself went through; the table whose rows differ is named.
        QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\nname_varede +31 +30  MISMATCH\n"))), qPrintable(run.out));
        QCOMPARE(run.out.count(QLatin1String("MISMATCH")), 1);
        return;
    }
    QCOMPARE(siteRows(site), before);
    if (BackupFault(fault) == BackupFault::BackupExists)
        QCOMPARE(runTool(site, {QStringLiteral("backup"), file, QStringLiteral("--force")}).code, admin::kExitOk);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
