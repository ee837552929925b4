/*
 * Tests the site administration tool's backup and restore commands end to end by running the tool
 * through runTool and checking its exit code, its output and the site's databases afterwards. Each
 * test builds a site on a fresh TestDatabase, usually with init --demo, and makes a backup set:
 * the register part, a contracts part (contractsFileOf) and a counts file (countsFileOf). It then
 * changes, damages or locks something and runs restore or backup again. siteRows snapshots every
 * register table and the contracts table, so a test can assert that a refused or failed run left
 * both databases exactly as they were. The helpers in the anonymous namespace rewrite counts
 * files, list leftover temporary files and drop PostgreSQL catalogs that a restore created.
 */
#include "admin/AdminSites.h"
#include "admin/SiteBackup.h"
#include "data/site/FinanceSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

#include <optional>

using namespace dabir;
using test::runTool;
using test::ToolRun;

namespace {

// Every table of the register and of the contracts catalog, as comparable rows.
QMap<QString, QStringList> siteRows(const QString& site) {
    // Keyed by table name, so two snapshots compare equal only when every table holds the same
    // rows. The register and the contracts catalog are separate connections, and either may be a
    // different database.
    QMap<QString, QStringList> rows;
    const auto c = Connection::open(admin::siteConnectionString(site));
    for (const schema::TableDef& table : schema::registerTables())
        rows.insert(table.name, test::tableRows(*c, table));
    // The contracts table is read through its own connection string, because the site keeps it
    // apart from the register.
    const auto contracts = Connection::open(site::contractsConnectionString(site));
    rows.insert(schema::contractsTable().name, test::tableRows(*contracts, schema::contractsTable()));
    return rows;
}

// Drops the PostgreSQL catalogs that a restore had the tool make.
struct CatalogDropper {
    QString connectionString;
    // Runs at scope exit, so the catalog is dropped even when a QVERIFY or QCOMPARE fails and
    // returns early from the test.
    ~CatalogDropper() {
        // An empty string marks the SQLite case: the restored database is a file in the test
        // folder and there is no catalog to drop.
        if (connectionString.isEmpty())
            return;
        try {
            ConnectionSettings server = ConnectionSettings::parse(connectionString);
            const QString catalog = server.catalog;
            // The connection goes to the postgres maintenance catalog, because PostgreSQL will not
            // drop the catalog a session is connected to.
            server.catalog = QStringLiteral("postgres");
            const auto c = Connection::open(server.toString());
            // WITH (FORCE) ends any session still open on the catalog, so a connection the test
            // leaked cannot block the drop. DataError is swallowed so that the destructor never
            // throws.
            c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c->q(catalog)));
        } catch (const DataError&) {
        }
    }
};

// Quotes the table name through the connection, so the SQL built around it is valid on either
// engine.
QString letters(const Connection& c) {
    return c.q(QStringLiteral("name_varede"));
}

// A demo site on the engine with a backup set of it in `file`, changed afterwards (letters deleted), so that
// a restore that went through would show.
QString siteWithBackup(const test::TestDatabase& db, const QString& file) {
    // Returns an empty string if init or backup fails, and callers QVERIFY that the site is
    // non-empty. The deletion keeps rows with ID up to 10, so the 30 demo rows become 10 in the
    // site while the backup still holds 30.
    const QString site = test::siteFor(db);
    if (runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code != admin::kExitOk ||
        runTool(site, {QStringLiteral("backup"), file}).code != admin::kExitOk)
        return {};
    const auto c = db.connect();
    c->execute(QStringLiteral("DELETE FROM %1 WHERE %2 > 10").arg(letters(*c), c->q(QStringLiteral("ID"))));
    return site;
}

// The counts file without the lines that `drop` matches.
bool rewriteCounts(const QString& backupFile, const QRegularExpression& drop) {
    // Works on the counts file beside the backup, not on the backup file itself.
    QFile file(admin::countsFileOf(backupFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList kept;
    // Splitting on newline keeps a trailing empty element, so joining it back restores the final
    // newline.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!drop.match(line).hasMatch())
            kept.append(line);
    }
    file.close();
    // Returns false if the file cannot be reopened or if nothing is written. That includes the
    // case where every line matched and the joined text is empty.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(kept.join(QLatin1Char('\n')).toUtf8()) > 0;
}

// Files a restore or a backup left behind under a temporary name.
QStringList leftParts(const QString& folder) {
    // The names are those of test::folderFiles for the folder. An empty result means the run
    // cleaned up every .part and .restoring file it made.
    QStringList left;
    for (const QString& name : test::folderFiles(folder).keys()) {
        if (name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String(".restoring")))
            left.append(name);
    }
    return left;
}

}  // namespace

