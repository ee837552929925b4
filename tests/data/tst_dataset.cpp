// The table object over real engines: every case runs on SQLite and, when the test command started one,
// on PostgreSQL.
#include "data/DataError.h"
#include "data/Dataset.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>

using dabir::DataError;
using dabir::Dataset;
using dabir::test::TestDatabase;

namespace {

// Adds letters (indicator, kind, correspondent) through plain SQL, as another workstation would.
void addLetters(const TestDatabase& db, const QList<std::tuple<int, int, QString>>& letters) {
    // Each call opens its own connection through db.connect(), so the rows are written outside any
    // Dataset under test, the way another workstation's inserts would arrive.
    auto c = db.connect();
    // The tuple fields bind in order to the three placeholders, while sal is fixed in the SQL text
    // for every row.
    for (const auto& [andikator, kind, name] : letters)
        c->execute(
            QStringLiteral(
                "INSERT INTO name_varede (shomare_andikator, noe_name, shohrat_nam, sal) VALUES (?, ?, ?, '05')"),
            {andikator, kind, name});
}

// Walks the whole result from first to eof, collecting shomare_andikator as an int, and leaves the
// cursor at eof; the tests compare this list to check filter and sort order together.
QList<int> indicators(Dataset& ds) {
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.value(QStringLiteral("shomare_andikator")).toInt();
    return out;
}

}  // namespace

