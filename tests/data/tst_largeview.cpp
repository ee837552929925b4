// A view larger than the table object reads whole: the engine counts and tests it, keys and rows are read as
// they are reached. What a window sees must be exactly what it would see with every row read.
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/filter/Filter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using dabir::Dataset;
using dabir::test::TestDatabase;
namespace filter = dabir::filter;

namespace {

constexpr int kLetters = 5000;

const QStringList kColumns{"ID",    "shomare_andikator", "noe_name",   "shohrat_nam",
                           "mozoe", "mablagh",           "tarikh_name"};

// Letters 1..kLetters made by the engine: kinds alternate, names and subjects cycle through short lists that
// hold an apostrophe, Persian and Arabic letter forms, a Latin name in two cases and a NULL.
void addLetters(const TestDatabase& db) {
    auto c = db.connect();
    const QString series =
        db.backend() == dabir::Backend::PostgreSQL
            ? QStringLiteral("SELECT n FROM generate_series(1, %1) AS n").arg(kLetters)
            : QStringLiteral(
                  "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < "
                  "%1) SELECT n FROM s")
                  .arg(kLetters);
    c->execute(
        QStringLiteral(
            "INSERT INTO name_varede (shomare_andikator, noe_name, shohrat_nam, mozoe, mablagh, tarikh_name, sal) "
            "SELECT n, 1 + n % 2, "
            "CASE n % 5 WHEN 0 THEN 'علي رضايي' WHEN 1 THEN 'O''Brien' WHEN 2 THEN 'o''brien co' "
            "WHEN 3 THEN 'شركت كاظمي' ELSE NULL END, "
            "CASE n % 3 WHEN 0 THEN 'درخواست استرداد' WHEN 1 THEN 'پرداخت 50%' ELSE 'a_b' END, "
            "n * 1000, '05/0' || CAST(1 + n % 9 AS VARCHAR(1)) || '/1' || CAST(n % 9 AS VARCHAR(1)), '05' "
            "FROM (") +
        series + QStringLiteral(") AS letters"));
}

struct Letter {
    qint64 id;
    QVariantList values;
};

// Every letter as plain SQL reads it, in key order.
QList<Letter> allLetters(const TestDatabase& db) {
    auto c = db.connect();
    QStringList quoted;
    for (const QString& name : kColumns) quoted << c->q(name);
    QSqlQuery q =
        c->exec(QStringLiteral("SELECT %1 FROM name_varede ORDER BY %2").arg(quoted.join(", "), c->q("ID")));
    QList<Letter> out;
    while (q.next()) {
        Letter l{q.value(0).toLongLong(), {}};
        for (int i = 0; i < kColumns.size(); ++i) {
            QVariant v = q.value(i);
            if (i == 0 || i == 1 || i == 2 || i == 5)
                v = v.isNull() ? QVariant() : QVariant(v.toLongLong());
            l.values << v;
        }
        out << l;
    }
    return out;
}

// The keys a filter selects when every row is tested here.
QList<qint64> expectedKeys(const QList<Letter>& letters, const QString& text) {
    QList<filter::FilterColumn> columns;
    for (const QString& name : kColumns)
        columns << filter::FilterColumn{name,
                                        (name == "shohrat_nam" || name == "mozoe" || name == "tarikh_name")
                                            ? filter::ValueKind::Text
                                            : filter::ValueKind::Number};
    const filter::Filter f = filter::Filter::parse(text, columns);
    QList<qint64> keys;
    for (const Letter& l : letters)
        if (f.matches(l.values))
            keys << l.id;
    return keys;
}

QList<qint64> viewKeys(Dataset& ds) {
    QList<qint64> keys;
    for (ds.first(); !ds.eof(); ds.next()) keys << ds.value("ID").toLongLong();
    return keys;
}

void openLetters(Dataset& ds, const TestDatabase& db, const QString& filterText = {}) {
    ds.setConnectionString(db.connectionString());
    ds.setColumns(kColumns);
    if (!filterText.isEmpty()) {
        ds.setFilter(filterText);
        ds.setFiltered(true);
    }
    ds.open();
}

}  // namespace