// Each private slot is a QTest test function. A slot ending in _data supplies the rows for the
// slot of the same name, which reads them with QFETCH.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void backupThenRestore_data();
    void backupThenRestore();
    void restoreIntoMissingDatabase_data();
    void restoreIntoMissingDatabase();
    void refusals_data();
    void refusals();
    void damagedBackupsAreRefused_data();
    void damagedBackupsAreRefused();
    void restoreRefusedWhileInUse_data();
    void restoreRefusedWhileInUse();
    void backupNeverWritesSiteFiles_data();
    void backupNeverWritesSiteFiles();
    void failedBackupKeepsEarlierSet_data();
    void failedBackupKeepsEarlierSet();
    void failedRegisterRestorePutsContractsBack();
};

void TestBackup::backupThenRestore_data() {
    test::addEngineRows();
}

void TestBackup::backupThenRestore() {
    QFETCH(QString, engine);

    // The TestDatabase stays alive until the end of the test. The site and its files live under
    // db.folder().
    test::TestDatabase db(engine, false);
    const QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QMap<QString, QStringList> before = siteRows(site);
    // The checks after the backup read this absolute path, so the relative argument given to the
    // tool below must resolve to the same file.
    const QString file = QDir(db.folder()).filePath(QStringLiteral("saved/register.backup"));
    QVERIFY(QDir(db.folder()).mkpath(QStringLiteral("saved")));

    // Another workstation reads inside a transaction while the backup runs.
    ToolRun backup;
    {
        const auto reader = db.connect();
        // The open transaction on another connection shows that a backup is not blocked by a
        // reader. The row count is taken first, so the reader really has read inside its
        // transaction.
        QVERIFY(reader->database().transaction());
        QCOMPARE(test::rowCount(*reader, QStringLiteral("name_varede")),
                 before.value(QStringLiteral("name_varede")).size());
        backup = runTool(site, {QStringLiteral("backup"), QStringLiteral("../saved/register.backup")});
        reader->database().rollback();
    }
    QVERIFY2(backup.code == admin::kExitOk, qPrintable(backup.err));
    QVERIFY2(backup.out.contains(QLatin1String("contracts catalog written to")), qPrintable(backup.out));
    // A non-empty contracts part shows that the contracts catalog went into the set and not only
    // the register.
    QVERIFY(QFileInfo(admin::contractsFileOf(file)).size() > 0);
    // The backup holds the whole register: its owner alone reads it.
    for (const QString& written : {file, admin::contractsFileOf(file)})
        QCOMPARE(QFile::permissions(written) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    // There is one entry per register table plus one for the contracts table, and each entry must
    // equal that table's row count in the snapshot taken before the backup. A table missing from
    // the file reads as -1 and fails the comparison.
    const QMap<QString, qint64> counts = admin::readCountsFile(admin::countsFileOf(file));
    QCOMPARE(counts.size(), schema::registerTables().size() + 1);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QCOMPARE(counts.value(it.key(), -1), qint64(it.value().size()));

    // After the backup: letters deleted, a user added, the contracts emptied.
    {
        const auto c = db.connect();
        // This leaves 10 rows out of the 30 the demo made. The refusal message below quotes that
        // number.
        c->execute(
            QStringLiteral("DELETE FROM %1 WHERE %2 > 10").arg(letters(*c), c->q(QStringLiteral("ID"))));
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(c->q("user_pas"), c->q("user name")),
                   {QStringLiteral("تازه")});
        const auto contracts = Connection::open(site::contractsConnectionString(site));
        contracts->execute(QStringLiteral("DELETE FROM %1").arg(contracts->q(QStringLiteral("gharardadha"))));
    }
    // This snapshot is the state that a refused restore must leave untouched.
    const QMap<QString, QStringList> changed = siteRows(site);

    // A register holding letters is not overwritten without --force.
    const ToolRun refused = runTool(site, {QStringLiteral("restore"), file});
    // Without --force, restore refuses a register that still holds rows and names how many there
    // are.
    QCOMPARE(refused.code, admin::kExitFailed);
    QVERIFY2(refused.err.contains(QLatin1String("the database holds 10 letters; restore --force")),
             qPrintable(refused.err));
    QCOMPARE(siteRows(site), changed);

    // --force lets restore overwrite the changed register and put back the emptied contracts.
    const ToolRun restore = runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
    QVERIFY2(restore.code == admin::kExitOk, qPrintable(restore.err + restore.out));
    QVERIFY2(restore.out.contains(QLatin1String("with the contracts catalog")), qPrintable(restore.out));
    QVERIFY(!restore.out.contains(QLatin1String("MISMATCH")));
    // Each output line gives the table, the count from the counts file, the rows found in the
    // backup and a verdict. Here it is 30 listed, 30 found, ok.
    QVERIFY(restore.out.contains(QRegularExpression(QStringLiteral("\nname_varede +30 +30  ok\n"))));
    // The whole site, contracts included, must equal the snapshot taken before the backup: the
    // added user is gone and the deleted rows are back.
    QCOMPARE(siteRows(site), before);

    // The numbering goes on after the restored keys.
    const auto c = db.connect();
    // The ID is left to the database. After the restore, the next key must come after the restored
    // maximum of 30, so the count is 31 and the highest ID is 31.
    c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(letters(*c), c->q(QStringLiteral("sal"))),
               {QStringLiteral("05")});
    QCOMPARE(test::rowCount(*c, QStringLiteral("name_varede")), 31);
    QSqlQuery highest =
        c->exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c->q(QStringLiteral("ID")), letters(*c)));
    QVERIFY(highest.next());
    QCOMPARE(highest.value(0).toInt(), 31);
}

