// `upgrade` gives a register made by an earlier version the indexes and kept counts that a new one has, from
// the rows already there, and adds nothing the second time.
#include "AdminSites.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryTables.h"
#include "data/schema/SchemaCheck.h"
#include "support/LetterKinds.h"

#include <QtTest>

using namespace dabir;
using test::runTool;

namespace {

// Assumes the schema defines name_varede: the pointer from findTable is dereferenced as returned,
// and every kept-count helper below is given this table.
const schema::TableDef& letters() {
    return *schema::findTable(QStringLiteral("name_varede"));
}

// Every index and kept count this version makes, as plain names.
QStringList expectedAdditions(Backend backend) {
    // The order of the list matters. Indexes come first, then whole added tables, kept counts,
    // history and the guard role. The upgrade test strips the non-index names off the end by count
    // before checking that each remaining name exists as an index.
    QStringList names;
    for (const schema::TableDef& table : schema::registerTables()) {
        // A table the upgrade adds brings its indexes with it, so its indexes are not listed one
        // by one; it appears once, below, as "table <name>".
        if (table.addedByUpgrade)
            continue;
        for (const schema::IndexDef& index : table.indexes) names << index.name;
        // Search index names depend on the engine as well as the table, so they are asked of the
        // schema per backend rather than read from the table definition.
        names << schema::searchIndexNames(backend, table);
    }
    // Tables this version adds come whole, with their indexes.
    for (const schema::TableDef& table : schema::registerTables())
        if (table.addedByUpgrade)
            names << QStringLiteral("table ") + table.name;
    // No kept-counts entry is expected on SQL Server; every other engine expects the counts table
    // of the letters.
    if (backend != Backend::SqlServer)
        names << schema::keptCountsTable(letters());
    // History is expected only on engines that keep it, and on PostgreSQL it also brings a guard
    // role.
    if (history::enginesKeepHistory(backend))
        names << history::kHistoryTable;
    if (backend == Backend::PostgreSQL)
        names << history::kGuardRole;
    return names;
}

}  // namespace

class UpgradeTest : public QObject {
    Q_OBJECT
private slots:
    // Supplies the engine column that the test fetches, so the same scenario runs once per
    // database engine.
    void anEarlierRegisterGetsWhatItLacks_data() { test::addEngineRows(); }
    void anEarlierRegisterGetsWhatItLacks() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        const QString site = test::siteFor(db);
        const Backend backend = db.backend();
        {
            // The register as an earlier version left it: letters, none of the indexes or counts.
            const auto c = db.connect();
            // Four letters with kinds 1, 1, 2 and NULL. The kept counts the upgrade builds must
            // come from these rows, not start empty.
            c->execute(QStringLiteral(
                "INSERT INTO name_varede (noe_name, mozoe) VALUES (1, 'a'), (1, 'b'), (2, 'c'), "
                "(NULL, 'd')"));
            for (const schema::TableDef& table : schema::registerTables()) {
                // Tables the upgrade adds are dropped whole. On SQLite a table's word index is a
                // table of its own, so it is dropped first, before its owner.
                if (table.addedByUpgrade) {
                    if (!schema::wordIndexName(backend, table).isEmpty() && backend == Backend::SQLite)
                        c->execute(
                            QStringLiteral("DROP TABLE %1").arg(c->q(schema::wordIndexName(backend, table))));
                    c->execute(QStringLiteral("DROP TABLE %1").arg(c->q(table.name)));
                    continue;
                }
                // Every declared index and every search index is dropped, so the upgrade has to
                // add all of them and its output can be compared name for name.
                for (const schema::IndexDef& index : table.indexes)
                    c->execute(QStringLiteral("DROP INDEX %1").arg(c->q(index.name)));
                for (const QString& index : schema::searchIndexNames(backend, table))
                    c->execute(QStringLiteral("DROP INDEX %1").arg(c->q(index)));
            }
            if (backend == Backend::PostgreSQL) {
                // On PostgreSQL the count triggers depend on this one function, so CASCADE removes
                // them together with it.
                c->execute(QStringLiteral("DROP FUNCTION name_varede_counts_keep() CASCADE"));
            } else {
                // On the other engines each count trigger is dropped by name.
                for (const QString& trigger : schema::keptCountTriggers(backend, letters()))
                    c->execute(QStringLiteral("DROP TRIGGER %1").arg(c->q(trigger)));
            }
            // The counts table goes last, after everything that writes to it has been removed.
            c->execute(QStringLiteral("DROP TABLE name_varede_counts"));
        }

