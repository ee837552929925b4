// The engine keeps the letters counted by kind as they are written, so that a large view of one kind is
// counted without reading half a million index entries. The kept counts must equal the engine's own count
// after every kind of write, from several sessions at once, and a view must fall back to the engine's count
// wherever the counts are not kept.
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/schema/Schema.h"
#include "support/LetterKinds.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace dabir;
using dabir::test::TestDatabase;

namespace {

// Letters 1..rows of the kind the expression of n gives, in one statement.
QString lettersOfKinds(Backend backend, int rows, const QString& kind) {
    const QString series =
        backend == Backend::PostgreSQL
            ? QStringLiteral("SELECT n FROM generate_series(1, %1) AS n").arg(rows)
            : QStringLiteral(
                  "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < "
                  "%1) SELECT n FROM s")
                  .arg(rows);
    return QStringLiteral(
               "INSERT INTO name_varede (noe_name, mozoe) SELECT %1, 'letter ' || n FROM (%2) AS letters")
        .arg(kind, series);
}

}  // namespace

class KeptCountsTest : public QObject {
    Q_OBJECT
private slots:
    // Every way a statement changes which kinds the letters have, one after another on one register.
    void countsFollowEveryWrite_data() { test::addEngineRows(); }
    void countsFollowEveryWrite() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        const auto c = db.connect();
        const Backend backend = db.backend();
        QVERIFY(c->keepsCounts(*schema::findTable(QStringLiteral("name_varede"))));
        QList<std::pair<const char*, QStringList>> writes{
            {"one letter", {"INSERT INTO name_varede (noe_name) VALUES (1)"}},
            {"many letters of three kinds and none in one statement",
             {lettersOfKinds(backend, 3000, "CASE WHEN n % 10 = 0 THEN NULL ELSE 1 + n % 3 END")}},
            {"several rows of one VALUES",
             {"INSERT INTO name_varede (noe_name) VALUES (2), (2), (5), (NULL)"}},
            {"one letter's kind changed", {"UPDATE name_varede SET noe_name = 2 WHERE \"ID\" = 1"}},
            {"kinds swapped in one statement",
             {"UPDATE name_varede SET noe_name = 3 - noe_name WHERE noe_name IN (1, 2)"}},
            {"kinds to none and from none",
             {"UPDATE name_varede SET noe_name = NULL WHERE \"ID\" % 7 = 0 AND noe_name = 3",
              "UPDATE name_varede SET noe_name = 4 WHERE \"ID\" % 11 = 0 AND noe_name IS NULL"}},
            {"other columns only",
             {"UPDATE name_varede SET mozoe = 'changed', noe_name = noe_name WHERE \"ID\" < 500"}},
            {"some letters deleted", {"DELETE FROM name_varede WHERE \"ID\" % 3 = 0"}},
            {"a transaction rolled back",
             {"BEGIN", lettersOfKinds(backend, 100, "1"), "DELETE FROM name_varede WHERE noe_name = 2",
              "UPDATE name_varede SET noe_name = 9", "ROLLBACK"}},
            {"a transaction committed",
             {"BEGIN", lettersOfKinds(backend, 50, "7"), "DELETE FROM name_varede WHERE noe_name = 5",
              "COMMIT"}},
            {"every letter deleted", {"DELETE FROM name_varede"}},
        };
        if (backend == Backend::PostgreSQL)
            writes.append({"letters again, then the table truncated",
                           {lettersOfKinds(backend, 20, "1 + n % 2"), "TRUNCATE name_varede"}});
        writes.append({"letters after", {lettersOfKinds(backend, 30, "2")}});
        for (const auto& [what, statements] : writes) {
            for (const QString& statement : statements) c->execute(statement);
            QVERIFY2(test::keptKindCounts(*c) == test::letterKindCounts(*c), what);
        }
        QCOMPARE(test::letterKindCounts(*c), (QMap<qint64, qint64>{{2, 30}}));
    }

    // Workstations saving, deleting and moving letters between kinds at once: the kept counts stay exact.
    void concurrentWritersKeepExactCounts_data() { test::addEngineRows(); }
    void concurrentWritersKeepExactCounts() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        const QString connectionString = db.connectionString();
        std::atomic<int> failures{0};
        QString firstFailure;
        std::mutex failureLock;
        auto workstation = [&](int seat) {
            try {
                const auto c = Connection::open(connectionString);
                // Three sessions changing the same newest letters may deadlock; the engine cancels one
                // statement, which leaves nothing behind and runs again, as a workstation's does.
                auto execute = [&c](const QString& sql, const QVariantList& binds = {}) {
                    for (int attempt = 1;; ++attempt) {
                        try {
                            c->execute(sql, binds);
                            return;
                        } catch (const DataError& error) {
                            if (!error.deadlockVictim() || attempt == 5)
                                throw;
                        }
                    }
                };
                for (int i = 0; i < 150; ++i) {
                    execute(QStringLiteral("INSERT INTO name_varede (noe_name, mozoe) VALUES (?, ?)"),
                            {1 + (i + seat) % 2, QStringLiteral("seat %1").arg(seat)});
                    if (i % 5 == 4)
                        execute(
                            QStringLiteral("UPDATE name_varede SET noe_name = 3 - noe_name WHERE \"ID\" IN "
                                           "(SELECT \"ID\" FROM name_varede ORDER BY \"ID\" DESC LIMIT 3)"));
                    if (i % 7 == 6)
                        execute(
                            QStringLiteral("DELETE FROM name_varede WHERE \"ID\" = (SELECT MIN(\"ID\") FROM "
                                           "name_varede WHERE mozoe = ?)"),
                            {QStringLiteral("seat %1").arg(seat)});
                }
            } catch (const DataError& e) {
                ++failures;
                const std::lock_guard<std::mutex> hold(failureLock);
                firstFailure = e.detail();
            }
        };
        std::thread a(workstation, 0), b(workstation, 1), d(workstation, 2);
        a.join();
        b.join();
        d.join();
        QVERIFY2(failures == 0, qPrintable(firstFailure));
        const auto c = db.connect();
        QCOMPARE(test::keptKindCounts(*c), test::letterKindCounts(*c));
    }

    // A large view of one kind counts from the kept counts where they are kept, and with the engine's count
    // on a site made before them or with one of their triggers off. Either way letters another workstation
    // adds after the view was built stay out of its count.
    void aViewOfOneKindCountsFromTheKeptCounts_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("change");  // made to the register before the view is opened
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("whileOpen");  // the change comes after the view was built
        for (const QString& engine : test::engines()) {
            const bool postgres = engine == QStringLiteral("pgsql");
            const QStringList dropped =
                postgres
                    ? QStringList{"DROP FUNCTION name_varede_counts_keep() CASCADE",
                                  "DROP TABLE name_varede_counts"}
                    : QStringList{"DROP TRIGGER name_varede_counts_insert",
                                  "DROP TRIGGER name_varede_counts_delete",
                                  "DROP TRIGGER name_varede_counts_update", "DROP TABLE name_varede_counts"};
            QTest::newRow(qPrintable(engine + ": counts kept")) << engine << QStringList{} << true << false;
            QTest::newRow(qPrintable(engine + ": a register made before the counts"))
                << engine << dropped << false << false;
            QTest::newRow(qPrintable(engine + ": one trigger gone"))
                << engine
                << QStringList{postgres ? "ALTER TABLE name_varede DISABLE TRIGGER name_varede_counts_delete"
                                        : "DROP TRIGGER name_varede_counts_delete"}
                << false << false;
            // A register replaced by a backup made before the counts while the window was open.
            QTest::newRow(qPrintable(engine + ": counts gone while the view is open"))
                << engine << dropped << false << true;
        }
    }
    void aViewOfOneKindCountsFromTheKeptCounts() {
        QFETCH(QString, engine);
        QFETCH(QStringList, change);
        QFETCH(bool, kept);
        QFETCH(bool, whileOpen);
        TestDatabase db(engine);
        const auto c = db.connect();
        c->execute(lettersOfKinds(db.backend(), 6000, "1 + n % 2"));
        if (!whileOpen)
            for (const QString& statement : change) c->execute(statement);
        // Counts that went wrong show whether the view read them: the view counts 3,000 either way unless it
        // did.
        if (kept)
            c->execute(QStringLiteral("UPDATE name_varede_counts SET n = n + 7 WHERE noe_name = 1"));

        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        ds.setColumns({QStringLiteral("ID"), QStringLiteral("noe_name")});
        ds.setFilter(QStringLiteral("noe_name = 1"));
        ds.setFiltered(true);
        ds.open();
        QVERIFY(!ds.isCounted());
        if (whileOpen)
            for (const QString& statement : change) c->execute(statement);
        c->execute(lettersOfKinds(db.backend(), 4, "1"));  // another workstation, after the view was built
        QCOMPARE(ds.recordCount(), kept ? 3007 : 3000);
        ds.last();
        QCOMPARE(ds.recNo(), ds.recordCount());
        QCOMPARE(ds.value(QStringLiteral("ID")).toLongLong(), 6000);
        ds.refresh();
        QCOMPARE(ds.recordCount(), kept ? 3011 : 3004);
    }
};

QTEST_GUILESS_MAIN(KeptCountsTest)
#include "tst_keptcounts.moc"