void TestBackup::restoreIntoMissingDatabase_data() {
    test::addEngineRows();
}

void TestBackup::restoreIntoMissingDatabase() {
    QFETCH(QString, engine);

    // This row runs on each engine that addEngineRows supplies.
    test::TestDatabase db(engine, false);
    const QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    QCOMPARE(runTool(site, {QStringLiteral("backup"), file}).code, admin::kExitOk);

    // A new machine: a site whose database does not exist yet and that names no contracts catalog.
    const QString missing =
        ConnectionSettings::parse(db.connectionString()).catalog + QStringLiteral("_restored");
    // On SQLite the new site points at a database file that does not exist yet. On PostgreSQL it
    // points at a catalog name that does not exist yet, made by appending _restored to the test
    // catalog's name.
    const QString elsewhere =
        test::siteFor(db, QStringLiteral("new"),
                      engine == QLatin1String("sqlite") ? QStringLiteral("restored.db") : missing);
    // Declared before the connection to the restored database, so that connection closes first
    // when the test ends. The catalog is dropped even if a check below fails.
    const CatalogDropper dropper{engine == QLatin1String("sqlite") ? QString()
                                                                   : admin::siteConnectionString(elsewhere)};
    const ToolRun restore = runTool(elsewhere, {QStringLiteral("restore"), file});
    QVERIFY2(restore.code == admin::kExitOk, qPrintable(restore.err + restore.out));
    // The new site names no contracts catalog, so the tool restores only the register and says so
    // instead of failing.
    QVERIFY2(restore.out.contains(QLatin1String("the backup's contracts catalog was not restored")),
             qPrintable(restore.out));
    QVERIFY(!restore.out.contains(QLatin1String("MISMATCH")));
    // check must report a complete schema on the database that restore created.
    QCOMPARE(runTool(elsewhere, {QStringLiteral("check")}).out, QStringLiteral("schema complete\n"));

    const auto original = db.connect();
    const auto restored = Connection::open(admin::siteConnectionString(elsewhere));
    for (const schema::TableDef& table : schema::registerTables())
        QCOMPARE(test::tableRows(*restored, table), test::tableRows(*original, table));
}

