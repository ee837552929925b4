// Every refund and treasury window is reached from the main window's action list, or from the petty-cash
// window's print menu; the petty-cash table follows the insert gate of the user who opens it.
#include "support/RunningProgram.h"

#include "finance/FinanceTexts.h"
#include "finance/PettyCashWindow.h"

#include <QAction>
#include <QMenu>

using dabir::Dataset;
using dabir::finance::PettyCashWindow;
using dabir::test::RunningProgram;

class ReachabilityTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every row, so each RunningProgram below starts in an application set up the
    // same way.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Each engine gets two rows: the user's insert column is written as the text "true" or
    // "false", so every action is checked under both rights.
    void actionList_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("insertRight");
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" may add")))
                << engine << QStringLiteral("true");
            QTest::newRow(qPrintable(engine + QStringLiteral(" may not add")))
                << engine << QStringLiteral("false");
        }
    }
    void actionList() {
        QFETCH(QString, engine);
        QFETCH(QString, insertRight);
        RunningProgram program(engine);
        program.seedSettings();
        QVERIFY(program.start());
        // The current user's row is edited and posted before any action fires, so every window
        // opened below sees the chosen insert right; a missing or closed table stops the row at
        // the QVERIFY.
        Dataset* user = program.forms->mainWindow()->currentUserTable();
        QVERIFY(user && user->isOpen());
        user->edit();
        user->setValue(QStringLiteral("insert"), insertRight);
        user->post();

        // Each entry pairs an action's object name on the main window with the one string
        // program.opened must hold after it fires: the form name, then whether it opened modal or
        // modeless.
        const struct {
            const char* action;
            const char* window;
        } targets[] = {{"v_sabt_asnad", "TForm30 modal"}, {"r1", "TForm28 modal"},
                       {"r2", "TForm27 modal"},           {"r6", "TForm29 modal"},
                       {"r8", "TForm29 modal"},           {"v_daryaft", "TForm4 modeless"}};
        for (const auto& t : targets) {
            auto* action = program.forms->mainWindow()->findChild<QAction*>(QString::fromLatin1(t.action));
            QVERIFY2(action && action->isEnabled(), t.action);
            // Clearing before each trigger makes the comparison prove that this action alone
            // opened exactly one window.
            program.opened.clear();
            action->trigger();
            QCOMPARE(program.opened, QStringList{QString::fromLatin1(t.window)});
        }
        // TForm30 was opened by v_sabt_asnad above; its rows table must be read-only exactly when
        // the row's insert right is "false".
        auto* pettyCash = program.forms->find<PettyCashWindow>(QStringLiteral("TForm30"));
        QCOMPARE(pettyCash->rowsTable()->readOnly(), insertRight == QLatin1String("false"));
        // None of the six triggers may have raised a message box.
        QCOMPARE(program.prompter.boxTexts(), QStringList());
    }

    // The print menu's last two items show the remittance and the township petty-cash list modally.
    void printMenuOpensTheTwoWindows_data() { dabir::test::addEngineRows(); }
    void printMenuOpensTheTwoWindows() {
        QFETCH(QString, engine);
        RunningProgram program(engine);
        program.seedSettings();
        QVERIFY(program.start());
        auto* pettyCash = program.forms->find<PettyCashWindow>(QStringLiteral("TForm30"));
        pettyCash->show();
        // Waits until the petty-cash window is active, so its print menu's actions act on a shown
        // window.
        QVERIFY(QTest::qWaitForWindowActive(pettyCash));
        const QList<QAction*> items = pettyCash->printMenu()->actions();
        // Exactly four items are expected; only items 2 and 3 are exercised, mapped to TForm31 and
        // TForm32 by i.
        QCOMPARE(items.size(), 4);
        const QString names[] = {QStringLiteral("TForm31"), QStringLiteral("TForm32")};
        for (int i = 0; i < 2; ++i) {
            QWidget* shown = program.forms->window(names[i]);
            bool wasVisible = false;
            // whileModal triggers the item and runs the second lambda while the dialog is modal;
            // reject is queued rather than called so the dialog closes after the check returns and
            // the modal loop can end.
            RunningProgram::whileModal(
                shown, [&] { items[2 + i]->trigger(); },
                [&] {
                    wasVisible = shown->isVisible();
                    QMetaObject::invokeMethod(shown, "reject", Qt::QueuedConnection);
                });
            QVERIFY(wasVisible);
            // The dialog must be hidden once whileModal returns, proving reject ended the modal
            // run.
            QVERIFY(!shown->isVisible());
        }
        QCOMPARE(program.prompter.boxTexts(), QStringList());
        pettyCash->exitWindow();
    }
};

QTEST_MAIN(ReachabilityTest)
#include "tst_reachability.moc"