        const test::ToolRun upgrade = runTool(site, {QStringLiteral("upgrade")});
        QVERIFY2(upgrade.code == admin::kExitOk, qPrintable(upgrade.err));
        // The tool prints one line per addition. Comparing the line count to the expected count
        // shows that nothing beyond the expected names was added.
        const QStringList added = upgrade.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected = expectedAdditions(backend);
        QCOMPARE(added.size(), expected.size());
        for (const QString& name : expected)
            QVERIFY2(upgrade.out.contains(QLatin1Char(' ') + name), qPrintable(name + ": " + upgrade.out));

        const auto c = db.connect();
        // The added tables, counts, history, its guard.
        const int notIndexes = (backend == Backend::PostgreSQL ? 3 : 2) + 1;
        // Only the leading entries are checked as indexes. On PostgreSQL 3 + 1 = 4 trailing names
        // are skipped; elsewhere 2 + 1 = 3.
        for (const QString& name : expected.mid(0, expected.size() - notIndexes))
            QVERIFY2(schema::indexExists(*c, name), qPrintable(name));
        // The check command must accept the register the upgrade produced.
        QCOMPARE(runTool(site, {QStringLiteral("check")}).code, admin::kExitOk);

        // Counted from the letters there, and kept from then on.
        QVERIFY(c->keepsCounts(letters()));
        c->execute(QStringLiteral("INSERT INTO name_varede (noe_name) VALUES (2)"));
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE mozoe = 'a'"));
        // Worked through, the rows start as kinds 1, 1, 2 and NULL. Adding a kind 2 and deleting
        // 'a' leaves 1, 2, 2 and NULL, so the counts are {1:1, 2:2}, with NULL not counted.
        QCOMPARE(test::keptKindCounts(*c), (QMap<qint64, qint64>{{1, 1}, {2, 2}}));

        // Counts that drifted while a trigger was off or gone are counted again.
        c->execute(backend == Backend::PostgreSQL
                       ? QStringLiteral("ALTER TABLE name_varede DISABLE TRIGGER name_varede_counts_delete")
                       : QStringLiteral("DROP TRIGGER name_varede_counts_delete"));
        // With the delete trigger off or gone, this removes both kind-2 letters. The kept counts
        // stay at {1:1, 2:2} while the rows now hold only kind 1 and NULL.
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE noe_name = 2"));
        const test::ToolRun again = runTool(site, {QStringLiteral("upgrade")});
        QVERIFY2(again.code == admin::kExitOk, qPrintable(again.err));
        // The second run reports only the counts, because every index and table is already there.
        // The counts are rebuilt from the rows, not left as they drifted.
        QCOMPARE(again.out,
                 QStringLiteral("added counts of name_varede kept by noe_name in name_varede_counts\n"));
        // A fresh connection confirms the counts are kept again after the trigger was dropped or
        // disabled.
        QVERIFY(db.connect()->keepsCounts(letters()));
        // The rebuilt counts must equal a count taken straight from the letter rows.
        QCOMPARE(test::keptKindCounts(*c), test::letterKindCounts(*c));