namespace {

// Each value picks how refusals spoils the backup set or the command line. It is stored in the
// data table as an int and cast back with BackupFault(fault).
enum class BackupFault {
    CountsDiffer,
    CountsMissing,
    CountsLackATable,
    BackupExists,
    NotABackup,
    OtherEngine
};

}  // namespace

void TestBackup::refusals_data() {
    // message is a substring that the tool's error output must contain.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("counts differ")
        << int(BackupFault::CountsDiffer)
        << "the backup does not hold the rows its counts file lists (MISMATCH above); "
           "nothing was restored";
    QTest::newRow("counts file missing") << int(BackupFault::CountsMissing) << "Cannot open the counts file";
    QTest::newRow("counts file lacks a table")
        << int(BackupFault::CountsLackATable)
        << "lists no rows for Message; a backup set whose counts file does not list every table";
    QTest::newRow("backup file exists")
        << int(BackupFault::BackupExists) << "exists already; backup --force replaces it";
    QTest::newRow("not a backup") << int(BackupFault::NotABackup)
                                  << "is no backup of this tool; the site's database is on SQLite";
    // This row needs a PostgreSQL site as the restore target, so it exists only when that engine
    // is enabled.
    if (test::engines().contains(QStringLiteral("pgsql")))
        QTest::newRow("backup of the other engine")
            << int(BackupFault::OtherEngine) << "is a SQLite backup; the site's database is on PostgreSQL";
}

void TestBackup::refusals() {
    QFETCH(int, fault);
    QFETCH(QString, message);

    // Every backup here is made on SQLite. The OtherEngine case then points the restore at a
    // PostgreSQL site instead.
    test::TestDatabase db(QStringLiteral("sqlite"), false);
    QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    QCOMPARE(runTool(site, {QStringLiteral("backup"), file}).code, admin::kExitOk);
    const QString counts = admin::countsFileOf(file);

    // Holds the PostgreSQL database for OtherEngine until the test ends. The optional leaves it
    // unbuilt in every other case.
    std::optional<test::TestDatabase> other;
    // The default command is a forced restore, so each refusal below comes from the backup set and
    // not from the register still holding rows.
    QStringList arguments{QStringLiteral("restore"), file, QStringLiteral("--force")};
    switch (BackupFault(fault)) {
        case BackupFault::CountsDiffer: {
            QFile text(counts);
            QVERIFY(text.open(QIODevice::ReadOnly));
            QByteArray content = text.readAll();
            text.close();
            // The newlines on both sides make the match a whole line, so only the count of that
            // table changes. The file listed 30 and now claims 31.
            QVERIFY(content.contains("\nname_varede\t30\n"));
            content.replace("\nname_varede\t30\n", "\nname_varede\t31\n");
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write(content);
            break;
        }
        case BackupFault::CountsMissing:
            QVERIFY(QFile::remove(counts));
            break;
        case BackupFault::CountsLackATable:
            // Removes the line that lists the Message table. The restore must then refuse a counts
            // file that does not cover every table.
            QVERIFY(rewriteCounts(file, QRegularExpression(QStringLiteral("^Message\t"))));
            break;
        case BackupFault::BackupExists:
            // Backing up over the existing file without --force must be refused.
            arguments = QStringList{QStringLiteral("backup"), file};
            break;
        case BackupFault::NotABackup: {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the register part with plain text, so the tool cannot recognise it as its
            // own backup.
            text.write("name_varede,30\n");
            break;
        }
        case BackupFault::OtherEngine:
            other.emplace(QStringLiteral("pgsql"), false);
            // The site now refers to a new PostgreSQL site initialised without demo rows. The
            // snapshot below is taken of that site.
            site = test::siteFor(*other);
            QCOMPARE(runTool(site, {QStringLiteral("init")}).code, admin::kExitOk);
            break;
    }
    const QMap<QString, QStringList> before = siteRows(site);

    const ToolRun run = runTool(site, arguments);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // In this case the counts are checked against a staged copy and stop the restore before the
    // register is touched. Only name_varede differs: 31 listed, 30 found.
    if (BackupFault(fault) == BackupFault::CountsDiffer) {
        // The rows are read in the staged copy before the register is touched; the table that differs is
        // named.
        QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\nname_varede +31 +30  MISMATCH\n"))),
                 qPrintable(run.out));
        QCOMPARE(run.out.count(QLatin1String("MISMATCH")), 1);
    }
    QCOMPARE(siteRows(site), before);
    // The refused backup must leave the existing set replaceable: the same command with --force
    // succeeds.
    if (BackupFault(fault) == BackupFault::BackupExists)
        QCOMPARE(runTool(site, {QStringLiteral("backup"), file, QStringLiteral("--force")}).code,
                 admin::kExitOk);
}

