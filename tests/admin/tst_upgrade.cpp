// `upgrade` gives a register made by an earlier version the indexes and kept counts that a new one has, from
// the rows already there, and adds nothing the second time.
#include "AdminSites.h"
#include "data/schema/SchemaCheck.h"
#include "support/LetterKinds.h"

#include <QtTest>

using namespace dabir;
using test::runTool;

namespace {

const schema::TableDef& letters() {
    return *schema::findTable(QStringLiteral("name_varede"));
}

// Every index and kept count this version makes, as plain names.
QStringList expectedAdditions(Backend backend) {
    QStringList names;
    for (const schema::TableDef& table : schema::registerTables()) {
        for (const schema::IndexDef& index : table.indexes) names << index.name;
        names << schema::searchIndexNames(backend, table);
    }
    if (backend != Backend::SqlServer)
        names << schema::keptCountsTable(letters());
    return names;
}

}  // namespace

class UpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void anEarlierRegisterGetsWhatItLacks_data() { test::addEngineRows(); }
    void anEarlierRegisterGetsWhatItLacks() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        const QString site = test::siteFor(db);
        const Backend backend = db.backend();
        {
            // The register as an earlier version left it: letters, none of the indexes or counts.
            const auto c = db.connect();
            c->execute(QStringLiteral(
                "INSERT INTO name_varede (noe_name, mozoe) VALUES (1, 'a'), (1, 'b'), (2, 'c'), "
                "(NULL, 'd')"));
            for (const schema::TableDef& table : schema::registerTables()) {
                for (const schema::IndexDef& index : table.indexes)
                    c->execute(QStringLiteral("DROP INDEX %1").arg(c->q(index.name)));
                for (const QString& index : schema::searchIndexNames(backend, table))
                    c->execute(QStringLiteral("DROP INDEX %1").arg(c->q(index)));
            }
            if (backend == Backend::PostgreSQL) {
                c->execute(QStringLiteral("DROP FUNCTION name_varede_counts_keep() CASCADE"));
            } else {
                for (const QString& trigger : schema::keptCountTriggers(backend, letters()))
                    c->execute(QStringLiteral("DROP TRIGGER %1").arg(c->q(trigger)));
            }
            c->execute(QStringLiteral("DROP TABLE name_varede_counts"));
        }

        const test::ToolRun upgrade = runTool(site, {QStringLiteral("upgrade")});
        QVERIFY2(upgrade.code == admin::kExitOk, qPrintable(upgrade.err));
        const QStringList added = upgrade.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected = expectedAdditions(backend);
        QCOMPARE(added.size(), expected.size());
        for (const QString& name : expected)
            QVERIFY2(upgrade.out.contains(QLatin1Char(' ') + name), qPrintable(name + ": " + upgrade.out));

        const auto c = db.connect();
        for (const QString& name : expected.mid(0, expected.size() - 1))
            QVERIFY2(schema::indexExists(*c, name), qPrintable(name));
        QCOMPARE(runTool(site, {QStringLiteral("check")}).code, admin::kExitOk);

        // Counted from the letters there, and kept from then on.
        QVERIFY(c->keepsCounts(letters()));
        c->execute(QStringLiteral("INSERT INTO name_varede (noe_name) VALUES (2)"));
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE mozoe = 'a'"));
        QCOMPARE(test::keptKindCounts(*c), (QMap<qint64, qint64>{{1, 1}, {2, 2}}));

        // Counts that drifted while a trigger was off or gone are counted again.
        c->execute(backend == Backend::PostgreSQL
                       ? QStringLiteral("ALTER TABLE name_varede DISABLE TRIGGER name_varede_counts_delete")
                       : QStringLiteral("DROP TRIGGER name_varede_counts_delete"));
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE noe_name = 2"));
        const test::ToolRun again = runTool(site, {QStringLiteral("upgrade")});
        QVERIFY2(again.code == admin::kExitOk, qPrintable(again.err));
        QCOMPARE(again.out,
                 QStringLiteral("added counts of name_varede kept by noe_name in name_varede_counts\n"));
        QVERIFY(db.connect()->keepsCounts(letters()));
        QCOMPARE(test::keptKindCounts(*c), test::letterKindCounts(*c));

        const test::ToolRun last = runTool(site, {QStringLiteral("upgrade")});
        QCOMPARE(last.out, QStringLiteral("nothing to add: the register has every index and count\n"));
    }
};

QTEST_GUILESS_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
