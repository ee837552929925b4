/*
 * Tests the admin tool's import command end to end. olderSite builds a source with init --demo,
 * then adds a plain password, a presence-row password, 45 pictures, one page text and a history
 * whose last change is unsealed. importCopiesEveryRow imports it into SQLite or PostgreSQL targets
 * and compares every registered table row by row, then checks the history seals, password hashing,
 * key numbering and the word index. Other tests check faulty imports, --tables, a source without
 * page texts, and the progress bar's text.
 */
#include "admin/AdminSites.h"
#include "admin/ProgressBar.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryTables.h"
#include "data/security/PasswordHash.h"
#include "data/site/FinanceSettings.h"
#include "ui/AccountSettings.h"

#include <QTest>

using namespace dabir;
using test::runTool;
using test::ToolRun;

namespace {

// A user of an older site, whose password the users table kept as typed.
const QString kOldUser = QStringLiteral("کاربر قدیمی");
// Stored unhashed in the source; after import it must match the target's hash but appear nowhere
// in the clear.
const QString kOldPassword = QStringLiteral("رمز 42");

// Pictures spread over several batches of the copy, under keys with gaps.
constexpr int kPictures = 45;
int pictureKey(int i) {
    return 7 + 3 * i;
}

QByteArray pictureBytes(int i) {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // Length and content change with i: for i = 2 the value is the 8-byte header, a zero byte,
    // "2", then 302 bytes of value 2. No two pictures are alike, so a row copied to the wrong key
    // fails the row comparison.
    bytes += QByteArray(1, '\0') + QByteArray::number(i) + QByteArray(300 + i, char(i));
    return bytes;
}

// A site made by init --demo, with what an older site holds besides: a plain password in the users table,
// the password typed at sign-in in a presence row, and scanned pages.
QString olderSite(const test::TestDatabase& db) {
    // The site is named "old" to keep it apart from the target site the tests make on another
    // database.
    const QString site = test::siteFor(db, QStringLiteral("old"));
    const ToolRun init = runTool(site, {QStringLiteral("init"), QStringLiteral("--demo")});
    // Throwing with the tool's stderr stops the test with the reason, instead of failing later on
    // missing rows.
    if (init.code != admin::kExitOk)
        throw DataError(init.err);
    const auto c = db.connect();
    c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                   .arg(c->q("user_pas"), c->q("user name"), c->q("password"), c->q("insert")),
               {kOldUser, kOldPassword, QStringLiteral("true")});
    c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                   .arg(c->q("user2"), c->q("user"), c->q("password"), c->q("date_sabt")),
               {kOldUser, kOldPassword, QStringLiteral("05/01/01")});
    // Each picture gets indicator i + 1 in year "05", so the 45 rows span several of the copy's
    // batches.
    for (int i = 0; i < kPictures; ++i)
        c->execute(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(c->q("pic_list"), c->q("ID"), c->q("sal"), c->q("shomare_andikator"), c->q("pic")),
            {pictureKey(i), QStringLiteral("05"), i + 1, pictureBytes(i)});
    // The text read from the first page.
    c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                   .arg(c->q("pic_matn"), c->q("pic_id"), c->q("sal"), c->q("shomare_andikator"),
                        c->q("matn"), c->q("matn_folded")),
               {pictureKey(0), QStringLiteral("05"), 1, QStringLiteral("گواهی اشتغال به کار"),
                QStringLiteral("گواهی اشتغال به کار")});
    // Its history sealed but for the last rows, which a workstation had not sealed yet.
    c->execute(QStringLiteral("UPDATE %1 SET %2 = 'پیش از مهر'").arg(c->q("masolin"), c->q("masol1")));
    // Seals the history written so far. The update on the next line then leaves history unsealed,
    // which importCopiesEveryRow expects verifyChain to count as one unsealed row.
    history::sealPending(*c);
    c->execute(QStringLiteral("UPDATE %1 SET %2 = 'پس از مهر'").arg(c->q("masolin"), c->q("masol1")));
    return site;
}

// The scanned pages whose read text has a word beginning with `word`, found through the engine's word index.
int pagesWithWord(Connection& c, const QString& word) {
    // Builds a condition on pic_list that matches rows linked to a pic_matn row through sal and
    // shomare_andikator whose words begin with `word`. It returns the SQL and its bound values
    // together.
    const BoundSql found = c.dialect().linkedWordsCondition(
        QStringLiteral("pic_list"), *schema::findTable(QStringLiteral("pic_matn")),
        {QStringLiteral("sal"), QStringLiteral("shomare_andikator")}, {word});
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.q(QStringLiteral("pic_list")), found.sql),
        found.binds);
    // -1 when the query yields no row, so that case never passes as a count of 0.
    return q.next() ? q.value(0).toInt() : -1;
}