void TestBackup::damagedBackupsAreRefused_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("contractsPart");
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>(
        "olderCounts");  // a counts file without the parts' checksums, as earlier versions wrote
    QTest::addColumn<QString>("message");

    // The damage kinds are passed as ints and cast back with test::FileDamage(damage).
    const auto flipped = int(test::FileDamage::FlippedBytes);
    const auto truncated = int(test::FileDamage::Truncated);
    for (const QString& engine : test::engines()) {
        const QByteArray e = engine.toUtf8();
        QTest::newRow(e + ": eight bytes of the register")
            << engine << false << flipped << false << "the backup's register";
        QTest::newRow(e + ": eight bytes of the contracts")
            << engine << true << flipped << false << "the backup's contracts";
        QTest::newRow(e + ": truncated register, older counts")
            << engine << false << truncated << true << "the backup's register";
        QTest::newRow(e + ": truncated contracts, older counts")
            << engine << true << truncated << true << "the backup's contracts";
    }
    // Found by the engine's own check, with no checksum to compare.
    QTest::newRow("sqlite: eight bytes of the register, older counts")
        << QStringLiteral("sqlite") << false << flipped << true << "the backup's register";
}

void TestBackup::damagedBackupsAreRefused() {
    QFETCH(QString, engine);
    QFETCH(bool, contractsPart);
    QFETCH(int, damage);
    QFETCH(bool, olderCounts);
    QFETCH(QString, message);

    // siteWithBackup leaves the site with 10 rows against the backup's 30, so a restore that went
    // through would change the snapshot.
    test::TestDatabase db(engine, false);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    const QString site = siteWithBackup(db, file);
    QVERIFY(!site.isEmpty());
    const QString part = contractsPart ? admin::contractsFileOf(file) : file;
    // On SQLite the damage lands at the start of the second page. On PostgreSQL it lands halfway
    // through the part's file.
    const qint64 offset =
        engine == QLatin1String("sqlite") ? test::kSqliteSecondPage : QFileInfo(part).size() / 2;
    QVERIFY(test::damageFile(part, test::FileDamage(damage), offset));
    if (olderCounts)
        QVERIFY(rewriteCounts(file, QRegularExpression(QStringLiteral("^sha256\t"))));
    const QMap<QString, QStringList> before = siteRows(site);

    const ToolRun run = runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
    QCOMPARE(run.code, admin::kExitFailed);
    // The error names the damaged part and its path, for example the backup's contracts "<path>"
    // is damaged (.
    QVERIFY2(run.err.contains(message + QStringLiteral(" \"") + part + QStringLiteral("\" is damaged (")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("nothing was restored")), qPrintable(run.err));
    QVERIFY2(!run.out.contains(QLatin1String("restored from")), qPrintable(run.out));
    // Neither database of the site changed, the register not even where only the contracts part is damaged.
    QCOMPARE(siteRows(site), before);
    // A refused restore must leave no temporary file in the site folder.
    QCOMPARE(leftParts(site), QStringList());
}

void TestBackup::restoreRefusedWhileInUse_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("presence");  // a signed-in workstation's row instead of an open connection
    QTest::addColumn<QStringList>("named");

    QTest::newRow("sqlite: a workstation reading")
        << QStringLiteral("sqlite") << false
        << QStringList{"is in use: another connection holds it", "close the program on every workstation"};
    QTest::newRow("sqlite: a workstation signed in")
        << QStringLiteral("sqlite") << true
        << QStringList{"shows 1 workstation signed in", "\"علی\" on PC-7 since 1405/09/21",
                       "close the program on every workstation", "restore --ignore-presence"};
    // Adds the PostgreSQL row only when that engine is enabled. There a plain open session is
    // enough to block the restore.
    if (test::engines().contains(QStringLiteral("pgsql")))
        QTest::newRow("pgsql: a workstation connected")
            << QStringLiteral("pgsql") << false
            << QStringList{"is in use by 1 other session", "user postgres from",
                           "application dabirkhane-PC-7", "close the program on every workstation"};
}