class LargeViewTest : public QObject {
    Q_OBJECT

private slots:
    // Filters the engine tests select exactly the rows the filter language selects, on large and small views.
    void engineSelectsWhatTheFilterSelects_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("filter");
        const QStringList filters{
            "noe_name = 1",
            "noe_name = 2 and mablagh > 2500000",
            "shohrat_nam = 'o''brien'",
            "shohrat_nam Like '*brien*'",
            "shohrat_nam Like '%كاظمي'",
            "mozoe Like '*50%*'",
            "mozoe Like '*_*'",
            "shohrat_nam = null or mozoe = 'a_b'",
            "shohrat_nam <> null and (noe_name = 1 or mablagh < 10000)",
            "tarikh_name >= '05/05/10' and tarikh_name < '05/07'",
            "shohrat_nam <> 'علي رضايي'",
            // Searches fold the Arabic yeh and kaf into the Persian ones and Persian digits into ASCII ones.
            "shohrat_nam Like '*کاظمی*'",
            "shohrat_nam Like 'علی*' and mozoe Like '*۵۰*'",
        };
        for (const QString& engine : dabir::test::engines())
            for (const QString& f : filters) QTest::newRow(qPrintable(engine + ": " + f)) << engine << f;
    }
    void engineSelectsWhatTheFilterSelects() {
        QFETCH(QString, engine);
        QFETCH(QString, filter);
        TestDatabase db(engine);
        addLetters(db);
        const QList<qint64> expected = expectedKeys(allLetters(db), filter);
        QVERIFY(!expected.isEmpty());
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db, filter);
        QCOMPARE(ds.recordCount(), expected.size());
        QCOMPARE(viewKeys(ds), expected);
    }

    // Positions, navigation across block edges, jumps, and locating by key in a large filtered view.
    void positionsAndNavigation_data() { dabir::test::addEngineRows(); }
    void positionsAndNavigation() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db);
        const QList<qint64> incoming = expectedKeys(allLetters(db), "noe_name = 1");
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db, "noe_name = 1");
        QCOMPARE(ds.recordCount(), kLetters / 2);

        ds.last();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), kLetters / 2);
        QCOMPARE(ds.value("ID").toLongLong(), incoming.last());
        for (int recNo : {1234, 200, 201, 199, 2, 1800}) {
            ds.setRecNo(recNo);
            QCOMPARE(ds.recNo(), recNo);
            QCOMPARE(ds.value("ID").toLongLong(), incoming[recNo - 1]);
        }
        ds.setRecNo(201);
        ds.prior();
        QCOMPARE(ds.value("ID").toLongLong(), incoming[199]);
        ds.prior();
        ds.next();
        ds.next();
        QCOMPARE(ds.value("ID").toLongLong(), incoming[200]);
        // Grids read any position without moving the cursor.
        QCOMPARE(ds.valueAt(2100, "shomare_andikator").toLongLong(), incoming[2100]);
        QCOMPARE(ds.recNo(), 201);

        QVERIFY(ds.locate("ID", incoming[1717]));
        QCOMPARE(ds.recNo(), 1718);
        QVERIFY(!ds.locate("ID", incoming[1717] + 1));  // an outgoing letter, not in the view
        QVERIFY(!ds.locate("ID", 999999));
        QCOMPARE(ds.recNo(), 1718);
        QVERIFY(ds.locate("shomare_andikator", QVariant(3002)));
        QCOMPARE(ds.value("ID").toLongLong(), incoming[1500]);

        // The whole view, row by row, is the engine's rows in key order.
        QCOMPARE(viewKeys(ds), incoming);
    }

    // The keys read while a view is built place the rows among them: standing on one of them again after the
    // view is built again, and asking its position, counts no rows.
    void keysReadAtBuildingPlaceRows_data() { dabir::test::addEngineRows(); }
    void keysReadAtBuildingPlaceRows() {
        if (qEnvironmentVariableIsSet("DABIR_WHOLE_VIEW_LIMIT"))
            QSKIP("the keys a view reads while building depend on the whole-view limit");
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db);
        const QList<Letter> letters = allLetters(db);
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db);
        const dabir::Connection& connection = *ds.connection();
        for (int recNo : {1, 1500}) {
            ds.setRecNo(recNo);
            QCOMPARE(ds.value("ID").toLongLong(), letters[recNo - 1].id);
            ds.refresh();
            const qint64 sent = connection.statementsSent();
            QCOMPARE(ds.recNo(), recNo);
            QCOMPARE(ds.value("ID").toLongLong(), letters[recNo - 1].id);
            QCOMPARE(connection.statementsSent(), sent);
        }
    }

    // A sort led by the key going up is the order a view has anyway: a large view so sorted stays with the
    // engine (nothing counted or read whole by opening or sorting); any other sort orders the whole view
    // here. Either way the rows come in the sort's order.
    void sortsLedByTheKey_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("keyOrder");  // the sort is the key going up
        for (const QString& engine : dabir::test::engines()) {
            for (const auto& [sort, keyOrder] : QList<std::pair<QString, bool>>{{"ID", true},
                                                                                {"id ASC", true},
                                                                                {"[ID], noe_name DESC", true},
                                                                                {"ID DESC", false},
                                                                                {"noe_name DESC, ID", false}})
                QTest::newRow(qPrintable(engine + ": " + sort)) << engine << sort << keyOrder;
        }
    }
    void sortsLedByTheKey() {
        QFETCH(QString, engine);
        QFETCH(QString, sort);
        QFETCH(bool, keyOrder);
        TestDatabase db(engine);
        addLetters(db);
        QList<Letter> letters = allLetters(db);
        std::stable_sort(letters.begin(), letters.end(), [&sort](const Letter& a, const Letter& b) {
            if (sort.startsWith("noe_name") && a.values[2] != b.values[2])
                return a.values[2].toLongLong() > b.values[2].toLongLong();
            return sort == "ID DESC" ? a.id > b.id : a.id < b.id;
        });
        QList<qint64> expected;
        for (const Letter& l : letters) expected << l.id;

        for (const bool sortedBeforeOpening : {true, false}) {
            Dataset ds(QStringLiteral("name_varede"));
            if (sortedBeforeOpening)
                ds.setSort(sort);
            openLetters(ds, db);
            if (!sortedBeforeOpening)
                ds.setSort(sort);
            QCOMPARE(ds.isCounted(), !keyOrder);
            QCOMPARE(viewKeys(ds), expected);
        }
    }

    // Editing, appending and deleting in a large view, and the view built again around the current row.
    void changesInALargeView_data() { dabir::test::addEngineRows(); }
    void changesInALargeView() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db);
        QList<qint64> incoming = expectedKeys(allLetters(db), "noe_name = 1");
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db, "noe_name = 1");

        ds.setRecNo(1500);
        ds.edit();
        ds.setValue("shohrat_nam", QStringLiteral("زهرا احمدي"));
        ds.next();  // leaving the row posts it
        ds.prior();
        QCOMPARE(ds.text("shohrat_nam"), QStringLiteral("زهرا احمدي"));

        ds.append();
        ds.setValue("noe_name", 1);
        ds.setValue("shomare_andikator", 9001);
        ds.post();
        QCOMPARE(ds.recordCount(), kLetters / 2 + 1);
        QCOMPARE(ds.recNo(), kLetters / 2 + 1);
        const qint64 added = ds.value("ID").toLongLong();
        QVERIFY(added > incoming.last());
        ds.first();
        QVERIFY(ds.locate("ID", added));
        QCOMPARE(ds.value("shomare_andikator").toLongLong(), 9001);

        // Deleting in the middle: the next row takes its place and later positions read the rows after it.
        ds.setRecNo(401);
        ds.remove();
        QCOMPARE(ds.recordCount(), kLetters / 2);
        QCOMPARE(ds.value("ID").toLongLong(), incoming[401]);
        incoming.removeAt(400);
        QCOMPARE(ds.valueAt(1000, "ID").toLongLong(), incoming[1000]);
        ds.last();
        QCOMPARE(ds.value("ID").toLongLong(), added);
        ds.remove();
        QCOMPARE(ds.recordCount(), kLetters / 2 - 1);
        QCOMPARE(ds.value("ID").toLongLong(), incoming.last());

        // Built again, the view keeps its current row and shows what another workstation added meanwhile.
        ds.setRecNo(2000);
        const qint64 current = ds.value("ID").toLongLong();
        db.connect()->execute(
            "INSERT INTO name_varede (shomare_andikator, noe_name, sal) VALUES (9002, 1, '05')");
        ds.refresh();
        QCOMPARE(ds.value("ID").toLongLong(), current);
        QCOMPARE(ds.recNo(), 2000);
        QCOMPARE(ds.recordCount(), kLetters / 2);
        ds.last();
        QCOMPARE(ds.value("shomare_andikator").toLongLong(), 9002);

        // Another workstation deletes a row the view counted but has not read: it reads as empty, nothing
        // fails.
        ds.setFiltered(false);
        db.connect()->execute("DELETE FROM name_varede WHERE shomare_andikator = 4999");
        ds.last();
        QVERIFY(ds.recordCount() > 0);
        QCOMPARE(ds.value("shomare_andikator").toLongLong(), 9002);
    }

    // The values an update compares against are those of the view's building for the row it stands on, as in
    // a view read whole: a subject another workstation changes after the view opened (or was built again
    // around the row) makes this view's post fail under the key-and-changed rule, not overwrite it.
    void valuesAsReadAtBuilding_data() { dabir::test::addEngineRows(); }
    void valuesAsReadAtBuilding() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db);
        const QList<Letter> letters = allLetters(db);
        auto other = db.connect();
        const QString change =
            QStringLiteral("UPDATE name_varede SET mozoe = ? WHERE %1 = ?").arg(other->q("ID"));
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db);
        other->execute(change, {QStringLiteral("دیگری"), letters.first().id});
        ds.edit();
        ds.setValue("mozoe", QStringLiteral("این"));
        QVERIFY_THROWS_EXCEPTION(dabir::DataError, ds.post());
        ds.cancel();

        ds.setRecNo(3000);
        const qint64 kept = ds.value("ID").toLongLong();
        ds.refresh();
        other->execute(change, {QStringLiteral("دیگری"), kept});
        ds.edit();
        ds.setValue("mozoe", QStringLiteral("این"));
        QVERIFY_THROWS_EXCEPTION(dabir::DataError, ds.post());
        ds.cancel();
        ds.refresh();
        QCOMPARE(ds.text("mozoe"), QStringLiteral("دیگری"));
    }

    // The letter windows' new letter: the filter dropped, a row appended and saved with a refresh, the filter
    // set again and the row located. A large view is counted only when its size or a position is asked for;
    // what it shows must be the same as with the count taken at once.
    void rowSavedWhileTheFilterIsOff_data() { dabir::test::addEngineRows(); }
    void rowSavedWhileTheFilterIsOff() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db);
        const QList<qint64> all = [&] {
            QList<qint64> keys;
            for (const Letter& l : allLetters(db)) keys << l.id;
            return keys;
        }();
        Dataset ds(QStringLiteral("name_varede"));
        openLetters(ds, db, "noe_name = 1");
        ds.last();

        ds.setFiltered(false);
        ds.setFilter(QString());
        QCOMPARE(ds.value("ID").toLongLong(), all.first());
        // A row another workstation adds after the view was built stays out of it, counted later or not.
        db.connect()->execute(
            "INSERT INTO name_varede (shomare_andikator, noe_name, sal) VALUES (9100, 2, '05')");
        ds.append();
        ds.setValue("noe_name", 1);
        ds.setValue("shomare_andikator", 9001);
        ds.refresh();
        const qint64 added = ds.value("ID").toLongLong();
        QVERIFY(added > all.last());
        QCOMPARE(ds.value("shomare_andikator").toLongLong(), 9001);
        // Built again around the saved row: the other workstation's row is in, before it.
        ds.prior();
        QCOMPARE(ds.value("shomare_andikator").toLongLong(), 9100);
        ds.next();
        QCOMPARE(ds.value("ID").toLongLong(), added);
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), kLetters + 2);
        QCOMPARE(ds.recordCount(), kLetters + 2);

        ds.setFilter("noe_name = 1");
        ds.setFiltered(true);
        QVERIFY(ds.locate("ID", added));
        QCOMPARE(ds.recNo(), kLetters / 2 + 1);
        QCOMPARE(ds.recordCount(), kLetters / 2 + 1);

        // The row kept current by its key is edited, then removed, before anything counts the view.
        ds.setFiltered(false);
        ds.setFiltered(true);
        QVERIFY(ds.locate("ID", added));
        ds.refresh();
        ds.edit();
        ds.setValue("mozoe", QStringLiteral("پاسخ"));
        ds.post();
        QCOMPARE(ds.text("mozoe"), QStringLiteral("پاسخ"));
        ds.refresh();
        ds.remove();
        QCOMPARE(ds.recordCount(), kLetters / 2);
        QCOMPARE(ds.recNo(), kLetters / 2);
        QCOMPARE(ds.value("ID").toLongLong(), expectedKeys(allLetters(db), "noe_name = 1").last());

        // The same rows either way: a view counted at once and one read row by row from the start.
        ds.setFiltered(false);
        const int counted = ds.recordCount();
        ds.refresh();
        QCOMPARE(viewKeys(ds).size(), counted);
    }
};

QTEST_GUILESS_MAIN(LargeViewTest)
#include "tst_largeview.moc"
