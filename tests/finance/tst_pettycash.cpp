// The petty-cash register driven as a clerk drives it: rows typed field by field with Enter, the last Enter
// stamping and saving the row and moving on; deleting from the grid's keys; the two reports printed for a
// range of dates.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "app/main/InsertGate.h"
#include "finance/FinanceTexts.h"
#include "finance/PettyCashWindow.h"
#include "reference/ListEditor.h"
#include "ui/bound/DatasetGrid.h"

#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using dabir::Dataset;
using dabir::finance::PettyCashWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace texts = dabir::finance::texts;

namespace {

struct Deposit {
    QString list;
    QString date;
    QString township;
    qint64 deposit = 0;
    qint64 settlement = 0;
};

struct PettyCash {
    explicit PettyCash(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 0);
        auto c = program.site.db().connect();
        c->execute(QStringLiteral("UPDATE %1 SET %2 = ?")
                       .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("date"))),
                   {QStringLiteral("05/09/21")});
    }

    void insert(const QList<Deposit>& rows) {
        auto c = program.site.db().connect();
        for (const Deposit& d : rows)
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                           .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                                c->q(QStringLiteral("tarikh")), c->q(QStringLiteral("nam_shahrestan")),
                                c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("tasvie_tankha"))),
                       {d.list.toDouble(), d.date, d.township, d.deposit, d.settlement});
    }

    // Starts the program and shows the window as the main window's action does.
    PettyCashWindow* open() {
        if (!program.start())
            return nullptr;
        window = program.forms->find<PettyCashWindow>(QStringLiteral("TForm30"));
        window->show();
        if (!QTest::qWaitForWindowActive(window) || !window->rowsTable()->isOpen())
            return nullptr;
        window->grid()->setFocus();
        return window;
    }

    int rowCount() {
        return int(StoredRows(program.site.db().connect(), QStringLiteral("tankha_varizi")).count());
    }

    // The stored stamp of the row with `id`: user, date, time of day.
    QStringList stampOf(qint64 id) {
        const QList<QVariantList> rows =
            StoredRows(program.site.db().connect(), QStringLiteral("tankha_varizi"))
                .where({{QStringLiteral("ID"), id}})
                .rows(
                    {QStringLiteral("user_sabt"), QStringLiteral("date_sabt"), QStringLiteral("time_sabt")});
        if (rows.isEmpty())
            return {};
        const QVariantList& row = rows.first();
        return {row[0].toString(), row[1].toString().trimmed(),
                row[2].toDateTime().time().toString(QStringLiteral("HH:mm:ss"))};
    }

    // Enter in the grid as many times as given; the companies list that the second Enter opens is closed
    // again at once, and counted.
    void pressEnter(int times) {
        QWidget* companies = program.forms->window(QStringLiteral("Tform3"));
        for (int i = 0; i < times; ++i) {
            if (window->menuInForce() == 2) {
                RunningProgram::whileModal(
                    companies, [&] { QTest::keyClick(window->grid(), Qt::Key_Return); },
                    [&] {
                        ++companiesShown;
                        QMetaObject::invokeMethod(companies, "close", Qt::QueuedConnection);
                    });
                QVERIFY(QTest::qWaitForWindowActive(window));
                QVERIFY(QTest::qWaitFor([this] { return window->grid()->hasFocus(); }));
            } else {
                QTest::keyClick(window->grid(), Qt::Key_Return);
            }
        }
    }

    QStringList printedTownships() const {
        QStringList found;
        for (const auto& page : program.printed.last().pages)
            for (const QString& t : page.texts())
                if (t.startsWith(QStringLiteral("شهر ")))
                    found << t;
        return found;
    }

    RunningProgram program;
    PettyCashWindow* window = nullptr;
    int companiesShown = 0;
};

const QList<Deposit> kFive = {
    {QStringLiteral("12"), QStringLiteral("05/07/01"), QStringLiteral("شهر الف"), 1000, 0},
    {QStringLiteral("12"), QStringLiteral("05/07/02"), QStringLiteral("شهر ب"), 2000, 0},
    {QStringLiteral("12"), QStringLiteral("05/07/03"), QStringLiteral("شهر الف"), 3000, 500},
    {QStringLiteral("13"), QStringLiteral("05/07/04"), QStringLiteral("شهر ج"), 4000, 0},
    {QStringLiteral("13"), QStringLiteral("05/07/05"), QStringLiteral("شهر ب"), 5000, 1000},
};

}  // namespace

class PettyCashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Six Enters walk a row: date, township (opening the companies list), cheque, deposit, settlement, and
    // the last one stamps and saves. On the last of five rows the cursor then stands on a new sixth row,
    // which leaving the window does not store; in the middle it stands on the following row as re-read.
    void completingARow_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("row");  // 1-based row completed
        QTest::addColumn<bool>("freshRowAfter");
        QTest::addColumn<qint64>("cursorId");  // the row the cursor stands on after, 0 for a fresh one
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" last"))) << engine << 5 << true << qint64(0);
            QTest::newRow(qPrintable(engine + QStringLiteral(" middle")))
                << engine << 3 << false << qint64(4);
        }
    }
    void completingARow() {
        QFETCH(QString, engine);
        QFETCH(int, row);
        QFETCH(bool, freshRowAfter);
        QFETCH(qint64, cursorId);
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        QCOMPARE(w->rowsTable()->recordCount(), 5);
        w->rowsTable()->setRecNo(row);
        const qint64 completed = w->rowsTable()->value(QStringLiteral("ID")).toLongLong();

        p.pressEnter(1);
        QCOMPARE(w->grid()->currentIndex().column(), int(PettyCashWindow::Date));
        p.pressEnter(1);
        QCOMPARE(p.companiesShown, 1);
        QCOMPARE(w->grid()->currentIndex().column(), int(PettyCashWindow::Township));
        QCOMPARE(w->rowsTable()->state(), Dataset::State::Edit);
        w->rowsTable()->setValue(QStringLiteral("shomare_chek"), QStringLiteral("7788"));
        p.pressEnter(3);
        QCOMPARE(w->grid()->currentIndex().column(), int(PettyCashWindow::Settlement));
        QCOMPARE(w->menuInForce(), 6);
        p.pressEnter(1);

        QCOMPARE(p.program.prompter.boxTexts(), QStringList());
        QCOMPARE(w->menuInForce(), 1);
        QCOMPARE(w->grid()->currentIndex().column(), int(PettyCashWindow::ListCode));
        QCOMPARE(p.stampOf(completed), (QStringList{QStringLiteral("کاربر نمونه"), QStringLiteral("05/09/21"),
                                                    QStringLiteral("10:30:00")}));
        QCOMPARE(p.rowCount(), 5);
        if (freshRowAfter) {
            QCOMPARE(w->rowsTable()->state(), Dataset::State::Insert);
            QVERIFY(w->rowsTable()->isNull(QStringLiteral("tarikh")));
        } else {
            QCOMPARE(w->rowsTable()->state(), Dataset::State::Browse);
            QCOMPARE(w->rowsTable()->value(QStringLiteral("ID")).toLongLong(), cursorId);
            QCOMPARE(w->rowsTable()->text(QStringLiteral("tarikh")), kFive[row].date);
        }
        QTest::keyClick(w->grid(), Qt::Key_Escape);  // menu 1: Esc leaves the window
        QVERIFY(!w->isVisible());
        QCOMPARE(p.rowCount(), 5);
    }

    // A row typed into the fresh row after the last is stored with its values; completing it again later
    // writes a new stamp.
    void newRowsAndRestamping_data() { dabir::test::addEngineRows(); }
    void newRowsAndRestamping() {
        QFETCH(QString, engine);
        PettyCash p(engine);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        QVERIFY(w->rowsTable()->isEmpty());
        p.pressEnter(2);  // the empty table gets its first row
        QCOMPARE(w->rowsTable()->state(), Dataset::State::Insert);
        w->rowsTable()->setValue(QStringLiteral("sh_fehrest"), 12.5);
        w->rowsTable()->setValue(QStringLiteral("tarikh"), QStringLiteral("05/08/01"));
        w->rowsTable()->setValue(QStringLiteral("nam_shahrestan"), QStringLiteral("شهر الف"));
        w->rowsTable()->setValue(QStringLiteral("tankha_varizi"), 3000000);
        p.pressEnter(4);
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(w->rowsTable()->state(), Dataset::State::Insert);  // the fresh row for the next entry
        const QStringList first = p.stampOf(1);
        QCOMPARE(first.value(2), QStringLiteral("10:30:00"));

        w->rowsTable()->cancel();
        w->rowsTable()->first();
        p.program.clock.advance(95000);
        p.pressEnter(6);
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(p.stampOf(1).value(2), QStringLiteral("10:31:35"));
        QCOMPARE(p.companiesShown, 2);  // every second Enter opens the list again
        w->exitWindow();
    }

    // The township cell's button puts the row into edit and opens the companies and persons list; nothing
    // comes back from it and the menu in force stays as it was.
    void townshipCellButton_data() { dabir::test::addEngineRows(); }
    void townshipCellButton() {
        QFETCH(QString, engine);
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        w->rowsTable()->setRecNo(2);
        const QModelIndex cell = w->grid()->model()->index(1, PettyCashWindow::Township);
        w->grid()->setCurrentIndex(cell);
        w->grid()->edit(cell);
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr;
        }));
        auto* button = editor->findChild<QAction*>(QStringLiteral("EllipsisButton"));
        QVERIFY(button);
        QWidget* companies = p.program.forms->window(QStringLiteral("Tform3"));
        bool shown = false;
        RunningProgram::whileModal(
            companies, [&] { button->trigger(); },
            [&] {
                shown = companies->isVisible();
                QMetaObject::invokeMethod(companies, "close", Qt::QueuedConnection);
            });
        QVERIFY(shown);
        QCOMPARE(w->rowsTable()->state(), Dataset::State::Edit);
        QCOMPARE(w->rowsTable()->text(QStringLiteral("nam_shahrestan")), kFive[1].township);
        QCOMPARE(w->menuInForce(), 1);
        QCOMPARE(p.program.prompter.boxTexts(), QStringList());
        w->exitWindow();
        QCOMPARE(p.rowCount(), 5);
    }

    // F7 deletes after the question, and only while the first two menus are in force; in the other menus F7
    // and Esc do nothing.
    void keysOfTheMenus_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("enters");  // how many Enters before F7
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("rowsAfter");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, int enters, bool answer, int after) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << enters << answer << after;
            };
            row("menu 1 yes", 0, true, 4);
            row("menu 1 no", 0, false, 5);
            row("menu 2 yes", 1, true, 4);
            row("menu 3", 2, true, 5);
            row("menu 6", 5, true, 5);
        }
    }
    void keysOfTheMenus() {
        QFETCH(QString, engine);
        QFETCH(int, enters);
        QFETCH(bool, answer);
        QFETCH(int, rowsAfter);
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        p.pressEnter(enters);
        p.program.prompter.queueButton(answer ? dabir::platform::Prompter::Button::Yes
                                              : dabir::platform::Prompter::Button::No);
        QTest::keyClick(w->grid(), Qt::Key_F7);
        QCOMPARE(p.rowCount(), rowsAfter);
        QCOMPARE(p.program.prompter.boxTexts(),
                 enters <= 1 ? QStringList{texts::kDeleteQuestion} : QStringList());
        if (enters >= 2) {
            QTest::keyClick(w->grid(), Qt::Key_Escape);
            QVERIFY(w->isVisible());
        }
        w->exitWindow();
    }

    // The date panel selects the rows whose date text lies between the two typed dates; the totals leave the
    // grid in identity order, the list leaves the order as it was. The dates are typed as in a letter's date
    // box (Persian digits, a four-digit year) and checked before anything is selected: a bound in another
    // form would compare as text and select other rows, so it is refused with a message, as is a date outside
    // the calendar. An apostrophe cannot be typed into a date.
    void printingForADateRange_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("choice");  // 1 list, 2 totals
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("townships");  // as printed
        QTest::addColumn<QStringList>("messages");   // refused when not empty
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, int choice, const char* from, const char* to, QStringList towns,
                           QStringList messages = {}) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << choice << QString::fromUtf8(from) << QString::fromUtf8(to) << towns
                    << messages;
            };
            const QString a = QStringLiteral("شهر الف"), b = QStringLiteral("شهر ب"),
                          c = QStringLiteral("شهر ج");
            const QStringList form{texts::kDateFormText};
            row("list of all", 1, "05/01/01", "05/12/29", {a, b, a, c, b});
            row("list of three days", 1, "05/07/02", "05/07/04", {b, a, c});
            row("Persian digits", 1, "۰۵/۰۷/۰۲", "٠٥/٠٧/٠٤", {b, a, c});
            row("four-digit year", 1, "1405/07/02", "05/07/04", {b, a, c});
            row("without leading zeros", 1, "05/7/1", "05/12/29", {}, form);
            row("six digits", 1, "050701", "05/12/29", {}, form);
            row("day the month has not", 1, "05/07/01", "05/07/31", {},
                {QStringLiteral("روز 31 با اين ماه مطابقت نميكند")});
            row("totals per township", 2, "05/01/01", "05/12/29", {a, b, c});
            row("apostrophe", 1, "05/01/01' or tarikh > '", "05/12/29", {a, b, a, c, b});
        }
    }
    void printingForADateRange() {
        QFETCH(QString, engine);
        QFETCH(int, choice);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, townships);
        QFETCH(QStringList, messages);
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        const QList<QAction*> items = w->printMenu()->actions();
        QCOMPARE(items.size(), 4);
        items[choice - 1]->trigger();
        QVERIFY(w->datePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->fromDateBox());
        RunningProgram::typeText(w->fromDateBox(), from);
        QTest::keyClick(w->fromDateBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->toDateBox());
        RunningProgram::typeText(w->toDateBox(), to);
        QTest::keyClick(w->toDateBox(), Qt::Key_Return);

        const bool refused = !messages.isEmpty();
        QCOMPARE(p.program.printed.documents.size(), refused ? 0 : 1);
        if (refused) {
            QCOMPARE(p.program.prompter.boxTexts(), messages);
            QCOMPARE(w->rowsTable()->recordCount(), 5);
        } else {
            QCOMPARE(p.program.prompter.boxTexts(), QStringList());
            QCOMPARE(p.printedTownships(), townships);
            QCOMPARE(w->rowsTable()->recordCount(), choice == 1 ? townships.size() : 5);
            QCOMPARE(w->rowsTable()->sort(), choice == 2 ? QStringLiteral("id") : QString());
        }
        QVERIFY(w->datePanel()->isVisible());
        w->dateCancelButton()->click();
        QVERIFY(!w->datePanel()->isVisible());
        QCOMPARE(w->reportChoice(), PettyCashWindow::Report::None);
        w->exitWindow();
        // The next showing lists every row again.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->rowsTable()->recordCount(), 5);
        w->exitWindow();
    }

    // The fresh row that completing the last row leaves is never stored, whatever leaves it: printing, the
    // prior button, a click on another row, the first and last buttons, Enter through it, leaving the window.
    void freshRowIsNeverStored_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        for (const QString& engine : dabir::test::engines())
            for (const char* action : {"print", "prior", "click", "first", "last", "enter through", "exit"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(action)))
                    << engine << QString::fromLatin1(action);
    }
    void freshRowIsNeverStored() {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        w->rowsTable()->setRecNo(5);
        p.pressEnter(6);
        QCOMPARE(w->rowsTable()->state(), Dataset::State::Insert);
        QCOMPARE(p.rowCount(), 5);

        if (action == QLatin1String("print")) {
            w->printMenu()->actions().constFirst()->trigger();
            RunningProgram::typeText(w->fromDateBox(), QStringLiteral("05/01/01"));
            RunningProgram::typeText(w->toDateBox(), QStringLiteral("05/12/29"));
            w->dateAcceptButton()->click();
            QCOMPARE(p.program.printed.documents.size(), 1);
        } else if (action == QLatin1String("prior")) {
            w->button(texts::kPrior)->click();
        } else if (action == QLatin1String("click")) {
            const QRect cell = w->grid()->visualRect(w->grid()->model()->index(1, PettyCashWindow::Cheque));
            QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(w->rowsTable()->recNo(), 2);
        } else if (action == QLatin1String("first")) {
            w->button(texts::kFirst)->click();
        } else if (action == QLatin1String("last")) {
            w->button(texts::kLast)->click();
        } else if (action == QLatin1String("enter through")) {
            p.pressEnter(6);
            QCOMPARE(w->rowsTable()->state(), Dataset::State::Insert);
        } else {
            QTest::keyClick(w->grid(), Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        }
        QCOMPARE(p.program.prompter.boxTexts(), QStringList());
        QCOMPARE(p.rowCount(), 5);
        if (w->isVisible())
            w->exitWindow();
        QCOMPARE(p.rowCount(), 5);
    }

    // An amount written into a row and not stored yet is asked about before Esc leaves the window, and before
    // the first and last buttons leave the row: save stores it and goes on, discard drops it and goes on,
    // stay keeps it where it is. The amount may be in the row already or still in the cell's editor, typed
    // with Persian digits (Esc inside an open editor takes back that cell's typing, as in every grid).
    void typedAmountIsAskedAbout_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("where");    // "row" or "editor"
        QTest::addColumn<QString>("leaving");  // "Esc" or "first"
        QTest::addColumn<int>("answer");
        using Button = dabir::platform::Prompter::Button;
        for (const QString& engine : dabir::test::engines())
            for (const char* where : {"row", "editor"})
                for (const char* leaving : {"Esc", "first"})
                    for (auto [name, answer] :
                         {std::pair{"save", Button::Save}, std::pair{"discard", Button::Discard},
                          std::pair{"stay", Button::Stay}})
                        // Esc inside an open cell editor takes back that cell's typing, as in every grid.
                        if (QLatin1String(where) != QLatin1String("editor") ||
                            QLatin1String(leaving) != QLatin1String("Esc"))
                            QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                         .arg(engine, QLatin1String(where),
                                                              QLatin1String(leaving), QLatin1String(name))))
                                << engine << QString::fromLatin1(where) << QString::fromLatin1(leaving)
                                << int(answer);
    }
    void typedAmountIsAskedAbout() {
        QFETCH(QString, engine);
        QFETCH(QString, where);
        QFETCH(QString, leaving);
        QFETCH(int, answer);
        using Button = dabir::platform::Prompter::Button;
        PettyCash p(engine);
        p.insert(kFive);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        w->rowsTable()->setRecNo(2);
        const QModelIndex cell = w->grid()->model()->index(1, PettyCashWindow::Deposit);
        w->grid()->setCurrentIndex(cell);
        if (where == QLatin1String("row")) {
            w->rowsTable()->edit();
            w->rowsTable()->setValue(QStringLiteral("tankha_varizi"), 7777);
        } else {
            w->grid()->edit(cell);
            QVERIFY(QTest::qWaitFor(
                [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor->selectAll();
            RunningProgram::typeText(editor, QStringLiteral("۷۷۷۷"));
            QCOMPARE(editor->text(), QStringLiteral("7777"));
        }
        p.program.prompter.queueButton(Button(answer));
        if (leaving == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            w->button(texts::kFirst)->click();
        QCOMPARE(p.program.prompter.boxTexts(), QStringList{texts::kUnsavedRowQuestion});

        auto stored = [&] {
            return StoredRows(p.program.site.db().connect(), QStringLiteral("tankha_varizi"))
                .where({{QStringLiteral("ID"), 2}})
                .value(QStringLiteral("tankha_varizi"))
                .value_or(-1)
                .toLongLong();
        };
        const bool leaves = Button(answer) != Button::Stay;
        QCOMPARE(stored(), Button(answer) == Button::Save ? 7777 : 2000);
        if (leaving == QLatin1String("Esc"))
            QCOMPARE(w->isVisible(), !leaves);
        else if (leaves)
            QCOMPARE(w->rowsTable()->recNo(), 1);
        if (!leaves) {
            QVERIFY(w->hasUnsavedWork());
            QCOMPARE(w->rowsTable()->recNo(), 2);
            p.program.prompter.queueButton(Button::Discard);
        }
        if (w->isVisible())
            w->exitWindow();
        QVERIFY(!w->isVisible());
    }

    // Enter on the date cell and the township cell's button open the companies and persons list to choose
    // the township from: the chosen entry's title is written into the row's township and stored with it;
    // leaving the list without a choice keeps the name typed.
    void townshipIsChosenFromTheCompanies_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("choose");
        for (const QString& engine : dabir::test::engines())
            for (bool byButton : {false, true})
                for (bool choose : {true, false})
                    QTest::newRow(qPrintable(engine + (byButton ? " button" : " Enter") +
                                             (choose ? " chosen" : " left")))
                        << engine << byButton << choose;
    }
    void townshipIsChosenFromTheCompanies() {
        QFETCH(QString, engine);
        QFETCH(bool, byButton);
        QFETCH(bool, choose);
        PettyCash p(engine);
        p.insert(kFive);
        {
            auto c = p.program.site.db().connect();
            int code = 1;
            for (const QString& title :
                 {QStringLiteral("کازرون"), QStringLiteral("فسا"), QStringLiteral("جهرم")})
                c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                               .arg(c->q(QStringLiteral("vahed_girande")), c->q(QStringLiteral("cod")),
                                    c->q(QStringLiteral("onvan"))),
                           {code++, title});
        }
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        w->rowsTable()->setRecNo(2);
        auto* companies =
            qobject_cast<dabir::reference::ListEditor*>(p.program.forms->window(QStringLiteral("Tform3")));
        QVERIFY(companies);
        bool choosing = false;
        auto during = [&] {
            choosing = companies->isChoosing() && companies->chooseButton()->isVisible();
            if (choose) {
                QVERIFY(
                    companies->listTable()->locate(QStringLiteral("onvan"), QVariant(QStringLiteral("فسا"))));
                QTest::mouseClick(companies->chooseButton(), Qt::LeftButton);
            } else {
                companies->findChild<QPushButton*>(QStringLiteral("ExitButton"))->click();
            }
        };
        if (byButton) {
            const QModelIndex cell = w->grid()->model()->index(1, PettyCashWindow::Township);
            w->grid()->setCurrentIndex(cell);
            w->grid()->edit(cell);
            QVERIFY(QTest::qWaitFor(
                [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
            auto* button = QApplication::focusWidget()->findChild<QAction*>(QStringLiteral("EllipsisButton"));
            QVERIFY(button);
            RunningProgram::whileModal(
                companies, [&] { button->trigger(); }, during);
        } else {
            p.pressEnter(1);
            RunningProgram::whileModal(
                companies, [&] { QTest::keyClick(w->grid(), Qt::Key_Return); }, during);
        }
        QVERIFY(QTest::qWaitFor([&] { return !companies->isVisible(); }));
        QVERIFY(choosing);
        QVERIFY(!companies->isChoosing());
        QCOMPARE(p.program.prompter.boxTexts(), QStringList());
        const QString expected = choose ? QStringLiteral("فسا") : kFive[1].township;
        QCOMPARE(w->rowsTable()->text(QStringLiteral("nam_shahrestan")), expected);
        w->button(texts::kPrior)->click();  // leaving the row stores it
        QCOMPARE(StoredRows(p.program.site.db().connect(), QStringLiteral("tankha_varizi"))
                     .where({{QStringLiteral("ID"), 2}})
                     .text(QStringLiteral("nam_shahrestan")),
                 expected);
        w->exitWindow();
    }

    // The per-township totals list the townships in Persian alphabetical order, not by character code.
    void totalsInPersianOrder_data() { dabir::test::addEngineRows(); }
    void totalsInPersianOrder() {
        QFETCH(QString, engine);
        PettyCash p(engine);
        const QStringList sorted = {QStringLiteral("شهر آباده"),    QStringLiteral("شهر بوانات"),
                                    QStringLiteral("شهر پاسارگاد"), QStringLiteral("شهر جهرم"),
                                    QStringLiteral("شهر خرامه"),    QStringLiteral("شهر فسا"),
                                    QStringLiteral("شهر کازرون"),   QStringLiteral("شهر گراش"),
                                    QStringLiteral("شهر لار"),      QStringLiteral("شهر مرودشت")};
        QList<Deposit> rows;
        for (int i = sorted.size() - 1; i >= 0; --i)
            rows << Deposit{QStringLiteral("12"), QStringLiteral("05/07/01"), sorted[(i * 7) % sorted.size()],
                            1000 + i, 0};
        p.insert(rows);
        PettyCashWindow* w = p.open();
        QVERIFY(w);
        w->printMenu()->actions().at(1)->trigger();
        RunningProgram::typeText(w->fromDateBox(), QStringLiteral("05/01/01"));
        RunningProgram::typeText(w->toDateBox(), QStringLiteral("05/12/29"));
        w->dateAcceptButton()->click();
        QCOMPARE(p.program.prompter.boxTexts(), QStringList());
        QCOMPARE(p.printedTownships(), sorted);
        w->exitWindow();
    }

    // A user without the right to add gets the table read-only: completing a row shows the data layer's
    // refusal and stores nothing; browsing and printing still work.
    void readOnlyTable_data() { dabir::test::addEngineRows(); }
    void readOnlyTable() {
        QFETCH(QString, engine);
        PettyCash p(engine);
        p.insert(kFive);
        QVERIFY(p.program.start());
        p.window = p.program.forms->find<PettyCashWindow>(QStringLiteral("TForm30"));
        dabir::app::applyInsertGate(*p.window->rowsTable(), QStringLiteral("false"), false, false);
        p.window->show();
        QVERIFY(QTest::qWaitForWindowActive(p.window));
        p.window->grid()->setFocus();
        p.pressEnter(2);
        QCOMPARE(p.program.prompter.boxTexts().size(), 1);
        QCOMPARE(p.companiesShown, 0);
        QCOMPARE(p.rowCount(), 5);
        p.window->rowsTable()->last();
        QCOMPARE(p.window->rowsTable()->recNo(), 5);
        p.window->exitWindow();
    }
};

QTEST_MAIN(PettyCashTest)
#include "tst_pettycash.moc"