void TestBackup::restoreRefusedWhileInUse() {
    QFETCH(QString, engine);
    QFETCH(bool, presence);
    QFETCH(QStringList, named);

    test::TestDatabase db(engine, false);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    const QString site = siteWithBackup(db, file);
    QVERIFY(!site.isEmpty());
    if (presence) {
        const auto c = db.connect();
        // Writes a workstation's sign-in row. The refusal message must then show the user, the
        // computer and the date from this row.
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                       .arg(c->q("user2"), c->q("user"), c->q("computer-name"), c->q("date_sabt")),
                   {QStringLiteral("علی"), QStringLiteral("PC-7"), QStringLiteral("1405/09/21")});
    }
    const QMap<QString, QStringList> before = siteRows(site);

    {
        // The other workstation: on SQLite in the middle of reading, on PostgreSQL merely connected.
        const ConnectionSettings s = ConnectionSettings::parse(db.connectionString());
        // A named connection, separate from the test's own connections, stands for another
        // workstation.
        QSqlDatabase workstation = QSqlDatabase::addDatabase(
            engine == QLatin1String("sqlite") ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
            QStringLiteral("workstation"));
        if (engine == QLatin1String("sqlite")) {
            workstation.setDatabaseName(s.dataSource);
        } else {
            // On PostgreSQL the dataSource is a host and port, which are split for the Qt driver.
            const HostPort hp = splitHostPort(s.dataSource);
            workstation.setHostName(hp.host);
            workstation.setPort(hp.port);
            workstation.setDatabaseName(s.catalog);
            workstation.setUserName(s.user);
            // The application name is what the tool reports for the other session, as the pgsql
            // row's expected text shows.
            workstation.setConnectOptions(QStringLiteral("application_name=dabirkhane-PC-7"));
        }
        QVERIFY2(workstation.open(), qPrintable(workstation.lastError().text()));
        QSqlQuery reading(workstation);
        // On SQLite, only a read inside a transaction holds the file, so the connection alone does
        // not count. The row is read with next() so that the read has actually happened.
        if (!presence && engine == QLatin1String("sqlite")) {
            QVERIFY(workstation.transaction());
            QVERIFY(reading.exec(QStringLiteral("SELECT COUNT(*) FROM name_varede")));
            QVERIFY(reading.next());
        }
        // In the SQLite presence case, no transaction is opened here and the restore is first
        // tried after this block, where the sign-in row alone must refuse it.
        if (!presence || engine != QLatin1String("sqlite")) {
            const ToolRun refused =
                runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
            QCOMPARE(refused.code, admin::kExitFailed);
            for (const QString& text : named)
                QVERIFY2(refused.err.contains(text), qPrintable(text + QStringLiteral(" in ") + refused.err));
            QCOMPARE(leftParts(site), QStringList());
        }
        // The query and the transaction are released before the connection is closed.
        reading.finish();
        if (workstation.isOpen() && !presence && engine == QLatin1String("sqlite"))
            workstation.rollback();
        workstation.close();
    }
    // Called only after the block has destroyed the QSqlDatabase and QSqlQuery objects that used
    // this connection, since Qt removes a connection cleanly only when none are left.
    QSqlDatabase::removeDatabase(QStringLiteral("workstation"));
    QCOMPARE(siteRows(site), before);

    QStringList restore{QStringLiteral("restore"), file, QStringLiteral("--force")};
    // With the connection closed, the sign-in row alone must still refuse the restore until
    // --ignore-presence is given.
    if (presence) {
        // The presence row stays until its workstation signs out; an administrator who knows it stale says
        // so.
        const ToolRun refused = runTool(site, restore);
        QCOMPARE(refused.code, admin::kExitFailed);
        for (const QString& text : named)
            QVERIFY2(refused.err.contains(text), qPrintable(text + QStringLiteral(" in ") + refused.err));
        QCOMPARE(siteRows(site), before);
        restore.append(QStringLiteral("--ignore-presence"));
    }
    const ToolRun restored = runTool(site, restore);
    QVERIFY2(restored.code == admin::kExitOk, qPrintable(restored.err + restored.out));
    // The restore succeeds, and the site's 10 rows (plus any sign-in row) give way to the backup's
    // 30, so the snapshot changes.
    QVERIFY(siteRows(site) != before);
}

