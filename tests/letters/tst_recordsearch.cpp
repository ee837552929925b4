// The record search: its seven boxes turned into filter texts that narrow the list as the user types, the
// code that opens the page for deleting, and showing a found letter in its own window.
#include "support/HostileInputs.h"
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchTexts.h"
#include "letters/RecordSearchWindow.h"
#include "ui/bound/DatasetGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

using dabir::Dataset;
using dabir::letters::LetterWindow;
using dabir::letters::RecordSearchWindow;
using dabir::platform::Prompter;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace st = dabir::letters::search_texts;

namespace {

struct Letter {
    int indicator;
    int kind;
    const char* number;
    const char* date;
    const char* name;
    const char* subject;
    int amount;
    const char* registered;
};

const Letter kLetters[] = {
    {41, 1, "100", "05/09/01", "علي رضايي", "درخواست وام", 1500000, "05/09/02"},
    {42, 2, "200", "05/09/03", "O'Brien", "پاسخ", 0, "05/09/03"},
    {43, 1, "300", "05/09/03", "كاظم موسوي", "درخواست مرخصي", 250, "05/09/04"},
    {44, 2, "", "05/10/01", "شركت نمونه", "قرارداد", 1500000, "05/10/01"},
};

struct Search {
    explicit Search(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 44);
        auto c = program.site.db().connect();
        for (const Letter& l : kLetters)
            c->execute(
                QStringLiteral(
                    "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(c->q(QStringLiteral("name_varede")), c->q(QStringLiteral("shomare_andikator")),
                         c->q(QStringLiteral("noe_name")), c->q(QStringLiteral("shomare_name")),
                         c->q(QStringLiteral("tarikh_name")), c->q(QStringLiteral("shohrat_nam")),
                         c->q(QStringLiteral("mozoe")), c->q(QStringLiteral("mablagh")),
                         c->q(QStringLiteral("date_sabt")))
                    .arg(c->q(QStringLiteral("sal"))),
                {l.indicator, l.kind, QString::fromUtf8(l.number), QString::fromUtf8(l.date),
                 QString::fromUtf8(l.name), QString::fromUtf8(l.subject), l.amount,
                 QString::fromUtf8(l.registered), QStringLiteral("05")});
        started = program.start();
        window = program.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
    }

    void open() {
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }

    QList<int> listed() const {
        QList<int> found;
        Dataset* t = window->table();
        for (int i = 0; i < t->recordCount(); ++i)
            found << t->valueAt(i, QStringLiteral("shomare_andikator")).toInt();
        return found;
    }

    int storedCount() {
        return int(StoredRows(program.site.db().connect(), QStringLiteral("name_varede")).count());
    }

    void menu(const QString& item) {
        for (QAction* a : window->gridMenu()->actions())
            if (a->text() == item) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no menu item ") + item));
    }

    RunningProgram program;
    RecordSearchWindow* window = nullptr;
    bool started = false;
};

}  // namespace

class RecordSearchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Box texts (indicator, registration date, number, letter date, name, subject, amount), the filter
    // text they make, and the letters it lists.
    void boxesNarrowTheList_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("found");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, QStringList boxes, const char* filter, QList<int> found) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << boxes << QString::fromUtf8(filter) << found;
            };
            row("all empty", {"", "", "", "", "", "", ""}, "", {41, 42, 43, 44});
            row("indicator", {"42", "", "", "", "", "", ""}, "shomare_andikator =  '42'", {42});
            row("indicator and name", {"41", "", "", "", "علي", "", ""},
                "shomare_andikator =  '41' and shohrat_nam  Like  '*علي*'", {41});
            row("registration date", {"", "05/09/03", "", "", "", "", ""}, "date_sabt ='05/09/03'", {42});
            row("registration date without zeros", {"", "5/9/3", "", "", "", "", ""}, "date_sabt ='5/9/3'",
                {});
            row("letter number", {"", "", "300", "", "", "", ""}, "shomare_name ='300'", {43});
            row("letter date", {"", "", "", "05/09/03", "", "", ""}, "tarikh_name ='05/09/03'", {42, 43});
            row("subject part", {"", "", "", "", "", "درخواست", ""}, "mozoe  Like  '*درخواست*'", {41, 43});
            row("amount", {"", "", "", "", "", "", "1500000"}, "mablagh =1500000", {41, 44});
            // Typed with Persian letters and digits, the register holding Arabic letter forms and ASCII
            // digits.
            row("persian yeh and digits", {"۴۱", "", "", "", "علی", "", ""},
                "shomare_andikator =  '41' and shohrat_nam  Like  '*علی*'", {41});
            row("persian kaf", {"", "", "", "", "کاظم", "", ""}, "shohrat_nam  Like  '*کاظم*'", {43});
            row("persian digits in the letter number", {"", "", "۳۰۰", "", "", "", ""}, "shomare_name ='300'",
                {43});
            row("name with apostrophe", {"", "", "", "", "'", "", ""}, "shohrat_nam  Like  '*''*'", {42});
            row("everything", {"44", "05/10/01", "", "05/10/01", "نمونه", "قرار", "1500000"},
                "shomare_andikator =  '44' and date_sabt ='05/10/01' and tarikh_name ='05/10/01' and "
                "shohrat_nam  Like  '*نمونه*' and mozoe  Like  '*قرار*' and mablagh =1500000",
                {44});
        }
    }
    void boxesNarrowTheList() {
        QFETCH(QString, engine);
        QFETCH(QStringList, boxes);
        QFETCH(QString, filter);
        QFETCH(QList<int>, found);
        QCOMPARE(RecordSearchWindow::filterText(boxes), filter);
        Search s(engine);
        QVERIFY(s.started);
        s.open();
        QCOMPARE(s.listed(), (QList<int>{41, 42, 43, 44}));
        // Typing alone narrows the list, box by box, without a button.
        for (int b = 0; b < boxes.size(); ++b) {
            if (boxes[b].isEmpty())
                continue;
            QLineEdit* box = s.window->box(RecordSearchWindow::Box(b));
            box->setFocus();
            RunningProgram::typeText(box, boxes[b]);
        }
        QTRY_VERIFY(!s.window->filterPending());
        QCOMPARE(s.window->table()->filter(), filter);
        QCOMPARE(s.listed(), found);
        QCOMPARE(s.window->grid()->model()->rowCount(), found.size());
        QVERIFY(s.program.prompter.shown().isEmpty());
        // Emptying the boxes lists every letter again.
        for (int b = 0; b < RecordSearchWindow::BoxCount; ++b)
            s.window->box(RecordSearchWindow::Box(b))->clear();
        QTRY_VERIFY(!s.window->filterPending());
        QCOMPARE(s.listed(), (QList<int>{41, 42, 43, 44}));
    }

    // An apostrophe in an exact box, or letters in the amount, make the filter text invalid: the data
    // layer's error, nothing else.
    void invalidFilterTexts_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letter number apostrophe") << int(RecordSearchWindow::Number) << "'";
        QTest::newRow("indicator apostrophe") << int(RecordSearchWindow::Indicator) << "4'";
        QTest::newRow("amount letters") << int(RecordSearchWindow::Amount) << "abc";
    }
    void invalidFilterTexts() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        Search s(QStringLiteral("sqlite"));
        QVERIFY(s.started);
        s.open();
        s.window->box(RecordSearchWindow::Box(box))->setText(typed);
        QTRY_VERIFY(!s.program.prompter.shown().isEmpty());
        const auto& refusal = s.program.prompter.shown().front();
        QCOMPARE(refusal.icon, Prompter::Icon::Error);
        // The clerk reads in Persian what was typed wrong; the filter's own wording is behind it, in the
        // details.
        QVERIFY2(
            refusal.text.contains(u'«' + typed + u'»') && !refusal.text.contains(QStringLiteral("Filter")),
            qPrintable(refusal.text));
        QVERIFY2(refusal.details.startsWith(QStringLiteral("Filter: ")), qPrintable(refusal.details));
        QCOMPARE(s.storedCount(), 4);
    }

    // Hostile texts in every box: the list only ever narrows, or the layer's error is shown; no stored
    // letter changes, and the window goes on working.
    void hostileTextsOnlyEverSearch_data() { dabir::test::addEngineRows(); }
    void hostileTextsOnlyEverSearch() {
        QFETCH(QString, engine);
        Search s(engine);
        QVERIFY(s.started);
        s.open();
        auto c = s.program.site.db().connect();
        const QStringList before = dabir::test::tableRows(*c, QStringLiteral("name_varede"));
        for (int b = 0; b < RecordSearchWindow::BoxCount; ++b) {
            QLineEdit* box = s.window->box(RecordSearchWindow::Box(b));
            for (const auto& [name, text] : dabir::test::hostileInputs()) {
                const QString what = QStringLiteral("box %1, %2").arg(b).arg(name);
                s.program.prompter.clear();
                box->setText(text);
                QTRY_VERIFY2(!s.window->filterPending(), qPrintable(what));
                for (const auto& shown : s.program.prompter.shown())
                    QVERIFY2(shown.icon == Prompter::Icon::Error && !shown.text.isEmpty(), qPrintable(what));
                for (int found : s.listed()) QVERIFY2(found >= 41 && found <= 44, qPrintable(what));
                // A text that reads as a condition of its own never widens the search beyond the box.
                if (name.startsWith(QStringLiteral("closing")) ||
                    name.startsWith(QStringLiteral("number then")) || name == QStringLiteral("statement"))
                    QVERIFY2(s.listed().isEmpty() || !s.program.prompter.shown().isEmpty(), qPrintable(what));
                box->clear();
                QTRY_VERIFY(!s.window->filterPending());
            }
        }
        QCOMPARE(dabir::test::tableRows(*c, QStringLiteral("name_varede")), before);
        s.program.prompter.clear();
        s.window->box(RecordSearchWindow::Name)->setText(QStringLiteral("علی"));
        QTRY_VERIFY(!s.window->filterPending());
        QCOMPARE(s.listed(), QList<int>{41});
        QVERIFY(s.program.prompter.shown().isEmpty());
    }

    // What a user can type or paste that reaches the filter parser: a run of parentheses after an apostrophe,
    // the same run as text to look for, and two boxes pasted full. Each ends in the layer's error box or in
    // an empty list, never in a crash, and the window searches as before afterwards.
    void deepNestingAndHugePastesAreErrors_data() { dabir::test::addEngineRows(); }
    void deepNestingAndHugePastesAreErrors() {
        QFETCH(QString, engine);
        Search s(engine);
        QVERIFY(s.started);
        s.open();
        auto& prompter = s.program.prompter;
        auto errorsShown = [&] {
            QStringList texts;
            for (const auto& shown : prompter.shown()) {
                if (shown.icon == Prompter::Icon::Error)
                    texts << shown.text;
            }
            return texts;
        };
        auto settle = [&] { return QTest::qWaitFor([&] { return !s.window->filterPending(); }, 5000); };
        const QList<int> all{41, 42, 43, 44};

        QLineEdit* indicator = s.window->box(RecordSearchWindow::Indicator);
        indicator->setFocus();
        QTest::keyClicks(indicator, QStringLiteral("'") + QString(1880, u'('));
        QVERIFY(settle());
        QVERIFY(!errorsShown().isEmpty());
        QCOMPARE(errorsShown().size(), prompter.shown().size());
        indicator->clear();
        QVERIFY(settle());
        QCOMPARE(s.listed(), all);

        prompter.clear();
        QLineEdit* name = s.window->box(RecordSearchWindow::Name);
        name->setFocus();
        QTest::keyClicks(name, QString(1880, u'('));
        QVERIFY(settle());
        QCOMPARE(prompter.shown().size(), 0);
        QCOMPARE(s.listed(), QList<int>{});
        name->clear();
        QVERIFY(settle());

        prompter.clear();
        QApplication::clipboard()->setText(QString(40000, QChar(u'\u0645')));
        for (const auto b : {RecordSearchWindow::Name, RecordSearchWindow::Subject}) {
            QLineEdit* box = s.window->box(b);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(!box->text().isEmpty());
        }
        QVERIFY(settle());
        QCOMPARE(errorsShown().size(), 1);
        // The clerk reads the limit; the exact length is in the details.
        QVERIFY2(errorsShown().constFirst().contains(QStringLiteral("۶۵۵۳۶")),
                 qPrintable(errorsShown().constFirst().left(300)));
        QVERIFY2(prompter.shown().constFirst().details.contains(QStringLiteral("more than the 65536")),
                 qPrintable(prompter.shown().constFirst().details.left(300)));
        QVERIFY(errorsShown().constFirst().size() < 400);
        s.window->box(RecordSearchWindow::Name)->clear();
        s.window->box(RecordSearchWindow::Subject)->clear();
        QVERIFY(settle());
        prompter.clear();
        s.window->box(RecordSearchWindow::Name)->setText(QStringLiteral("علی"));
        QVERIFY(settle());
        QCOMPARE(s.listed(), QList<int>{41});
        QVERIFY(prompter.shown().isEmpty());
    }

    void accessCodeAndDeletion_data() { dabir::test::addEngineRows(); }
    void accessCodeAndDeletion() {
        QFETCH(QString, engine);
        Search s(engine);
        QVERIFY(s.started);
        s.open();
        auto& prompter = s.program.prompter;
        // Read-only until the code is given.
        s.menu(st::kDeleteRecord);
        QCOMPARE(prompter.boxTexts(), QStringList{st::kDeleteNeedsEditMode});
        QTest::keyClick(s.window->grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(prompter.boxTexts().size(), 1);

        prompter.clear();
        prompter.queueInput(QStringLiteral("1234"));
        s.menu(st::kEditPage);
        QCOMPARE(prompter.shown().front().title, st::kCodeTitle);
        QCOMPARE(prompter.shown().front().text, st::kCodePrompt);
        QVERIFY(prompter.shown().front().masked);  // the code shows as dots while it is typed
        QCOMPARE(prompter.boxTexts(), QStringList{st::kWrongCode});
        QVERIFY(!s.window->deletionAllowed());

        prompter.clear();
        prompter.queueInput(dabir::test::SiteFolder::kSearchCode);
        s.menu(st::kEditPage);
        QVERIFY(prompter.boxTexts().isEmpty());
        QVERIFY(s.window->deletionAllowed());
        s.window->table()->first();
        prompter.queueButton(Prompter::Button::No);
        s.menu(st::kDeleteRecord);
        QCOMPARE(s.storedCount(), 4);
        // A reflex Enter keeps the letter: No is the question's default.
        prompter.clear();
        s.menu(st::kDeleteRecord);
        QCOMPARE(prompter.shown().value(0).defaultButton, Prompter::Button::No);
        QCOMPARE(s.storedCount(), 4);
        prompter.clear();
        prompter.queueButton(Prompter::Button::Yes);
        s.menu(st::kDeleteRecord);
        // The question names the letter it deletes.
        QCOMPARE(prompter.boxTexts().size(), 1);
        QVERIFY2(prompter.boxTexts().value(0).startsWith(st::kDeleteQuestion +
                                                         QStringLiteral("\nنامه با شماره اندیکاتور 41 سال ")),
                 qPrintable(prompter.boxTexts().value(0)));
        QCOMPARE(s.storedCount(), 3);
        QCOMPARE(s.listed(), (QList<int>{42, 43, 44}));
        // The grid's own delete key asks the platform's question.
        prompter.queueButton(Prompter::Button::Yes);
        QTest::keyClick(s.window->grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s.storedCount(), 2);

        // The state outlives closing and showing again; a wrong code takes it away.
        s.window->closeWindow();
        s.open();
        QVERIFY(s.window->deletionAllowed());
        prompter.queueInput(std::nullopt);
        s.menu(st::kEditPage);
        QVERIFY(!s.window->deletionAllowed());
    }

    // Double-clicking an outgoing letter while the incoming window is open closes that window and shows
    // the outgoing one on the letter.
    void showLetterInItsWindow_data() { dabir::test::addEngineRows(); }
    void showLetterInItsWindow() {
        QFETCH(QString, engine);
        Search s(engine);
        QVERIFY(s.started);
        auto* incoming = s.program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        auto* outgoing = s.program.forms->find<LetterWindow>(QStringLiteral("TForm12"));
        incoming->show();
        QVERIFY(incoming->lettersTable()->isOpen());
        s.open();
        s.window->box(RecordSearchWindow::Name)->setText(QStringLiteral("O'Brien"));
        QTRY_VERIFY(!s.window->filterPending());
        QCOMPARE(s.listed(), QList<int>{42});
        auto* grid = s.window->grid();
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        // A double click is a press and release, then a second press that arrives as the double click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!incoming->isVisible());
        QVERIFY(!incoming->lettersTable()->isOpen());
        QVERIFY(outgoing->isVisible());
        QVERIFY(!s.window->isVisible());
        QCOMPARE(outgoing->lettersTable()->text(QStringLiteral("shomare_andikator")), QStringLiteral("42"));
        QCOMPARE(outgoing->positionText(), dabir::letters::texts::kPosition + QStringLiteral("1 ") +
                                               dabir::letters::texts::kPositionOf + QStringLiteral("2"));
        outgoing->closeWindow();
    }

    // A search matching more letters than the table object reads whole lists the rows it knows at once; the
    // rest are counted and listed when the grid is scrolled to its end.
    void aLargeResultIsCountedAtItsEnd_data() { dabir::test::addEngineRows(); }
    void aLargeResultIsCountedAtItsEnd() {
        // What a grid shows before counting is the rows known when the view was built, as many as the
        // whole-view size; a run that changes that size (every view in the keyed store) shows fewer.
        if (qEnvironmentVariableIsSet("DABIR_WHOLE_VIEW_LIMIT"))
            QSKIP("depends on the program's whole-view size, which this run changes");
        QFETCH(QString, engine);
        Search s(engine);
        QVERIFY(s.started);
        constexpr int kMany = 2600;
        auto c = s.program.site.db().connect();
        const QString series =
            s.program.site.db().backend() == dabir::Backend::PostgreSQL
                ? QStringLiteral("SELECT n FROM generate_series(1, %1) AS n").arg(kMany)
                : QStringLiteral(
                      "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s")
                      .arg(kMany);
        c->execute(QStringLiteral("INSERT INTO name_varede (shomare_andikator, noe_name, shohrat_nam, sal) "
                                  "SELECT 1000 + n, 1, 'زهرا نمونه', '05' FROM (%1) AS letters")
                       .arg(series));
        s.open();
        s.window->box(RecordSearchWindow::Name)->setText(QStringLiteral("زهرا"));
        QTRY_VERIFY(!s.window->filterPending());
        QVERIFY(s.program.prompter.shown().isEmpty());
        auto* grid = s.window->grid();
        const QAbstractItemModel* model = grid->model();
        QVERIFY(model->rowCount() > 0);
        QVERIFY(model->rowCount() < kMany);
        QCOMPARE(s.window->table()->valueAt(0, QStringLiteral("shomare_andikator")).toInt(), 1001);

        QTRY_VERIFY([&] {
            grid->scrollToBottom();  // the rows beyond those known are offered at the end
            return model->rowCount() == kMany;
        }());
        QCOMPARE(s.window->table()->valueAt(kMany - 1, QStringLiteral("shomare_andikator")).toInt(),
                 1000 + kMany);
        QCOMPARE(s.listed().size(), kMany);

        // Narrowed again below the whole-view size, the list is read whole and counted at once.
        s.window->box(RecordSearchWindow::Name)->setText(QStringLiteral("علي"));
        QTRY_VERIFY(!s.window->filterPending());
        QCOMPARE(model->rowCount(), 1);
    }
};

QTEST_MAIN(RecordSearchTest)
#include "tst_recordsearch.moc"