// Import changes the password column of these two tables on purpose: it is hashed in user_pas and
// dropped in user2. The column is therefore left out of the row comparison and checked by itself.
QStringList skippedColumns(const QString& table) {
    if (table == QLatin1String("user_pas") || table == QLatin1String("user2"))
        return {QStringLiteral("password")};
    return {};
}

// Takes the first word of each report line ending in "  ok" or "MISMATCH", giving the reported
// tables in the tool's order. The tests compare that order against the expected one.
QStringList tallyTables(const QString& out) {
    QStringList tables;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.endsWith(QLatin1String("  ok")) || line.endsWith(QLatin1String("MISMATCH")))
            tables.append(line.section(QLatin1Char(' '), 0, 0));
    }
    return tables;
}

}  // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void importCopiesEveryRow_data();
    void importCopiesEveryRow();
    void importRefuses_data();
    void importRefuses();
    void importNamedTables();
    void importFromAnEarlierRegister();
    void progressLines_data();
    void progressLines();
};

// PostgreSQL rows are added only when that engine is available to the tests.
void TestImport::importCopiesEveryRow_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("initTarget");  // false: an empty database that the import fills with tables

    const QString sqlite = QStringLiteral("sqlite");
    const QString pgsql = QStringLiteral("pgsql");
    QTest::newRow("sqlite to an empty sqlite") << sqlite << sqlite << false;
    QTest::newRow("sqlite to a sqlite made by init") << sqlite << sqlite << true;
    if (test::engines().contains(pgsql)) {
        QTest::newRow("sqlite to pgsql made by init") << sqlite << pgsql << true;
        QTest::newRow("pgsql to an empty sqlite") << pgsql << sqlite << false;
        QTest::newRow("pgsql to an empty pgsql") << pgsql << pgsql << false;
    }
}

