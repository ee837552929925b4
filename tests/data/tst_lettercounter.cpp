// The letter counter: the next indicator number handed out in one statement, restart value included, and
// never the same number twice when several workstations start letters at the same moment.
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/entry/LetterCounter.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <vector>

using namespace dabir;

namespace {

// Adds a settings row for year '05' with the given total, which may be null, and returns MAX(ID)
// as that row's key; this holds only while nothing else inserts into masolin at the same time.
QVariant settingsRow(Connection& c, const QVariant& total) {
    c.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(c.q(QStringLiteral("masolin")), c.q(QStringLiteral("sal")), c.q(QStringLiteral("total"))),
        {QStringLiteral("05"), total});
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(%1) FROM %2")
                             .arg(c.q(QStringLiteral("ID")), c.q(QStringLiteral("masolin"))));
    q.next();
    return q.value(0);
}

// Reads total from the first row the query returns, or -1 when masolin is empty; each test leaves
// at most one row, so that row is the counter.
qint64 storedCounter(Connection& c) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2")
                             .arg(c.q(QStringLiteral("total")), c.q(QStringLiteral("masolin"))));
    return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

class LetterCounterTest : public QObject {
    Q_OBJECT

private slots:
    // Each engine gets five cases: a plain counter steps up by one, while the restart value, a
    // null and 0 each start again at 1.
    void nextNumber_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<qint64>("expected");
        for (const QString& engine : test::engines()) {
            auto row = [&](const char* name, QVariant counter, qint64 expected) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << counter << expected;
            };
            row("41 gives 42", 41, 42);
            row("restart value gives 1", QVariant(qint64(entry::kCounterRestartValue)), 1);
            row("empty gives 1", QVariant(), 1);
            row("0 gives 1", 0, 1);
            row("one below the restart value", QVariant(qint64(entry::kCounterRestartValue - 1)),
                entry::kCounterRestartValue);
        }
    }

    // The allocated number must also be what is stored. For example, 41 hands out 42, stores 42,
    // and the next call gives 43. One below the restart value hands out the restart value itself,
    // so the next call gives 1.
    void nextNumber() {
        QFETCH(QString, engine);
        QFETCH(QVariant, counter);
        QFETCH(qint64, expected);
        test::TestDatabase db(engine);
        auto c = db.connect();
        const QVariant id = settingsRow(*c, counter);
        QCOMPARE(entry::allocateIndicatorNumber(*c, id), expected);
        QCOMPARE(storedCounter(*c), expected);
        // The number after the restart value is 1 again.
        QCOMPARE(entry::allocateIndicatorNumber(*c, id),
                 expected == entry::kCounterRestartValue ? 1 : expected + 1);
    }

    void emptySettingsTableGetsItsFirstRow_data() { test::addEngineRows(); }
    // With no settings row and a null key, the first allocation hands out 1 and leaves a stored
    // total of 1.
    void emptySettingsTableGetsItsFirstRow() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        auto c = db.connect();
        QCOMPARE(entry::allocateIndicatorNumber(*c, QVariant()), 1);
        QCOMPARE(storedCounter(*c), 1);
    }

    void vanishedSettingsRowIsAnError_data() { test::addEngineRows(); }
    // A key that names no settings row, here in an empty table, throws DataError instead of
    // handing out a number.
    void vanishedSettingsRowIsAnError() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        auto c = db.connect();
        QVERIFY_THROWS_EXCEPTION(DataError, entry::allocateIndicatorNumber(*c, 4711));
    }

    // Eight workstations, each with its own connection, start letters as fast as they can.
    void workstationsNeverShareANumber() {
        if (!test::engines().contains(QStringLiteral("pgsql")))
            QSKIP("several workstations need the PostgreSQL server of the test command");
        test::TestDatabase db(QStringLiteral("pgsql"));
        QVariant id;
        {
            auto c = db.connect();
            id = settingsRow(*c, 41);
        }
        constexpr int kStations = 8;
        constexpr int kLetters = 60;
        // Each thread appends only to its own inner vector. The outer vector is sized before any
        // thread starts, so the threads need no lock.
        std::vector<std::vector<qint64>> handedOut(kStations);
        std::atomic<int> failures{0};
        std::vector<QThread*> threads;
        for (int s = 0; s < kStations; ++s) {
            // Each thread opens its own connection. Exceptions are caught and counted, because one
            // escaping a thread's function would end the whole test run.
            threads.push_back(QThread::create([&, s] {
                try {
                    auto c = Connection::open(db.connectionString());
                    for (int i = 0; i < kLetters; ++i)
                        handedOut[s].push_back(entry::allocateIndicatorNumber(*c, id));
                } catch (const std::exception&) {
                    ++failures;
                }
            }));
            threads.back()->start();
        }
        // Every thread is joined before handedOut is read, so all of its numbers are complete.
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        QSet<qint64> all;
        for (const auto& numbers : handedOut)
            for (qint64 n : numbers) all.insert(n);
        // 8 × 60 = 480 distinct numbers that lie between 42 and 41 + 480 = 521 fill that range
        // exactly, so no number is repeated or skipped.
        QCOMPARE(all.size(), kStations * kLetters);
        QCOMPARE(*std::min_element(all.cbegin(), all.cend()), 42);
        QCOMPARE(*std::max_element(all.cbegin(), all.cend()), 41 + kStations * kLetters);
        auto c = db.connect();
        // The stored counter ends at the last number handed out, 521.
        QCOMPARE(storedCounter(*c), 41 + kStations * kLetters);
    }
};

QTEST_GUILESS_MAIN(LetterCounterTest)
#include "tst_lettercounter.moc"
