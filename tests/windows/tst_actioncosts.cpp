// What a clerk's everyday actions cost the server: the statements each sends and, on PostgreSQL, the round
// trips, held to a budget. Over a slow link every round trip is felt, so an action that starts sending more
// fails here by count, on any machine, before anyone waits for it. The register is made larger than the views
// read whole, so that the windows take the path of a large register.

#include "support/RunningProgram.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "data/Connection.h"
#include "data/security/PasswordHash.h"
#include "letters/LetterFormPanels.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchWindow.h"
#include "reference/ListEditor.h"
#include "reference/ReferencePicker.h"
#include "ui/bound/DatasetGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using dabir::Connection;
using dabir::app::LoginWindow;
using dabir::letters::LetterField;
using dabir::letters::LetterWindow;
using dabir::letters::RecordSearchWindow;
using dabir::reference::ListEditor;
using dabir::reference::ReferencePicker;
using dabir::test::RunningProgram;
namespace texts = dabir::letters::texts;

namespace {

// With n % 2 alternating the letter kind in fill, 120 letters give 60 of each kind, and both 60
// and 120 stay above the view limit of 20 set in initTestCase.
constexpr int kLetters = 120;  // incoming and outgoing by turns
// Each list holds the numbers 1 to 60, and only 15 of them contain the digit 1 (1, 10 to 19, 21,
// 31, 41, 51), so typing "1" in a picker must leave fewer than kEntries rows.
constexpr int kEntries = 60;   // in each reference list
// The clerk is written into the users table by fill and is then the name used both to start the
// session and to log in again at the end.
const QString kClerk = QStringLiteral("علی رضایی");
// Stored only as the result of hashPassword, and typed in plain form into the login window's
// password box.
const QString kPassword = QStringLiteral("رمز 1405");

// Limits for one action; the engine row picks which fields apply when the costs are checked.
struct Budget {
    int sqliteStatements;  // SQLite reads a written row again, where PostgreSQL hands it back
    int statements;        // PostgreSQL
    int roundTrips;        // PostgreSQL; SQLite makes none
};

// What the action may cost at most: what it cost when this was written. The first opening of a window in
// a session asks for its tables' columns as well.
const QMap<QString, Budget> kBudgets{
    {QStringLiteral("start until the login window"), {12, 10, 16}},
    {QStringLiteral("open the incoming window"), {9, 9, 9}},
    {QStringLiteral("new letter and save"), {9, 8, 8}},
    {QStringLiteral("one key in the record search"), {5, 5, 5}},
    {QStringLiteral("units picker, open and type"), {5, 5, 5}},
    {QStringLiteral("companies picker, open and type"), {7, 7, 7}},
    {QStringLiteral("one message poll"), {1, 1, 1}},
    {QStringLiteral("open the units list editor"), {3, 3, 3}},
    {QStringLiteral("print a certificate letter"), {4, 4, 4}},
    {QStringLiteral("login until the main window"), {12, 12, 12}},
};

// Counter differences taken around one action, so both fields are zero when the action sends
// nothing.
struct Cost {
    qint64 statements = 0;
    qint64 roundTrips = 0;
};

// Reads the counters summed over all connections before and after the action, so anything sent
// meanwhile, by timers or other windows, counts too; e.g. 40 before and 49 after gives 9.
Cost costOf(const std::function<void()>& action) {
    const qint64 statements = Connection::statementsSentByAll();
    const qint64 trips = Connection::roundTripsByAll();
    action();
    return {Connection::statementsSentByAll() - statements, Connection::roundTripsByAll() - trips};
}

// Builds the same text a letter window shows for its position, e.g. 60 of 60 joins kPosition,
// "60", a space, kPositionOf and "60".
QString positionText(int at, int of) {
    return texts::kPosition + QString::number(at) + QLatin1Char(' ') + texts::kPositionOf +
           QString::number(of);
}

// A register of kLetters letters, the three coded lists of kEntries entries, and the clerk with a password.
void fill(RunningProgram& program) {
    // The same "05" is written below into each letter's sal column.
    program.seedSettings(QStringLiteral("05"), kLetters);
    auto c = program.site.db().connect();
    const QString letter =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .arg(c->q(QStringLiteral("name_varede")), c->q(QStringLiteral("shomare_andikator")),
                 c->q(QStringLiteral("noe_name")), c->q(QStringLiteral("shomare_name")),
                 c->q(QStringLiteral("tarikh_name")), c->q(QStringLiteral("shohrat_nam")),
                 c->q(QStringLiteral("sal")), c->q(QStringLiteral("date_sabt")));
    // For n from 1 to 120, 1 + n % 2 gives 2, 1, 2, 1, and so on, so each noe_name value gets 60
    // letters, matching incomingLetters and the outgoing window's 60 of 60.
    for (int n = 1; n <= kLetters; ++n)
        c->execute(letter, {n, 1 + n % 2, QString::number(n), QStringLiteral("05/09/01"),
                            QStringLiteral("كاظم ") + QString::number(n), QStringLiteral("05"),
                            QStringLiteral("05/09/02")});
    // All three lists get identical entries, rows 1 to 60 whose text ends with the row number.
    for (const char* list : {"list_vahed", "goroh_havale", "vahed_girande"})
        for (int n = 1; n <= kEntries; ++n)
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(c->q(QString::fromLatin1(list)), c->q(QStringLiteral("cod")),
                                c->q(QStringLiteral("onvan"))),
                       {n, QStringLiteral("خدمات ") + QString::number(n)});
    // The four flag columns are written as the text "true", not as a boolean.
    c->execute(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(c->q(QStringLiteral("user_pas")), c->q(QStringLiteral("user name")),
                 c->q(QStringLiteral("password")), c->q(QStringLiteral("insert")),
                 c->q(QStringLiteral("delet")), c->q(QStringLiteral("read")), c->q(QStringLiteral("all"))),
        {kClerk, dabir::security::hashPassword(kPassword), QStringLiteral("true"), QStringLiteral("true"),
         QStringLiteral("true"), QStringLiteral("true")});
}

}  // namespace

class ActionCostsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any engine row, so the limit holds for every row.
    void initTestCase() {
        // Views beyond a handful of rows take the large register's path.
        qputenv("DABIR_WHOLE_VIEW_LIMIT", "20");
        dabir::app::configureApplication(*qApp);
    }

    // One row per engine; withinBudget runs once for each with a freshly filled register.
    void withinBudget_data() { dabir::test::addEngineRows(); }
    void withinBudget() {
        QFETCH(QString, engine);
        RunningProgram program(engine);
        fill(program);
        QMap<QString, Cost> costs;
        // The start is measured only up to the login window, and the login with start(kClerk) that
        // follows is left out of every budget.
        costs.insert(QStringLiteral("start until the login window"), costOf([&] {
                         program.buildRegistry(dabir::windows::makeWindow);
                         QVERIFY(program.reachLogin());
                     }));
        QVERIFY(program.start(kClerk));

        auto* incoming = program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        QVERIFY(incoming);
        const int incomingLetters = kLetters / 2;
        costs.insert(QStringLiteral("open the incoming window"), costOf([&] {
                         incoming->show();
                         QTRY_COMPARE(incoming->positionText(),
                                      positionText(incomingLetters, incomingLetters));
                     }));
        // The save must leave the window at 61 of 61, proving one letter was written; the mode
        // check after it confirms the window returned to browsing.
        costs.insert(QStringLiteral("new letter and save"), costOf([&] {
                         incoming->button(texts::kNewLetter)->click();
                         QLineEdit* number = incoming->lineField(LetterField::Number);
                         number->setFocus();
                         RunningProgram::typeText(number, QStringLiteral("12"));
                         incoming->button(texts::kSave)->click();
                         QTRY_COMPARE(incoming->positionText(),
                                      positionText(incomingLetters + 1, incomingLetters + 1));
                     }));
        QCOMPARE(incoming->mode(), LetterWindow::Mode::Browse);
        incoming->closeWindow();

        auto* search = program.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
        search->show();
        // Waits until the first load and any deferred filter have finished, so only the
        // keystroke's own work is counted.
        QTRY_VERIFY(search->table()->isOpen() && !search->filterPending());
        costs.insert(QStringLiteral("one key in the record search"), costOf([&] {
                         // Every seeded shohrat_nam starts with the typed character, so the filter
                         // must keep at least one row; the filter is deferred, hence the wait for
                         // filterPending to clear.
                         RunningProgram::typeText(search->box(RecordSearchWindow::Name), QStringLiteral("ك"));
                         QTRY_VERIFY(!search->filterPending());
                         QVERIFY(search->table()->recordCount() > 0);
                     }));
        search->closeWindow();

        // Both pickers are measured the same way, each cost covering the show, the first load and
        // one typed digit.
        for (const auto& [name, picker] :
             {std::pair{QStringLiteral("units picker, open and type"), "TForm26"},
              std::pair{QStringLiteral("companies picker, open and type"), "TForm13"}}) {
            auto* p = program.forms->find<ReferencePicker>(QString::fromLatin1(picker));
            QVERIFY(p && p->nameSearchBox());
            costs.insert(name, costOf([&] {
                             p->show();
                             QTRY_VERIFY(p->listTable()->isOpen());
                             RunningProgram::typeText(p->nameSearchBox(), QStringLiteral("1"));
                             QVERIFY(p->listTable()->recordCount() < kEntries);
                         }));
            // Cancelling closes each picker before the next is measured, so one picker's work
            // cannot fall into the other's span.
            p->cancelButton()->click();
        }

        // Emitting the signal directly runs exactly one poll, rather than waiting for a timer that
        // might fire more often or not at all.
        costs.insert(QStringLiteral("one message poll"),
                     costOf([&] { emit program.forms->mainWindow()->messagePollDue(); }));

        auto* editor = program.forms->find<ListEditor>(QStringLiteral("Tform2"));
        QVERIFY(editor);
        costs.insert(QStringLiteral("open the units list editor"), costOf([&] {
                         editor->show();
                         QTRY_VERIFY(editor->listTable()->isOpen());
                     }));
        editor->close();

        auto* outgoing = program.forms->find<LetterWindow>(QStringLiteral("TForm12"));
        outgoing->show();
        QTRY_COMPARE(outgoing->positionText(), positionText(kLetters / 2, kLetters / 2));
        // The panel is shown before measuring, so only the accept that prints is counted; exactly
        // one printed document must result.
        outgoing->formPanels()->showPanel(0);
        costs.insert(QStringLiteral("print a certificate letter"),
                     costOf([&] { outgoing->formPanels()->accept(0); }));
        QCOMPARE(program.printed.documents.size(), 1);
        outgoing->closeWindow();

        // The login window is reopened on the running session; waiting for the Waiting state and
        // the recognised colour keeps the work done before the colour change outside the measured
        // span.
        LoginWindow* login = program.forms->loginWindow();
        login->show();
        QTRY_VERIFY(login->state() == LoginWindow::State::Waiting);
        login->userNameBox()->setText(kClerk);
        login->passwordBox()->setText(kPassword);
        QTRY_COMPARE(login->passwordBox()->palette().color(QPalette::Text), LoginWindow::kRecognisedColour);
        costs.insert(QStringLiteral("login until the main window"), costOf([&] {
                         QTest::keyClick(login->passwordBox(), Qt::Key_Return);
                         QTRY_VERIFY(program.forms->mainWindow()->isVisible());
                     }));
        // Stops every timer under the main window, so none sends anything while the results are
        // checked and the program is torn down.
        for (QTimer* timer : program.forms->mainWindow()->findChildren<QTimer*>()) timer->stop();

        // No message box may have appeared anywhere in the run, since an action that failed with a
        // box could still look cheap.
        QCOMPARE(program.prompter.boxTexts(), QStringList());
        // Any engine other than sqlite is held to the PostgreSQL figures.
        const bool network = engine != QLatin1String("sqlite");
        QStringList over;
        // Walking the budgets rather than the costs makes an action that is budgeted but never
        // measured fail, while a measured action without a budget is not checked.
        for (auto it = kBudgets.cbegin(); it != kBudgets.cend(); ++it) {
            QVERIFY2(costs.contains(it.key()), qPrintable(it.key()));
            const Cost cost = costs.value(it.key());
            qInfo("%s: %lld statements, %lld round trips", qPrintable(it.key()), cost.statements,
                  cost.roundTrips);
            const int statements = network ? it->statements : it->sqliteStatements;
            // SQLite's round-trip limit is zero, so any round trip it reports counts as over
            // budget.
            const int roundTrips = network ? it->roundTrips : 0;
            // E.g. "new letter and save" on PostgreSQL costing 9 statements against a budget of 8
            // is listed here, even if its round trips are within budget.
            if (cost.statements > statements || cost.roundTrips > roundTrips)
                over << QStringLiteral("%1: %2 statements, %3 round trips (budget %4, %5)")
                            .arg(it.key())
                            .arg(cost.statements)
                            .arg(cost.roundTrips)
                            .arg(statements)
                            .arg(roundTrips);
        }
        // Every overrun is reported together in one failure message, joined by semicolons.
        QVERIFY2(over.isEmpty(), qPrintable(over.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ActionCostsTest)
#include "tst_actioncosts.moc"