// Runs one import described by the data row, then checks the target table by table.
void TestImport::importCopiesEveryRow() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, initTarget);

    test::TestDatabase sourceDb(from, false);
    const QString source = olderSite(sourceDb);
    test::TestDatabase targetDb(to, false);
    const QString target = test::siteFor(targetDb);
    QStringList arguments{QStringLiteral("import"), QStringLiteral("--from"), source};
    if (initTarget) {
        // A target made by init already holds rows, so the import needs --replace; without it the
        // import refuses (see RowsAlreadyThere).
        QCOMPARE(runTool(target, {QStringLiteral("init")}).code, admin::kExitOk);
        arguments << QStringLiteral("--replace");
    }

    const ToolRun run = runTool(target, arguments);
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err + run.out));
    QVERIFY2(!run.out.contains(QLatin1String("MISMATCH")), qPrintable(run.out));
    // Exactly one plain password was found, the one olderSite added.
    QVERIFY2(run.out.contains(QLatin1String("1 plain password of user_pas stored as its argon2id hash")),
             qPrintable(run.out));
    // The pictures went over in batches; the progress, written to no terminal, is plain lines.
    QVERIFY2(run.err.contains(QLatin1String("pic_list [########............] 44%  20/45\n")),
             qPrintable(run.err));
    // The first expected line sits at 20 of 45 rows: 20 * 100 / 45 = 44.4 shows as 44%, and 44% of
    // 20 cells fills 8. Both round down.
    QVERIFY(run.err.contains(QLatin1String("pic_list [####################] 100%  45/45\n")));
    // Stderr is not a terminal here, so the bar never redraws in place with carriage returns.
    QVERIFY(!run.err.contains(QLatin1Char('\r')));

    // Every table holds the same rows, keys included; the contracts catalog too.
    const auto s = sourceDb.connect();
    const auto t = targetDb.connect();
    QStringList tallied;
    // tallied builds the expected report order: the register tables, then the history tables, then
    // the contracts table when it is copied.
    for (const schema::TableDef& table : schema::registerTables()) {
        tallied.append(table.name);
        const QStringList rows = test::tableRows(*s, table, skippedColumns(table.name));
        // Every register table except Message must hold rows in the source, so each equal
        // comparison actually proves a copy.
        QVERIFY2(!rows.isEmpty() || table.name == QLatin1String("Message"), qPrintable(table.name));
        QCOMPARE(test::tableRows(*t, table, skippedColumns(table.name)), rows);
    }
    QCOMPARE(pagesWithWord(*t, QStringLiteral("اشتغال")), 1);  // the target's word index holds what came
    // The history and its seals as they were: the chain checks out in the target, and goes on there.
    const QStringList history = test::tableRows(*s, history::historyTableDef());
    QCOMPARE(test::tableRows(*t, history::historyTableDef()), history);
    QCOMPARE(test::tableRows(*t, history::sealTableDef()), test::tableRows(*s, history::sealTableDef()));
    // The copied chain must verify in the target with no break. It must also cover every history
    // row and still count the one row olderSite left unsealed.
    const history::ChainReport chain = history::verifyChain(*t);
    QVERIFY(!chain.firstBreak);
    QCOMPARE(chain.rows, history.size());
    QCOMPARE(chain.unsealed, 1);
    QVERIFY2(run.out.contains(QStringLiteral("the history copied: %1 rows, %2 sealed, the chain of seals "
                                             "unbroken")
                                  .arg(chain.rows)
                                  .arg(chain.sealed)),
             qPrintable(run.out));
    t->execute(QStringLiteral("UPDATE %1 SET %2 = 'پس از ورود'").arg(t->q("masolin"), t->q("masol1")));
    // Sealing in the target seals 2 rows, the copied unsealed row and the one just written, so the
    // chain continues from the copied seals. Afterwards every row, old and new, is sealed:
    // chain.rows + 1.
    QCOMPARE(history::sealPending(*t), 2);
    QCOMPARE(history::verifyChain(*t).sealed, chain.rows + 1);
    tallied << history::kHistoryTable << history::kSealTable;

    // A site without init names no contracts catalog, so only a target made by init gets the contracts.
    if (!initTarget) {
        // An empty target was not made by init, so no contracts catalog is reported, and the tool
        // says why.
        QCOMPARE(tallyTables(run.out), tallied);
        QVERIFY(
            run.out.contains(QLatin1String("gharardadha: not copied, as the two sites do not both name")));
    } else {
        tallied.append(schema::contractsTable().name);
        QCOMPARE(tallyTables(run.out), tallied);
        // The contracts catalog lives behind its own connection string, apart from the site's main
        // database.
        const auto sourceContracts = Connection::open(site::contractsConnectionString(source));
        const auto targetContracts = Connection::open(site::contractsConnectionString(target));
        const QStringList contracts = test::tableRows(*sourceContracts, schema::contractsTable());
        QVERIFY(!contracts.isEmpty());
        QCOMPARE(test::tableRows(*targetContracts, schema::contractsTable()), contracts);
    }

    // The old user logs in with the password as typed, checked as the login window checks it; no password
    // is kept in the clear.
    QSqlQuery stored = t->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(t->q("password"), t->q("user_pas"), t->q("user name")),
                               {kOldUser});
    QVERIFY(stored.next());
    const QString hash = stored.value(0).toString();
    ui::PasswordMemo memo;
    // check gives true for the password as typed and false for the same text with one character
    // more.
    QCOMPARE(memo.check(hash, kOldPassword, true), std::optional<bool>(true));
    QCOMPARE(memo.check(hash, kOldPassword + QLatin1Char('x'), true), std::optional<bool>(false));
    QSqlQuery passwords =
        t->exec(QStringLiteral("SELECT %1 FROM %2").arg(t->q("password"), t->q("user_pas")));
    int users = 0;
    while (passwords.next()) {
        ++users;
        // Each stored password must look like a hash; the two rows are the one init --demo leaves
        // and kOldUser's.
        QVERIFY2(security::looksLikePasswordHash(passwords.value(0).toString()),
                 qPrintable(passwords.value(0).toString()));
    }
    QCOMPARE(users, 2);
    QCOMPARE(test::rowCount(*t, QStringLiteral("user2")), 1);
    QSqlQuery presence = t->exec(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(t->q("user2"), t->q("password")));
    QVERIFY(presence.next());
    QCOMPARE(presence.value(0).toInt(), 0);

    // The numbering goes on after the highest key copied.
    t->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t->q("pic_list"), t->q("sal")),
               {QStringLiteral("05")});
    QSqlQuery highest = t->exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(t->q("ID"), t->q("pic_list")));
    QVERIFY(highest.next());
    QCOMPARE(highest.value(0).toInt(), pictureKey(kPictures - 1) + 1);

    // The tool's check reports the target's schema as complete after the import.
    const ToolRun check = runTool(target, {QStringLiteral("check")});
    QCOMPARE(check.out, QStringLiteral("schema complete\n"));
}