        const test::ToolRun last = runTool(site, {QStringLiteral("upgrade")});
        // A third run finds nothing missing, so the upgrade adds nothing when repeated.
        QCOMPARE(last.out, QStringLiteral("nothing to add: the register has every index and count\n"));
    }

    // The history upgrade adds records the changes from then on; the tool prints a letter's changes, checks
    // the chain of seals and names the first row tampered with.
    void historyAddedThenReadAndChecked_data() { test::addEngineRows(); }
    void historyAddedThenReadAndChecked() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        const QString site = test::siteFor(db);
        // Verifying fails before the upgrade has added history.
        QCOMPARE(runTool(site, {QStringLiteral("verify-history")}).code, admin::kExitFailed);
        QCOMPARE(runTool(site, {QStringLiteral("upgrade")}).code, admin::kExitOk);
        const auto c = db.connect();
        QVERIFY(history::keepsHistory(*c));
        // Four changes follow: insert 12, update 12, insert 13, delete 13. That gives four history
        // rows, which the later counts rely on.
        c->execute(
            QStringLiteral("INSERT INTO name_varede (sal, shomare_andikator, mozoe) VALUES ('05', 12, 'a')"));
        // The new value carries a tab. The output is split on tabs below and must still give 10
        // fields, so the value cannot add a field of its own.
        c->execute(QStringLiteral("UPDATE name_varede SET mozoe = 'b\tc' WHERE shomare_andikator = 12"));
        c->execute(
            QStringLiteral("INSERT INTO name_varede (sal, shomare_andikator, mozoe) VALUES ('05', 13, 'x')"));
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE shomare_andikator = 13"));

        // Both forms of the name must reach the same letter, the one with sal '05' and number 12.
        for (const QString& name : {QStringLiteral("1405/12"), QStringLiteral("05/12")}) {
            const test::ToolRun letter =
                runTool(site, {QStringLiteral("history"), QStringLiteral("--letter"), name});
            QVERIFY2(letter.code == admin::kExitOk, qPrintable(letter.err));
            const QStringList lines = letter.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 3);  // the header, the insert, the update
            QVERIFY(lines[0].startsWith(QLatin1Char('#')));
            // Fields of the update row: 5 is the user ("program"), 6 the table, 8 the kind of
            // change, and 9 the changed columns, which must name mozoe.
            const QStringList update = lines[2].split(QLatin1Char('\t'));
            QCOMPARE(update.size(), 10);
            QCOMPARE(update[5], QStringLiteral("program"));
            QCOMPARE(update[6], QStringLiteral("name_varede"));
            QCOMPARE(update[8], QStringLiteral("U"));
            QVERIFY2(update[9].contains(QStringLiteral("mozoe")), qPrintable(update[9]));
        }
        const test::ToolRun deleted =
            runTool(site, {QStringLiteral("history"), QStringLiteral("--letter"), QStringLiteral("1405/13")});
        // The deleted letter 13 still has a history, and it holds a D row.
        QVERIFY2(deleted.out.contains(QStringLiteral("\tD\t")), qPrintable(deleted.out));
        const test::ToolRun since = runTool(
            site, {QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("1300/01/01")});
        // Five lines: the header plus the four changes.
        QCOMPARE(since.out.count(QLatin1Char('\n')), 5);
        // A bare number without its year part is refused.
        QCOMPARE(
            runTool(site, {QStringLiteral("history"), QStringLiteral("--letter"), QStringLiteral("12")}).code,
            admin::kExitFailed);
        // history without --letter or --since is a usage error, not a failure.
        QCOMPARE(runTool(site, {QStringLiteral("history")}).code, admin::kExitUsage);

        // Four rows, one per change above. verify-history then reports all four sealed and none
        // pending.
        QCOMPARE(history::sealPending(*c), 4);
        const test::ToolRun intact = runTool(site, {QStringLiteral("verify-history")});
        QCOMPARE(intact.code, admin::kExitOk);
        QCOMPARE(intact.out, QStringLiteral("history intact: 4 rows, 4 sealed, 0 not sealed yet\n"));
        // Tampers with the second history row. ID is quoted through the connection so the
        // identifier is spelled as each engine needs.
        c->execute(QStringLiteral("UPDATE tarikhche SET karbar = 'x' WHERE %1 = 2").arg(c->q("ID")));
        const test::ToolRun broken = runTool(site, {QStringLiteral("verify-history")});
        QCOMPARE(broken.code, admin::kExitFailed);
        // The seal chain breaks at the altered row, and the output names it as the first broken
        // row.
        QVERIFY2(broken.out.startsWith(QStringLiteral("history broken at row 2:")), qPrintable(broken.out));
    }
};

// Runs without a GUI application, since the test only drives the database and the admin tool.
QTEST_GUILESS_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