class DatasetTest : public QObject {
    Q_OBJECT

private slots:
    // addEngineRows supplies the engine column fetched below, so every case runs once for each
    // engine row.
    void openReadsDeclaredColumns_data() { dabir::test::addEngineRows(); }
    void openReadsDeclaredColumns() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db, {{1, 1, QStringLiteral("علي رضايي")}});
        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        // The incoming window spells the key "id"; names match without regard to case.
        ds.setColumns(
            {QStringLiteral("id"), QStringLiteral("shomare_andikator"), QStringLiteral("shohrat_nam")});
        ds.open();
        // The expected list shows that columnNames reports the table's own spelling "ID" rather
        // than the "id" passed to setColumns, and keeps the order given.
        QCOMPARE(ds.columnNames(), QStringList({"ID", "shomare_andikator", "shohrat_nam"}));
        QCOMPARE(ds.recordCount(), 1);
        // The Persian name inserted through plain SQL comes back unchanged through text().
        QCOMPARE(ds.text(QStringLiteral("shohrat_nam")), QStringLiteral("علي رضايي"));

        Dataset missing(QStringLiteral("name_varede"));
        missing.setConnectionString(db.connectionString());
        missing.setColumns({QStringLiteral("ID"), QStringLiteral("no_such_column")});
        // A declared column the table lacks makes open throw, and the next check expects the
        // dataset to stay closed rather than half open.
        QVERIFY_THROWS_EXCEPTION(DataError, missing.open());
        QVERIFY(!missing.isOpen());
    }

    void oddIdentifiers_data() { dabir::test::addEngineRows(); }
    void oddIdentifiers() {
        // Column and table names that are keywords or hold a blank or hyphen.
        QFETCH(QString, engine);
        TestDatabase db(engine);
        Dataset users(QStringLiteral("user_pas"));
        users.setConnectionString(db.connectionString());
        // No setColumns call precedes this open, yet the columns below are written and read by
        // name.
        users.open();
        users.append();
        users.setValue(QStringLiteral("user name"), QStringLiteral("زهرا"));
        // The apostrophe in "x'1" checks that values reach the engine as data and are not spliced
        // into the SQL text.
        users.setValue(QStringLiteral("password"), QStringLiteral("x'1"));
        users.setValue(QStringLiteral("insert"), QStringLiteral("true"));
        users.setValue(QStringLiteral("all"), QStringLiteral("false"));
        users.post();
        Dataset presence(QStringLiteral("user2"));
        presence.setConnectionString(db.connectionString());
        presence.open();
        presence.append();
        presence.setValue(QStringLiteral("user"), QStringLiteral("زهرا"));
        presence.setValue(QStringLiteral("computer-name"), QStringLiteral("ws-1"));
        // A QTime is accepted for time_sabt; text() later gives it back as zero-padded "09:05:07".
        presence.setValue(QStringLiteral("time_sabt"), QTime(9, 5, 7));
        presence.post();
        Dataset messages(QStringLiteral("Message"));
        messages.setConnectionString(db.connectionString());
        messages.open();
        messages.append();
        messages.setValue(QStringLiteral("text"), QStringLiteral("سلام"));
        messages.setValue(QStringLiteral("alarm"), QStringLiteral("y"));
        messages.post();

        // Each refresh re-reads its table, so the checks below see what the engine stored rather
        // than the edit buffer.
        users.refresh();
        presence.refresh();
        messages.refresh();
        QCOMPARE(users.text(QStringLiteral("password")), QStringLiteral("x'1"));
        QCOMPARE(users.text(QStringLiteral("insert")), QStringLiteral("true"));
        QCOMPARE(presence.text(QStringLiteral("computer-name")), QStringLiteral("ws-1"));
        QCOMPARE(presence.text(QStringLiteral("time_sabt")), QStringLiteral("09:05:07"));
        // No value was set for ID, so a positive ID after refresh shows the key was assigned on
        // post.
        QVERIFY(messages.value(QStringLiteral("ID")).toInt() > 0);
    }

    void filterSortAndNavigation_data() { dabir::test::addEngineRows(); }
    void filterSortAndNavigation() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        // Rows go in out of indicator order; noe_name 1 selects 3, 2 and 5, and row 5 has a null
        // name.
        addLetters(db, {{3, 1, QStringLiteral("Ali")},
                        {1, 2, QStringLiteral("كاظم")},
                        {2, 1, QStringLiteral("ali reza")},
                        {5, 1, QString()},
                        {4, 2, QStringLiteral("مريم")}});
        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        // Filtered is switched on before the text is set so the filter applies from open; later
        // steps show that the text alone does nothing while filtered is off.
        ds.setFiltered(true);
        ds.setFilter(QStringLiteral("noe_name = 1"));
        ds.open();
        // No sort is set yet, so the expected order 3, 2, 5 is the order the rows were inserted.
        QCOMPARE(indicators(ds), QList<int>({3, 2, 5}));
        // setSort on an open table re-reads at once; indicators sees the new order without a
        // refresh.
        ds.setSort(QStringLiteral("shomare_andikator"));
        QCOMPARE(indicators(ds), QList<int>({2, 3, 5}));
        ds.setSort(QStringLiteral("shomare_andikator DESC"));
        QCOMPARE(indicators(ds), QList<int>({5, 3, 2}));

        // Navigation: first/last, bof/eof, row numbers.
        ds.first();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);
        // prior on the first row keeps bof set and recNo at 1 instead of moving before the first
        // record.
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);
        ds.last();
        QCOMPARE(ds.recNo(), 3);
        // next past the last row sets eof but leaves recNo at 3, so the cursor stays on the last
        // row.
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 3);
        // Under the DESC sort the rows are 5, 3, 2, so record 2 holds indicator 3.
        ds.setRecNo(2);
        QCOMPARE(ds.value(QStringLiteral("shomare_andikator")).toInt(), 3);

        // Like is case-insensitive; null selects NULL; an empty text shows all rows.
        ds.setSort(QStringLiteral("shomare_andikator"));
        // The filter uses Like with * as its wildcard; 'ali*' matches both Latin names in any case
        // but neither Persian name, giving 2, 3 under the ascending sort.
        ds.setFilter(QStringLiteral("shohrat_nam Like 'ali*'"));
        QCOMPARE(indicators(ds), QList<int>({2, 3}));
        // "= null" is expected to act as a null test: row 5, inserted with a null QString, is the
        // only match.
        ds.setFilter(QStringLiteral("shohrat_nam = null"));
        QCOMPARE(indicators(ds), QList<int>({5}));
        // An empty filter text shows all five rows even though filtered is still on.
        ds.setFilter(QString());
        QCOMPARE(ds.recordCount(), 5);

        // A malformed filter is the layer's error and leaves the previous filter in force.
        QVERIFY_THROWS_EXCEPTION(DataError, ds.setFilter(QStringLiteral("shohrat_nam = 'O'Malley'")));
        // The unbalanced quote throws, and the count is still 5, as under the empty filter set
        // before.
        QCOMPARE(ds.recordCount(), 5);
        // A doubled quote is how a single quote is written inside a literal; this filter is valid
        // but matches no row.
        ds.setFilter(QStringLiteral("shohrat_nam = 'O''Malley'"));
        QCOMPARE(ds.recordCount(), 0);

        // Filtered switched on and off after the text is set, on an open table.
        ds.setFiltered(false);
        // Turning filtered off re-reads and shows all five rows although the filter text is still
        // set.
        QCOMPARE(ds.recordCount(), 5);
        ds.setFilter(QStringLiteral("noe_name = 2"));
        // With filtered off, changing the text does not narrow the rows.
        QCOMPARE(ds.recordCount(), 5);
        // Switching filtered back on applies the stored text noe_name = 2, giving 1 and 4 under
        // the ascending sort.
        ds.setFiltered(true);
        QCOMPARE(indicators(ds), QList<int>({1, 4}));
        ds.setFilter(QStringLiteral("shohrat_nam = 'O''Malley'"));
        QVERIFY(ds.isEmpty());
        // An empty result has bof and eof both true and recNo 0.
        QVERIFY(ds.bof() && ds.eof());
        QCOMPARE(ds.recNo(), 0);

        // A sort given while the table is closed orders it from the moment it opens, and again after
        // reopening.
        Dataset sorted(QStringLiteral("name_varede"));
        sorted.setConnectionString(db.connectionString());
        // The sort is set while the dataset is closed and has no connection open yet.
        sorted.setSort(QStringLiteral("shomare_andikator DESC"));
        sorted.open();
        QCOMPARE(indicators(sorted), QList<int>({5, 4, 3, 2, 1}));
        sorted.close();
        // Reopening after close keeps the sort, so the first row is again indicator 5.
        sorted.open();
        QCOMPARE(sorted.value(QStringLiteral("shomare_andikator")).toInt(), 5);
    }

    void locate_data() { dabir::test::addEngineRows(); }
    void locate() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        auto c = db.connect();
        const QString insert = QStringLiteral("INSERT INTO user_pas (%1, %2) VALUES (?, ?)")
                                   .arg(c->q(QStringLiteral("user name")), c->q(QStringLiteral("password")));
        // Two rows share the Persian user name, so finding the third one needs both columns.
        c->execute(insert, {QStringLiteral("Ali"), QStringLiteral("1")});
        c->execute(insert, {QStringLiteral("مريم"), QStringLiteral("2")});
        c->execute(insert, {QStringLiteral("مريم"), QStringLiteral("3")});
        Dataset users(QStringLiteral("user_pas"));
        users.setConnectionString(db.connectionString());
        users.open();
        // locate takes the column names separated by ';' and pairs them in order with the values;
        // the match is the third row inserted.
        QVERIFY(users.locate(QStringLiteral("user name;password"),
                             {QStringLiteral("مريم"), QStringLiteral("3")}));
        QCOMPARE(users.recNo(), 3);
        // Unfound leaves the row; exact by default, case-insensitive on request.
        QVERIFY(!users.locate(QStringLiteral("user name;password"),
                              {QStringLiteral("مريم"), QStringLiteral("9")}));
        // A failed locate leaves the cursor where it was.
        QCOMPARE(users.recNo(), 3);
        // Matching is exact by default, so a lower-case value misses the row stored with a capital
        // letter.
        QVERIFY(!users.locate(QStringLiteral("user name"), QVariant(QStringLiteral("ali"))));
        // The second braced list holds options; with the first one true the same search ignores
        // case and lands on row 1.
        QVERIFY(users.locate(QStringLiteral("user name"), {QStringLiteral("ali")}, {true, false}));
        QCOMPARE(users.recNo(), 1);

        addLetters(db, {{7, 1, QStringLiteral("a")}, {8, 1, QStringLiteral("b")}});
        Dataset letters(QStringLiteral("name_varede"));
        letters.setConnectionString(db.connectionString());
        letters.open();
        // The text "8" is compared against the integer column and still finds the row.
        QVERIFY(letters.locate(QStringLiteral("shomare_andikator"), QVariant(QStringLiteral("8"))));
        QCOMPARE(letters.text(QStringLiteral("shohrat_nam")), QStringLiteral("b"));
        const QVariant id = letters.value(QStringLiteral("ID"));
        letters.first();
        // Starting from row 1, locate by the saved ID moves to row 2.
        QVERIFY(letters.locate(QStringLiteral("ID"), id));
        QCOMPARE(letters.recNo(), 2);
        // A missing ID and a text that cannot be an integer both return false without throwing,
        // and the cursor stays on row 2.
        QVERIFY(!letters.locate(QStringLiteral("ID"), QVariant(id.toInt() + 100)));
        QVERIFY(!letters.locate(QStringLiteral("ID"), QVariant(QStringLiteral("x"))));
        QCOMPARE(letters.recNo(), 2);
        // A row appended here is found by its new key; one hidden by the filter is not.
        letters.append();
        // noe_name is 2 here so that the filter noe_name = 1 set later hides this row.
        letters.setValue(QStringLiteral("shomare_andikator"), 9);
        letters.setValue(QStringLiteral("noe_name"), 2);
        letters.post();
        // Right after post, the current row's ID already holds the key the engine assigned, with
        // no refresh.
        const QVariant added = letters.value(QStringLiteral("ID"));
        letters.first();
        QVERIFY(letters.locate(QStringLiteral("ID"), added));
        QCOMPARE(letters.value(QStringLiteral("shomare_andikator")).toInt(), 9);
        letters.setFiltered(true);
        letters.setFilter(QStringLiteral("noe_name = 1"));
        // setFilter re-reads and the appended row is now outside the result, so locate fails.
        QVERIFY(!letters.locate(QStringLiteral("ID"), added));
    }

    void appendPostOnLeaveAndRefresh_data() { dabir::test::addEngineRows(); }
    void appendPostOnLeaveAndRefresh() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        ds.open();
        // A freshly opened empty table reports isEmpty.
        QVERIFY(ds.isEmpty());
        ds.append();
        QCOMPARE(ds.state(), Dataset::State::Insert);
        // Persian digits in a text are accepted for the integer column; the other dataset reads
        // them back as 12.
        ds.setValue(QStringLiteral("shomare_andikator"), QStringLiteral("۱۲"));  // Persian digits
        ds.setValue(QStringLiteral("mablagh"), 1250000);
        ds.setValue(QStringLiteral("shohrat_nam"), QStringLiteral("O'Malley"));
        // append while a row is in Insert state posts that row first and then starts a new one.
        ds.append();  // leaving the row posts it
        ds.setValue(QStringLiteral("shomare_andikator"), 13);
        // first posts the pending row with indicator 13, so the state is Browse and both rows are
        // counted.
        ds.first();  // so does navigation
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.recordCount(), 2);
        QVERIFY(ds.value(QStringLiteral("ID")).toInt() > 0);

        Dataset other(QStringLiteral("name_varede"));
        other.setConnectionString(db.connectionString());
        // other is a separate dataset, so it sees only what ds actually stored.
        other.setSort(QStringLiteral("shomare_andikator"));
        other.open();
        QCOMPARE(indicators(other), QList<int>({12, 13}));
        // After indicators the cursor sits on the last row, 13, where mablagh was never set and
        // reads as 0 through toLongLong.
        QCOMPARE(other.value(QStringLiteral("mablagh")).toLongLong(), 0);  // on row 13
        other.first();
        QCOMPARE(other.value(QStringLiteral("mablagh")).toLongLong(), 1250000LL);
        QCOMPARE(other.text(QStringLiteral("shohrat_nam")), QStringLiteral("O'Malley"));

        // Another workstation's row appears on refresh, which keeps the current row and posts an edit.
        addLetters(db, {{14, 1, QStringLiteral("x")}});
        ds.locate(QStringLiteral("shomare_andikator"), QVariant(13));
        ds.edit();
        ds.setValue(QStringLiteral("mozoe"), QStringLiteral("تست"));
        // refresh while in Edit posts the pending mozoe change, re-reads and stays on the row with
        // indicator 13 rather than going to the first row.
        ds.refresh();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.value(QStringLiteral("shomare_andikator")).toInt(), 13);
        // other must refresh before it can see the edit ds posted.
        other.refresh();
        other.locate(QStringLiteral("shomare_andikator"), QVariant(13));
        QCOMPARE(other.text(QStringLiteral("mozoe")), QStringLiteral("تست"));

        // Cancel drops; close drops a pending edit too.
        ds.edit();
        ds.setValue(QStringLiteral("mozoe"), QStringLiteral("دور انداخته"));
        // cancel drops the buffered value, so mozoe shows the stored text again.
        ds.cancel();
        QCOMPARE(ds.text(QStringLiteral("mozoe")), QStringLiteral("تست"));
        ds.edit();
        ds.setValue(QStringLiteral("mozoe"), QStringLiteral("دور انداخته"));
        // close with an edit pending drops it; after refresh, other still reads the earlier text.
        ds.close();
        other.refresh();
        QCOMPARE(other.text(QStringLiteral("mozoe")), QStringLiteral("تست"));
    }

    // A new row nothing was written into is never stored, whichever way it is left: every action that would
    // post it drops it instead. One value written makes it a row that the same action stores. A detail row
    // carries its master's link values, which do not count as written.
    void untouchedNewRowIsNeverStored_data() {
        // Each data row pairs an engine with one leaving action and a flag for whether a value was
        // written into the new row.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("written");
        const QStringList actions = {
            QStringLiteral("next"),   QStringLiteral("prior"), QStringLiteral("first"),
            QStringLiteral("last"),   QStringLiteral("recNo"), QStringLiteral("locate"),
            QStringLiteral("filter"), QStringLiteral("sort"),  QStringLiteral("refresh"),
            QStringLiteral("append"), QStringLiteral("post"),  QStringLiteral("detail")};
        // Produces 12 actions times 2 flags for each engine, named like "engine action written".
        for (const QString& engine : dabir::test::engines())
            for (const QString& action : actions)
                for (const bool written : {false, true})
                    QTest::newRow(qPrintable(engine + QLatin1Char(' ') + action +
                                             (written ? " written" : " untouched")))
                        << engine << action << written;
    }
    void untouchedNewRowIsNeverStored() {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        QFETCH(bool, written);
        TestDatabase db(engine);
        auto c = db.connect();
        c->execute(QStringLiteral("INSERT INTO hesab_shahrstan (name_shahrstan) VALUES (?)"),
                   {QStringLiteral("تبريز")});
        // One account and one deposit row exist, so rows() starts at 1 and reaches 2 only if the
        // new row is stored.
        c->execute(QStringLiteral("INSERT INTO tankha_varizi (nam_shahrestan, tankha_varizi) VALUES (?, ?)"),
                   {QStringLiteral("تبريز"), 100});
        // Counts through the separate connection c, so it sees only what reached the engine; -1
        // stands for a query that gave no row.
        auto rows = [&] {
            QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*) FROM tankha_varizi"));
            return q.next() ? q.value(0).toInt() : -1;
        };
        Dataset accounts(QStringLiteral("hesab_shahrstan"));
        accounts.setConnectionString(db.connectionString());
        Dataset ds(QStringLiteral("tankha_varizi"));
        ds.setConnectionString(db.connectionString());
        // Filtered is on with no text yet, so the "filter" action's setFilter takes effect at
        // once.
        ds.setFiltered(true);
        // For "detail" the dataset is linked to accounts, opened first so its current row supplies
        // the link value; the action then falls through to the final else and posts.
        if (action == QLatin1String("detail")) {
            ds.setMaster(&accounts, QStringLiteral("name_shahrstan"), QStringLiteral("nam_shahrestan"));
            accounts.open();
        }
        ds.open();
        ds.append();
        // append alone leaves isModified false, even for a detail row that carries its master's
        // link value.
        QVERIFY(!ds.isModified());
        if (written) {
            // One written value is enough to make the new row count as modified.
            ds.setValue(QStringLiteral("tankha_varizi"), 250);
            QVERIFY(ds.isModified());
        }
        if (action == QLatin1String("next"))
            ds.next();
        else if (action == QLatin1String("prior"))
            ds.prior();
        else if (action == QLatin1String("first"))
            ds.first();
        else if (action == QLatin1String("last"))
            ds.last();
        else if (action == QLatin1String("recNo"))
            ds.setRecNo(1);
        else if (action == QLatin1String("locate"))
            ds.locate(QStringLiteral("tankha_varizi"), QVariant(100));
        else if (action == QLatin1String("filter"))
            ds.setFilter(QStringLiteral("tankha_varizi > 0"));
        else if (action == QLatin1String("sort"))
            ds.setSort(QStringLiteral("nam_shahrestan"));
        else if (action == QLatin1String("refresh"))
            ds.refresh();
        else if (action == QLatin1String("append"))
            ds.append();
        else
            ds.post();
        // An untouched row is never stored whatever the action, so the count stays 1; a written
        // row is stored and the count becomes 2.
        QCOMPARE(rows(), written ? 2 : 1);
        // append leaves a second fresh row in Insert state, so only the other actions are expected
        // back in Browse.
        if (action != QLatin1String("append"))
            QCOMPARE(ds.state(), Dataset::State::Browse);
        // isModified ends false in every case: the written row was posted, an untouched row
        // dropped, or append's new row is itself untouched.
        QCOMPARE(ds.isModified(), false);
        ds.close();  // a second fresh row left by append is dropped too
        QCOMPARE(rows(), written ? 2 : 1);
    }

    // Names sort in Persian alphabetical order when the table is told so (ک and گ after ق, پ after ب), and by
    // code point otherwise.
    void persianTextOrder_data() { dabir::test::addEngineRows(); }
    void persianTextOrder() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        auto c = db.connect();
        const QStringList towns = {
            QStringLiteral("مرودشت"), QStringLiteral("کازرون"),       QStringLiteral("گراش"),
            QStringLiteral("شیراز"),  QStringLiteral("پاسارگاد"),     QStringLiteral("آباده"),
            QStringLiteral("فسا"),    QStringLiteral("جهرم"),         QStringLiteral("لار"),
            QStringLiteral("بوانات"), QStringLiteral("قیر و کارزین"), QStringLiteral("نی‌ریز"),
            QStringLiteral("چرام")};
        // Towns go in scrambled; the sort on nam_shahrestan is set before open.
        for (const QString& town : towns)
            c->execute(QStringLiteral("INSERT INTO tankha_varizi (nam_shahrestan) VALUES (?)"), {town});
        Dataset ds(QStringLiteral("tankha_varizi"));
        ds.setConnectionString(db.connectionString());
        ds.setSort(QStringLiteral("nam_shahrestan"));
        ds.open();
        // order() starts from first on each call, so it can be called again after the text order
        // changes.
        auto order = [&] {
            QStringList out;
            for (ds.first(); !ds.eof(); ds.next()) out << ds.text(QStringLiteral("nam_shahrestan"));
            return out;
        };
        // By code point ک comes after م, so under the default order کازرون lands after مرودشت,
        // unlike the Persian order checked below.
        QVERIFY(order().indexOf(QStringLiteral("کازرون")) > order().indexOf(QStringLiteral("مرودشت")));
        // Changing the text order on an open dataset reorders it; the next order() call sees the
        // new sequence without a refresh.
        ds.setTextOrder(Dataset::TextOrder::Persian);
        QCOMPARE(order(),
                 (QStringList{QStringLiteral("آباده"), QStringLiteral("بوانات"), QStringLiteral("پاسارگاد"),
                              QStringLiteral("جهرم"), QStringLiteral("چرام"), QStringLiteral("شیراز"),
                              QStringLiteral("فسا"), QStringLiteral("قیر و کارزین"), QStringLiteral("کازرون"),
                              QStringLiteral("گراش"), QStringLiteral("لار"), QStringLiteral("مرودشت"),
                              QStringLiteral("نی‌ریز")}));
    }

    void badValuesAreRefused_data() { dabir::test::addEngineRows(); }
    void badValuesAreRefused() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        ds.open();
        // edit throws on an empty table because there is no row to edit.
        QVERIFY_THROWS_EXCEPTION(DataError, ds.edit());  // empty table
        ds.append();
        // Non-numeric text for mablagh is refused at setValue, before any post.
        QVERIFY_THROWS_EXCEPTION(DataError, ds.setValue(QStringLiteral("mablagh"), QStringLiteral("abc")));
        // The longer date form is refused here, while the shorter form set a few lines below is
        // accepted.
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 ds.setValue(QStringLiteral("tarikh_name"), QStringLiteral("1405/09/21")));
        // ID cannot be set by hand, and a column name the table lacks throws as well.
        QVERIFY_THROWS_EXCEPTION(DataError, ds.setValue(QStringLiteral("ID"), 5));
        QVERIFY_THROWS_EXCEPTION(DataError, ds.setValue(QStringLiteral("nothing"), 5));
        ds.setValue(QStringLiteral("tarikh_name"), QStringLiteral("05/09/21"));
        ds.post();
        QCOMPARE(db.connect()->exec(QStringLiteral("SELECT COUNT(*) FROM name_varede")).next(), true);

        // After setReadOnly, append, edit and remove all throw, and the stored row remains.
        ds.setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(DataError, ds.append());
        QVERIFY_THROWS_EXCEPTION(DataError, ds.edit());
        QVERIFY_THROWS_EXCEPTION(DataError, ds.remove());
        QCOMPARE(ds.recordCount(), 1);

        Dataset closed(QStringLiteral("name_varede"));
        // Without a connection string open throws, and navigation on the closed dataset throws
        // too.
        QVERIFY_THROWS_EXCEPTION(DataError, closed.open());  // no connection string
        QVERIFY_THROWS_EXCEPTION(DataError, closed.first());
    }

    void updateRules_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("keyOnly");
        for (const QString& e : dabir::test::engines()) {
            // Each engine runs once with the default update criteria and once with KeyOnly.
            QTest::newRow(qPrintable(e + "/key and changed")) << e << false;
            QTest::newRow(qPrintable(e + "/key only")) << e << true;
        }
    }
    void updateRules() {
        // Two workstations read the same letter; the second one changes its subject and posts first.
        QFETCH(QString, engine);
        QFETCH(bool, keyOnly);
        TestDatabase db(engine);
        addLetters(db, {{1, 1, QStringLiteral("a")}});
        Dataset first(QStringLiteral("name_varede"));
        // Each dataset gets its own connection, so the two act as separate workstations.
        first.setConnection(db.connect());
        if (keyOnly)
            first.setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
        first.open();
        Dataset second(QStringLiteral("name_varede"));
        second.setConnection(db.connect());
        second.open();
        second.edit();
        second.setValue(QStringLiteral("mozoe"), QStringLiteral("دوم"));
        // second posts first, changing mozoe in the engine while first still holds the value it
        // read.
        second.post();

        first.edit();
        first.setValue(QStringLiteral("mozoe"), QStringLiteral("اول"));
        if (keyOnly) {
            // Under KeyOnly the update finds the row by key alone, so it overwrites the value
            // second posted.
            first.post();
            QCOMPARE(first.state(), Dataset::State::Browse);
        } else {
            // Under the default rule the post sees that mozoe changed since first read it and
            // throws; the state stays Edit with the new value still buffered.
            QVERIFY_THROWS_EXCEPTION(DataError, first.post());
            QCOMPARE(first.state(), Dataset::State::Edit);  // the change stays pending
            QCOMPARE(first.text(QStringLiteral("mozoe")), QStringLiteral("اول"));
            // cancel drops first's change, so second's value stays in the engine.
            first.cancel();
        }
        second.refresh();
        QCOMPARE(second.text(QStringLiteral("mozoe")),
                 keyOnly ? QStringLiteral("اول") : QStringLiteral("دوم"));

        // A change to another column passes under both rules.
        first.refresh();
        // The refresh just before reloads the row after the other side's change, so this edit
        // starts from current values under either rule.
        first.edit();
        first.setValue(QStringLiteral("peyvast"), QStringLiteral("ندارد"));
        first.post();
        second.refresh();
        QCOMPARE(second.text(QStringLiteral("peyvast")), QStringLiteral("ندارد"));
    }

    void deleteRows_data() { dabir::test::addEngineRows(); }
    void deleteRows() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addLetters(db,
                   {{1, 1, QStringLiteral("a")}, {2, 1, QStringLiteral("b")}, {3, 1, QStringLiteral("c")}});
        Dataset ds(QStringLiteral("name_varede"));
        ds.setConnectionString(db.connectionString());
        ds.open();
        // With no sort the rows are in insertion order, so record 2 holds indicator 2.
        ds.setRecNo(2);
        // The spy counts afterDelete emissions, one for each remove.
        QSignalSpy deleted(&ds, &Dataset::afterDelete);
        ds.remove();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(ds.value(QStringLiteral("shomare_andikator")).toInt(), 3);  // the next row becomes current
        // Removing the last row leaves no next row, so the one before it, indicator 1, becomes
        // current.
        ds.remove();
        QCOMPARE(ds.value(QStringLiteral("shomare_andikator")).toInt(), 1);
        QCOMPARE(ds.recordCount(), 1);
        // The refresh confirms that both deletes reached the engine.
        ds.refresh();
        QCOMPARE(indicators(ds), QList<int>({1}));

        // Without a key column, deleting one of two identical presence rows deletes exactly one.
        auto c = db.connect();
        const QString insert = QStringLiteral("INSERT INTO user2 (%1, %2) VALUES (?, ?)")
                                   .arg(c->q(QStringLiteral("user")), c->q(QStringLiteral("computer-name")));
        c->execute(insert, {QStringLiteral("علي"), QStringLiteral("pc")});
        c->execute(insert, {QStringLiteral("علي"), QStringLiteral("pc")});
        Dataset presence(QStringLiteral("user2"));
        presence.setConnectionString(db.connectionString());
        presence.setFiltered(true);
        // The filter literal holds Persian text in single quotes.
        presence.setFilter(QStringLiteral("user = 'علي'"));
        presence.open();
        QCOMPARE(presence.recordCount(), 2);
        // The two rows are identical; the count after refresh shows that exactly one was removed.
        presence.remove();
        presence.refresh();
        QCOMPARE(presence.recordCount(), 1);
        // Edit without a key finds the row by its values.
        presence.edit();
        presence.setValue(QStringLiteral("vahed"), QStringLiteral("مركزي"));
        presence.post();
        presence.refresh();
        QCOMPARE(presence.text(QStringLiteral("vahed")), QStringLiteral("مركزي"));
    }

    void masterDetail_data() { dabir::test::addEngineRows(); }
    void masterDetail() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        auto c = db.connect();
        for (const QString& town : {QStringLiteral("تبريز"), QStringLiteral("مراغه")})
            c->execute(QStringLiteral("INSERT INTO hesab_shahrstan (name_shahrstan) VALUES (?)"), {town});
        const QList<std::pair<QString, int>> deposits = {
            {QStringLiteral("تبريز"), 100}, {QStringLiteral("مراغه"), 200}, {QStringLiteral("تبريز"), 300}};
        for (const auto& [town, amount] : deposits)
            c->execute(
                QStringLiteral("INSERT INTO tankha_varizi (nam_shahrestan, tankha_varizi) VALUES (?, ?)"),
                {town, amount});
        Dataset accounts(QStringLiteral("hesab_shahrstan"));
        accounts.setConnectionString(db.connectionString());
        Dataset detail(QStringLiteral("tankha_varizi"));
        detail.setConnectionString(db.connectionString());
        // Detail rows are those whose nam_shahrestan equals name_shahrstan on the master's current
        // row.
        detail.setMaster(&accounts, QStringLiteral("name_shahrstan"), QStringLiteral("nam_shahrestan"));
        // The master opens before the detail so the detail has a current master row to filter by.
        accounts.open();
        detail.open();
        auto amounts = [&] {
            QList<int> out;
            for (detail.first(); !detail.eof(); detail.next())
                out << detail.value(QStringLiteral("tankha_varizi")).toInt();
            return out;
        };
        // Only the two deposits of the first town show while the master is on its first row.
        QCOMPARE(amounts(), QList<int>({100, 300}));
        // Moving the master re-reads the detail for the second town, with no refresh on the
        // detail.
        accounts.next();
        QCOMPARE(amounts(), QList<int>({200}));
        // A detail row appended under a master carries the link value.
        detail.append();
        // nam_shahrestan is never set here; post fills it from the master's current row, so after
        // refresh the row is listed under that town.
        detail.setValue(QStringLiteral("tankha_varizi"), 50);
        detail.post();
        detail.refresh();
        QCOMPARE(amounts(), QList<int>({200, 50}));
    }

    void pictureColumn_data() { dabir::test::addEngineRows(); }
    void pictureColumn() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        // The bytes include 5000 zeros, so the round trip checks that the whole binary value is
        // kept, past the first zero byte.
        QByteArray bytes("\xff\xd8\xff\xe0", 4);
        bytes += QByteArray(5000, '\0') + QByteArray("tail");
        QTemporaryFile in;
        QVERIFY(in.open());
        in.write(bytes);
        // The file is closed so its data is flushed before loadFromFile reads it by name.
        in.close();
        Dataset pics(QStringLiteral("pic_list"));
        pics.setConnectionString(db.connectionString());
        pics.open();
        pics.append();
        pics.setValue(QStringLiteral("sal"), QStringLiteral("05"));
        pics.setValue(QStringLiteral("shomare_andikator"), 7);
        pics.loadFromFile(QStringLiteral("pic"), in.fileName());
        pics.post();
        // Closing and reopening makes the bytes saved below come from the engine, not from the
        // edit buffer.
        pics.close();
        pics.open();
        // locate by two columns, mixing a text value with an int value.
        QVERIFY(pics.locate(QStringLiteral("sal;shomare_andikator"), {QStringLiteral("05"), 7}));
        const QString out = db.folder() + QStringLiteral("/out.jpg");
        // saveToFile writes the column's bytes out; the file must equal the original buffer
        // exactly.
        pics.saveToFile(QStringLiteral("pic"), out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // Loading a file that does not exist throws DataError.
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 pics.loadFromFile(QStringLiteral("pic"), db.folder() + "/missing.jpg"));
    }

    void textWiderThanColumnIsRefused_data() { dabir::test::addEngineRows(); }
    void textWiderThanColumnIsRefused() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        Dataset ds(QStringLiteral("goroh_havale"));
        ds.setConnectionString(db.connectionString());
        ds.open();
        ds.append();
        // 200 copies of one non-ASCII letter fit the column; 201 are refused at setValue, so the
        // limit counts characters, not encoded bytes.
        ds.setValue(QStringLiteral("onvan"), QString(200, QChar(0x0628)));
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 ds.setValue(QStringLiteral("onvan"), QString(201, QChar(0x0628))));
        ds.post();
        ds.refresh();
        QCOMPARE(ds.text(QStringLiteral("onvan")).size(), 200);
        // maxLength reports the same 200 that bounded setValue above.
        QCOMPARE(ds.maxLength(QStringLiteral("onvan")), 200);
    }
};

// Builds a main that runs each private slot once per row of its _data slot, without creating a GUI
// application.
QTEST_GUILESS_MAIN(DatasetTest)
#include "tst_dataset.moc"