void TestBackup::backupNeverWritesSiteFiles_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("target");  // relative to the site folder
    QTest::addColumn<QString>("link");    // made first in the site folder, pointing at the register

    // {register} and {contracts} stand for the databases' paths relative to the site folder.
    const QString sqlite = QStringLiteral("sqlite");
    // An empty link column means no link is made for that row.
    QTest::newRow("the register") << sqlite << "{register}"
                                  << "";
    QTest::newRow("the contracts catalog") << sqlite << "{contracts}"
                                           << "";
    QTest::newRow("the register's journal") << sqlite << "{register}-journal"
                                            << "";
    // The target is a link named today.backup that points at the register. A backup must follow
    // the link and refuse to write.
    QTest::newRow("the register through a link") << sqlite << "today.backup"
                                                 << "today.backup";
    // The path only reaches the register after . and .. are resolved, so the tool must compare
    // resolved paths.
    QTest::newRow("the register by a roundabout path") << sqlite << "data/./../../site/{register}"
                                                       << "";
    QTest::newRow("the settings file") << sqlite << "data/site.ini"
                                       << "";
    QTest::newRow("another file of the site folder") << sqlite << "image.txt"
                                                     << "";
    if (test::engines().contains(QStringLiteral("pgsql"))) {
        QTest::newRow("pgsql: the settings file") << QStringLiteral("pgsql") << "data/site.ini"
                                                  << "";
        QTest::newRow("pgsql: the site marker") << QStringLiteral("pgsql") << "id.txt"
                                                << "";
    }
}

void TestBackup::backupNeverWritesSiteFiles() {
    QFETCH(QString, engine);
    QFETCH(QString, target);
    QFETCH(QString, link);

    test::TestDatabase db(engine, false);
    const QString site = test::siteFor(db);
    QCOMPARE(runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    // The register's and the contracts' file paths come from their connection strings. On SQLite
    // they are files that may lie outside the site folder.
    const QString registerFile = ConnectionSettings::parse(admin::siteConnectionString(site)).dataSource;
    const QString contractsFile = ConnectionSettings::parse(site::contractsConnectionString(site)).dataSource;
    // The placeholders become paths relative to the site folder, matching how the tool resolves
    // the target argument.
    target.replace(QLatin1String("{register}"), QDir(site).relativeFilePath(registerFile));
    target.replace(QLatin1String("{contracts}"), QDir(site).relativeFilePath(contractsFile));
    if (!link.isEmpty())
        QVERIFY(QFile::link(registerFile, QDir(site).filePath(link)));
    // The site's files: its folder and, on SQLite, the folder of its databases.
    const QString watched = engine == QLatin1String("sqlite") ? QFileInfo(registerFile).absolutePath() : site;
    // The snapshot holds every file's name and bytes, so any write, even a partial one, fails the
    // comparison below.
    const QMap<QString, QByteArray> before = test::folderFiles(watched);
    const QMap<QString, QStringList> rows = siteRows(site);

    const ToolRun run = runTool(site, {QStringLiteral("backup"), target, QStringLiteral("--force")});
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(QLatin1String("a backup never writes over it, even with --force")),
             qPrintable(run.err));
    QCOMPARE(test::folderFiles(watched), before);
    QCOMPARE(siteRows(site), rows);

    // A backup kept in the site folder is no file of the site: it is written, and replaced with --force.
    for (const bool force : {false, true}) {
        QStringList arguments{QStringLiteral("backup"), QStringLiteral("saved.backup")};
        if (force)
            arguments.append(QStringLiteral("--force"));
        const ToolRun saved = runTool(site, arguments);
        QVERIFY2(saved.code == admin::kExitOk, qPrintable(saved.err));
    }
}

void TestBackup::failedBackupKeepsEarlierSet_data() {
    test::addEngineRows();
}