namespace {

// Each value sets up one way for importRefuses to fail. The value travels through the test data as
// an int.
enum class ImportFault { RowsAlreadyThere, ValueFitsNoColumn, SameDatabase, UnknownTable };

}  // namespace

void TestImport::importRefuses_data() {
    QTest::addColumn<QString>("engine");  // of the target; the source is SQLite, which keeps any value
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");

    // These three faults are tried on every engine. SameDatabase only has a SQLite row, as it
    // points a second site at the SQLite source's own database.
    for (const QString& engine : test::engines()) {
        QTest::addRow("%s/rows already there", qPrintable(engine))
            << engine << int(ImportFault::RowsAlreadyThere)
            << "the target already holds rows in masolin (1 row), tarikhche (1 row); import --replace empties";
        QTest::addRow("%s/value that fits no column", qPrintable(engine))
            << engine << int(ImportFault::ValueFitsNoColumn)
            << "daryaft_pardakht, id 5, column mablagh_chek: \"دوازده\" is not a whole number";
        QTest::addRow("%s/unknown table", qPrintable(engine))
            << engine << int(ImportFault::UnknownTable) << "there is no table \"nameh\" to import";
    }
    QTest::newRow("sqlite/same database") << QStringLiteral("sqlite") << int(ImportFault::SameDatabase)
                                          << "the source and the target are the same database";
}

void TestImport::importRefuses() {
    QFETCH(QString, engine);
    QFETCH(int, fault);
    QFETCH(QString, message);

    test::TestDatabase sourceDb(QStringLiteral("sqlite"), false);
    const QString source = olderSite(sourceDb);
    test::TestDatabase targetDb(engine, false);
    const QString targetSite = test::siteFor(targetDb);
    QCOMPARE(runTool(targetSite, {QStringLiteral("init")}).code, admin::kExitOk);
    QString target = targetSite;

    QStringList arguments{QStringLiteral("import"), QStringLiteral("--from"), source,
                          QStringLiteral("--replace")};
    switch (ImportFault(fault)) {
        case ImportFault::RowsAlreadyThere:
            // Dropping --replace leaves the rows init wrote in the way.
            arguments.removeLast();
            break;
        case ImportFault::ValueFitsNoColumn: {
            const auto s = sourceDb.connect();
            s->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 5")
                           .arg(s->q("daryaft_pardakht"), s->q("mablagh_chek"), s->q("id")),
                       {QStringLiteral("دوازده")});
            break;
        }
        case ImportFault::SameDatabase:
            // The target site names the source's database, while targetDb is left untouched and is
            // checked afterwards.
            target = test::siteFor(sourceDb, QStringLiteral("same"));
            break;
        case ImportFault::UnknownTable:
            // list_vahed exists but nameh does not; list_vahed must still be empty afterwards.
            arguments << QStringLiteral("--tables") << QStringLiteral("list_vahed,nameh");
            break;
    }

    const ToolRun run = runTool(target, arguments);
    QCOMPARE(run.code, admin::kExitFailed);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failed run prints no final tally of copied rows.
    QVERIFY(!run.out.contains(QLatin1String("copied rows")));

    // Nothing was written: the letters copied before the failure went with it, the settings row stayed.
    const auto t = targetDb.connect();
    // name_varede stays empty even in faults found after copying began, so the import's writes are
    // undone together.
    QCOMPARE(test::rowCount(*t, QStringLiteral("name_varede")), 0);
    QCOMPARE(test::rowCount(*t, QStringLiteral("list_vahed")), 0);
    QCOMPARE(test::rowCount(*t, QStringLiteral("masolin")), 1);
    const auto targetContracts = Connection::open(site::contractsConnectionString(targetSite));
    // The contracts catalog is also left empty, whatever the fault.
    QCOMPARE(test::rowCount(*targetContracts, QStringLiteral("gharardadha")), 0);
}