void TestBackup::failedBackupKeepsEarlierSet() {
    QFETCH(QString, engine);

    test::TestDatabase db(engine, false);
    // The set is kept in its own folder, so the file count and leftParts cover only what the
    // backup wrote.
    const QString saved = QDir(db.folder()).filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(saved));
    const QString file = QDir(saved).filePath(QStringLiteral("register.backup"));
    const QString site = siteWithBackup(db, file);
    QVERIFY(!site.isEmpty());
    const QMap<QString, QByteArray> earlierSet = test::folderFiles(saved);
    // One backup is expected to leave exactly three files in this folder.
    QCOMPARE(earlierSet.size(), 3);

    // The contracts part fails after the register's part was written: the contracts catalog is now a damaged
    // file (SQLite) or a catalog the server does not have (PostgreSQL).
    const site::ContractsConnection original = site::readContractsConnection(site);
    site::ContractsConnection contracts = original;
    if (engine == QLatin1String("sqlite")) {
        // The file is created in the site folder and filled with garbage, so the register part can
        // be written before the contracts part fails to read.
        contracts.server = QStringLiteral("broken.db");
        QFile broken(QDir(site).filePath(contracts.server));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.close();
        QVERIFY(test::damageFile(broken.fileName(), test::FileDamage::Garbage, 0));
    } else {
        // A catalog name the server does not have makes the contracts part fail on PostgreSQL.
        contracts.catalog += QStringLiteral("_gone");
    }
    // The site now points at the broken contracts catalog. The original is kept so it can be
    // written back before the restore.
    site::writeContractsConnection(site, contracts);

    const ToolRun run = runTool(site, {QStringLiteral("backup"), file, QStringLiteral("--force")});
    QCOMPARE(run.code, admin::kExitFailed);
    // Only SQLite reports the damaged file. On PostgreSQL only the failure code is checked.
    if (engine == QLatin1String("sqlite"))
        QVERIFY2(run.err.contains(QLatin1String("the contracts catalog")) &&
                     run.err.contains(QLatin1String("is damaged")),
                 qPrintable(run.err));
    // Every file of the earlier set is unchanged byte for byte. The new register part, written
    // first, must therefore have gone to a temporary name and been discarded.
    QCOMPARE(test::folderFiles(saved), earlierSet);

    QCOMPARE(leftParts(saved), QStringList());

    // The earlier set is whole: it restores, each part checked against its counts file.
    site::writeContractsConnection(site, original);
    const ToolRun restore = runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
    QVERIFY2(restore.code == admin::kExitOk, qPrintable(restore.err + restore.out));
}

void TestBackup::failedRegisterRestorePutsContractsBack() {
    // Skips the test rather than failing when no PostgreSQL server is available.
    if (!test::engines().contains(QStringLiteral("pgsql")))
        QSKIP("needs a PostgreSQL server");
    test::TestDatabase db(QStringLiteral("pgsql"), false);
    const QString file = QDir(db.folder()).filePath(QStringLiteral("register.backup"));
    const QString site = siteWithBackup(db, file);
    QVERIFY(!site.isEmpty());
    {
        // The contracts changed since the backup; a report view of the office's own keeps pg_restore from
        // dropping the letters table, so the register's part fails after the contracts went in.
        const auto contracts = Connection::open(site::contractsConnectionString(site));
        contracts->execute(QStringLiteral("DELETE FROM %1").arg(contracts->q(QStringLiteral("gharardadha"))));
        const auto c = db.connect();
        // PostgreSQL will not drop a table that a view depends on, so pg_restore fails on the
        // register after the contracts part is already in.
        c->execute(QStringLiteral("CREATE VIEW office_report AS SELECT * FROM %1").arg(letters(*c)));
    }
    // The snapshot is taken after the changes, so it holds the emptied contracts. The failed
    // restore must put back these emptied contracts, not the backup's.
    const QMap<QString, QStringList> before = siteRows(site);

    const ToolRun run = runTool(site, {QStringLiteral("restore"), file, QStringLiteral("--force")});
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(QLatin1String("pg_restore failed")), qPrintable(run.err));
    QVERIFY2(
        run.err.contains(QLatin1String("the register was left as it was, and so is the contracts catalog")),
        qPrintable(run.err));
    // Both databases must match the state before the run: the register was never replaced, and the
    // contracts restored earlier in the run were rolled back.
    QCOMPARE(siteRows(site), before);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