// The target is made by init --demo, so it holds letters that an import limited by --tables must
// leave alone.
void TestImport::importNamedTables() {
    test::TestDatabase sourceDb(QStringLiteral("sqlite"), false);
    const QString source = olderSite(sourceDb);
    test::TestDatabase targetDb(QStringLiteral("sqlite"), false);
    const QString target = test::siteFor(targetDb);
    QCOMPARE(runTool(target, {QStringLiteral("init"), QStringLiteral("--demo")}).code, admin::kExitOk);
    const auto t = targetDb.connect();
    const QStringList letters = test::tableRows(*t, *schema::findTable(QStringLiteral("name_varede")));

    const ToolRun run = runTool(
        target, {QStringLiteral("import"), QStringLiteral("--from"), source, QStringLiteral("--tables"),
                 QStringLiteral("gharardadha,list_vahed"), QStringLiteral("--replace")});
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err));
    // The report lists list_vahed before gharardadha, the reverse of the order given on the
    // command line.
    QCOMPARE(tallyTables(run.out),
             (QStringList{QStringLiteral("list_vahed"), QStringLiteral("gharardadha")}));
    const auto s = sourceDb.connect();
    const schema::TableDef& units = *schema::findTable(QStringLiteral("list_vahed"));
    QCOMPARE(test::tableRows(*t, units), test::tableRows(*s, units));
    // The tables not named kept their own rows.
    QCOMPARE(test::tableRows(*t, *schema::findTable(QStringLiteral("name_varede"))), letters);
    // pic_list was not named, so it keeps the target's own count of 0 rather than the source's 45.
    QCOMPARE(test::rowCount(*t, QStringLiteral("pic_list")), 0);
}

// A register made before the page texts were kept is imported whole; its target keeps the table, empty.
void TestImport::importFromAnEarlierRegister() {
    test::TestDatabase sourceDb(QStringLiteral("sqlite"), false);
    const QString source = olderSite(sourceDb);
    {
        const auto s = sourceDb.connect();
        // Both pic_matn_fts and pic_matn are removed, leaving a register without page texts.
        s->execute(QStringLiteral("DROP TABLE pic_matn_fts"));
        s->execute(QStringLiteral("DROP TABLE pic_matn"));
    }
    test::TestDatabase targetDb(QStringLiteral("sqlite"), false);
    // The target is neither made by init nor given --replace; the import creates its tables.
    const ToolRun run =
        runTool(test::siteFor(targetDb), {QStringLiteral("import"), QStringLiteral("--from"), source});
    QVERIFY2(run.code == admin::kExitOk, qPrintable(run.err + run.out));
    QVERIFY2(run.out.contains(
                 QStringLiteral("pic_matn: not in the source, made by an earlier version; left empty")),
             qPrintable(run.out));
    const auto t = targetDb.connect();
    QCOMPARE(test::rowCount(*t, QStringLiteral("pic_list")), kPictures);
    QCOMPARE(test::rowCount(*t, QStringLiteral("pic_matn")), 0);
    // With pic_matn empty, the word index finds no page.
    QCOMPARE(pagesWithWord(*t, QStringLiteral("اشتغال")), 0);
}

// Plain mode over 25 rows prints a line each time the percentage enters a new tenth: 5 gives 20%,
// 6 (24%) prints nothing, then 10, 20 and 25 print. In-place mode over 1000 draws 0% at start,
// 100% at 1000, then 10% at 100. That last line is padded with two spaces, since "10%" and
// "100/1000" are each one character shorter than before. Ending redraws it and adds the line
// break.
void TestImport::progressLines_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain: a line each tenth, and at the end") << false << QList<qint64>{5, 6, 10, 20, 25}
                                                              << "t [####................] 20%  5/25\n"
                                                                 "t [########............] 40%  10/25\n"
                                                                 "t [################....] 80%  20/25\n"
                                                                 "t [####################] 100%  25/25\n";
    QTest::newRow("in place: redrawn, padded over a longer line, ended by a line break")
        << true << QList<qint64>{1000, 100}
        << "\rt [....................] 0%  0/1000\rt [####################] 100%  1000/1000"
           "\rt [##..................] 10%  100/1000  \rt [##..................] 10%  100/1000\n";
}

void TestImport::progressLines() {
    QFETCH(bool, inPlace);
    QFETCH(QList<qint64>, steps);
    QFETCH(QString, expected);

    QString text;
    QTextStream stream(&text);
    {
        // The inner braces destroy the bar before the comparison, so its closing output is in
        // text.
        admin::ProgressBar bar(stream, inPlace);
        bar.start(QStringLiteral("t"), inPlace ? 1000 : 25);
        for (const qint64 done : steps) bar.advance(done);
    }
    QCOMPARE(text, expected);
    // line is called on the class with a width of 10 cells: 5200 of 10000 is 52%, which fills 5
    // cells (5.2 rounded down).
    QCOMPARE(admin::ProgressBar::line(QStringLiteral("name_varede"), 5200, 10000, 10),
             QStringLiteral("name_varede [#####.....] 52%  5200/10000"));
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
