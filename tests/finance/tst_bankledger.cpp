// The bank ledger window run as the treasury clerk runs it: an account and a period give the totals before
// the period in the settings row and the period's rows in the chosen order; a missing field or a date the
// date check refuses stops the run before anything is stored or printed; a typed apostrophe stops the run
// and can never widen what the ledger selects.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "finance/RowsAtPrint.h"

#include "data/DataError.h"
#include "data/filter/Filter.h"
#include "finance/BankLedgerWindow.h"
#include "finance/FinanceTexts.h"
#include "reference/ListEditor.h"

#include <QComboBox>

using dabir::finance::BankLedgerWindow;
using dabir::test::RowsAtPrint;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace ledgerTexts = dabir::finance::ledgerTexts;

namespace {

struct Ledger {
    explicit Ledger(const QString& engine) : program(engine) {
        program.seedSettings();
        started = program.start();
        window = program.forms->find<BankLedgerWindow>(QStringLiteral("TForm4"));
        if (window) {
            rows = std::make_unique<RowsAtPrint>(program.printed, *window->ledgerTable(),
                                                 QStringList{QStringLiteral("sharh")});
            program.context.setReportViewer(*rows);
        }
    }

    // One ledger line; a missing amount is NULL.
    void add(const QString& account, const QString& date, const QVariant& deposit, const QVariant& cheque,
             const QString& chequeNumber, int document, const QString& description) {
        auto c = program.site.db().connect();
        QStringList columns;
        for (const char* name : {"shomare_hesab", "onvan_chek", "tarikh", "shomare_chek", "mablagh_varizi",
                                 "mablagh_chek", "shomare_sanad", "sharh"})
            columns << c->q(QString::fromLatin1(name));
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(c->q(QStringLiteral("daryaft_pardakht")), columns.join(QStringLiteral(", "))),
                   {account, QStringLiteral("Bank account ") + account, date, chequeNumber, deposit, cheque,
                    document, description});
    }

    // Account 0102 with two lines before the period, two in it and one after it; account 0103 beside it, with
    // lines on the first and the last day of the period.
    void seedTwoAccounts() {
        const QVariant none;
        add(QStringLiteral("0102"), QStringLiteral("89/06/10"), 1000000, none, QString(), 1,
            QStringLiteral("earlier deposit"));
        add(QStringLiteral("0103"), QStringLiteral("89/06/12"), 700000, none, QString(), 2,
            QStringLiteral("other earlier"));
        add(QStringLiteral("0102"), QStringLiteral("89/06/25"), none, 400000, QStringLiteral("7"), 3,
            QStringLiteral("earlier cheque"));
        add(QStringLiteral("0102"), QStringLiteral("89/07/20"), none, 100000, QStringLiteral("8"), 4,
            QStringLiteral("period cheque"));
        add(QStringLiteral("0102"), QStringLiteral("89/07/05"), 250000, none, QString(), 5,
            QStringLiteral("period deposit"));
        add(QStringLiteral("0103"), QStringLiteral("89/07/10"), 300000, none, QString(), 6,
            QStringLiteral("other period"));
        add(QStringLiteral("0103"), QStringLiteral("89/07/30"), none, 30000, QStringLiteral("12"), 10,
            QStringLiteral("other last day"));
        add(QStringLiteral("0103"), QStringLiteral("89/07/01"), 20000, none, QString(), 9,
            QStringLiteral("other first day"));
        add(QStringLiteral("0102"), QStringLiteral("89/08/02"), 50000, none, QString(), 7,
            QStringLiteral("later deposit"));
        add(QStringLiteral("0200"), QStringLiteral("89/07/15"), 90000, none, QString(), 8,
            QStringLiteral("new account"));
    }

    void fill(const QString& account, const QString& first, const QString& second) {
        window->accountBox()->setText(account);
        window->firstDateBox()->setText(first);
        window->secondDateBox()->setText(second);
    }

    void run(const QString& account, const QString& first, const QString& second) {
        fill(account, first, second);
        QTest::mouseClick(window->acceptButton(), Qt::LeftButton);
    }

    QString setting(const QString& column) {
        return StoredRows(program.site.db().connect(), QStringLiteral("masolin"))
            .value(column)
            .value_or(QStringLiteral("(no row)"))
            .toString();
    }

    // The accounts of the lines the ledger table shows.
    QStringList shownAccounts() const {
        QStringList accounts;
        const dabir::Dataset* ledger = window->ledgerTable();
        for (int i = 0; i < ledger->recordCount(); ++i)
            accounts << ledger->textAt(i, QStringLiteral("shomare_hesab"));
        accounts.removeDuplicates();
        return accounts;
    }

    // Every text of the last printed document, one per line.
    QString printedText() const {
        QStringList texts;
        for (const dabir::reports::Page& page : program.printed.last().pages) texts += page.texts();
        return texts.join(QLatin1Char('\n'));
    }

    RunningProgram program;
    bool started = false;
    BankLedgerWindow* window = nullptr;
    std::unique_ptr<RowsAtPrint> rows;
};

QString refusal(const QString& typed) {
    try {
        dabir::filter::typedTextLiteral(typed);
    } catch (const dabir::DataError& e) {
        return e.text();
    }
    return QStringLiteral("(accepted)");
}

}  // namespace

class BankLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // The totals before the period go into atbar and takhsis as plain digits, the period as typed into t and
    // t2; the ledger prints the period's lines of that account alone and the balance over both (in the
    // Persian digits of the printed page).
    void openingTotalsAndPeriod_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("atbar");
        QTest::addColumn<QString>("takhsis");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("balance");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            *row("period with earlier lines")
                << engine << "0102"
                << "89/07/01"
                << "89/07/30"
                << "1000000"
                << "400000" << QStringList{"period deposit", "period cheque"} << "۷۵۰٬۰۰۰";
            *row("both ends of the period")
                << engine << "0103"
                << "89/07/01"
                << "89/07/30"
                << "700000"
                << "0" << QStringList{"other first day", "other period", "other last day"} << "۹۹۰٬۰۰۰";
            *row("account without earlier lines") << engine << "0200"
                                                  << "89/07/01"
                                                  << "89/07/30"
                                                  << "0"
                                                  << "0" << QStringList{"new account"} << "۹۰٬۰۰۰";
        }
    }
    void openingTotalsAndPeriod() {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, atbar);
        QFETCH(QString, takhsis);
        QFETCH(QStringList, printed);
        QFETCH(QString, balance);
        Ledger l(engine);
        QVERIFY(l.started && l.window);
        l.seedTwoAccounts();
        l.window->show();
        l.run(account, first, second);
        QCOMPARE(l.program.prompter.boxTexts(), QStringList());
        QCOMPARE(l.program.printed.documents.size(), 1);
        QCOMPARE(l.rows->last(), printed);
        QCOMPARE(l.setting(QStringLiteral("atbar")), atbar);
        QCOMPARE(l.setting(QStringLiteral("takhsis")), takhsis);
        QCOMPARE(l.setting(QStringLiteral("t")), first);
        QCOMPARE(l.setting(QStringLiteral("t2")), second);
        QVERIFY2(l.printedText().contains(balance), qPrintable(l.printedText()));
        // The window stays open for the next run.
        QVERIFY(l.window->isVisible());
        l.window->closeWindow();
    }

    // Cheque numbers are texts and sort as such (10 before 9); document numbers sort as numbers; a text
    // typed into the list that names no order keeps the order already in force.
    void sortOrders_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("choices");  // one run per choice, in turn
        QTest::addColumn<QStringList>("printed");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            *row("date") << engine << QStringList{ledgerTexts::kSortDate} << QStringList{"B", "C", "A"};
            *row("cheque number as text")
                << engine << QStringList{ledgerTexts::kSortCheque} << QStringList{"A", "C", "B"};
            *row("document number") << engine << QStringList{ledgerTexts::kSortDocument}
                                    << QStringList{"C", "A", "B"};
            *row("another text keeps the order")
                << engine << QStringList{ledgerTexts::kSortCheque, "cheque"} << QStringList{"A", "C", "B"};
            *row("back to date") << engine << QStringList{ledgerTexts::kSortDocument, ledgerTexts::kSortDate}
                                 << QStringList{"B", "C", "A"};
        }
    }
    void sortOrders() {
        QFETCH(QString, engine);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, printed);
        Ledger l(engine);
        QVERIFY(l.started && l.window);
        const QVariant none;
        l.add(QStringLiteral("0300"), QStringLiteral("89/07/03"), none, 1000, QStringLiteral("10"), 9,
              QStringLiteral("A"));
        l.add(QStringLiteral("0300"), QStringLiteral("89/07/01"), none, 2000, QStringLiteral("9"), 10,
              QStringLiteral("B"));
        l.add(QStringLiteral("0300"), QStringLiteral("89/07/02"), none, 3000, QStringLiteral("100"), 5,
              QStringLiteral("C"));
        l.window->show();
        for (const QString& choice : choices) {
            l.window->sortBox()->setCurrentText(choice);
            l.run(QStringLiteral("0300"), QStringLiteral("89/07/01"), QStringLiteral("89/07/30"));
        }
        QCOMPARE(l.program.printed.documents.size(), choices.size());
        QCOMPARE(l.rows->last(), printed);
        QCOMPARE(l.program.prompter.boxTexts(), QStringList());
        l.window->closeWindow();
    }

    // A refused run prints nothing and stores nothing: a field left empty gives its message, a date not
    // written "yy/mm/dd" (Persian digits and a four-digit year are taken) or outside the calendar gives the
    // date check's; the settings row keeps the run before's period and totals.
    void refusedRunPrintsNothing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("messages");  // empty: the run goes through
        QTest::addColumn<QStringList>("printed");
        const QStringList period{"period deposit", "period cheque"};
        const QStringList form{dabir::finance::texts::kDateFormText};
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            const QStringList fill{ledgerTexts::kFillAllFields};
            *row("without account") << engine << ""
                                    << "89/07/01"
                                    << "89/07/30" << fill << QStringList();
            *row("without dates") << engine << "0102"
                                  << ""
                                  << "" << fill << QStringList();
            *row("without second date") << engine << "0103"
                                        << "89/07/01"
                                        << "" << fill << QStringList();
            *row("six digits") << engine << "0102"
                               << "890701"
                               << "89/07/30" << form << QStringList();
            *row("one-digit month and day") << engine << "0102"
                                            << "89/07/01"
                                            << "89/7/30" << form << QStringList();
            *row("month 13") << engine << "0102"
                             << "89/13/01"
                             << "89/07/30" << QStringList{QStringLiteral("ماه 13خارج از محدوده است")}
                             << QStringList();
            *row("Persian digits") << engine << "۰۱۰۲"
                                   << "۸۹/۰۷/۰۱"
                                   << "٨٩/٠٧/٣٠" << QStringList() << period;
            *row("four-digit year") << engine << "0102"
                                    << "1389/07/01"
                                    << "89/07/30" << QStringList() << period;
        }
    }
    void refusedRunPrintsNothing() {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, printed);
        Ledger l(engine);
        QVERIFY(l.started && l.window);
        l.seedTwoAccounts();
        l.window->show();
        l.run(QStringLiteral("0103"), QStringLiteral("89/07/01"), QStringLiteral("89/07/30"));
        l.program.prompter.clear();
        // Typed as a clerk types, so that the boxes' rules apply.
        for (auto [box, text] :
             {std::pair{l.window->accountBox(), account}, std::pair{l.window->firstDateBox(), first},
              std::pair{l.window->secondDateBox(), second}}) {
            box->clear();
            RunningProgram::typeText(box, text);
        }
        QTest::mouseClick(l.window->acceptButton(), Qt::LeftButton);
        QCOMPARE(l.program.prompter.boxTexts(), messages);
        QCOMPARE(l.program.printed.documents.size(), printed.isEmpty() ? 1 : 2);
        if (printed.isEmpty()) {
            QCOMPARE(l.setting(QStringLiteral("atbar")), QStringLiteral("700000"));
            QCOMPARE(l.setting(QStringLiteral("t2")), QStringLiteral("89/07/30"));
        } else {
            QCOMPARE(l.rows->last(), printed);
            QCOMPARE(l.setting(QStringLiteral("t")), QStringLiteral("89/07/01"));
            QCOMPARE(l.setting(QStringLiteral("t2")), QStringLiteral("89/07/30"));
        }
        l.window->closeWindow();
    }

    // An apostrophe in the account stops the run with the data layer's words before anything is printed; one
    // in a date never reaches a filter, the date check refuses it first. The ledger keeps selecting the run
    // before's account: no typed text can make it select other accounts' lines.
    void apostropheStopsTheRun_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refused");  // the typed value the error names
        QTest::addColumn<QString>("atbar");
        QTest::addColumn<QString>("shown");  // the account of the lines the ledger selects afterwards
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            const QString widening = QStringLiteral("x' or 'a'='a");
            *row("account") << engine << widening << "89/07/01"
                            << "89/07/30" << widening << "700000"
                            << "0103";
            *row("account with a lone apostrophe") << engine << "01'02"
                                                   << "89/07/01"
                                                   << "89/07/30"
                                                   << "01'02"
                                                   << "700000"
                                                   << "0103";
            *row("first date") << engine << "0102"
                               << "89/07/01' or 'a'='a"
                               << "89/07/30"
                               << ""
                               << "700000"
                               << "0103";
            *row("second date") << engine << "0102"
                                << "89/07/01"
                                << "89/07/30' or shomare_hesab <> '"
                                << ""
                                << "700000"
                                << "0103";
        }
    }
    void apostropheStopsTheRun() {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refused);
        QFETCH(QString, atbar);
        QFETCH(QString, shown);
        Ledger l(engine);
        QVERIFY(l.started && l.window);
        l.seedTwoAccounts();
        l.window->show();
        l.run(QStringLiteral("0103"), QStringLiteral("89/07/01"), QStringLiteral("89/07/30"));
        QCOMPARE(l.rows->last(), (QStringList{"other first day", "other period", "other last day"}));
        l.program.prompter.clear();

        l.run(account, first, second);
        if (refused.isEmpty()) {
            QCOMPARE(l.program.prompter.boxTexts(), QStringList{dabir::finance::texts::kDateFormText});
        } else {
            QCOMPARE(l.program.prompter.boxTexts(), QStringList{refusal(refused)});
            QCOMPARE(l.program.prompter.shown().constFirst().icon, dabir::platform::Prompter::Icon::Error);
        }
        QCOMPARE(l.program.printed.documents.size(), 1);
        QCOMPARE(l.setting(QStringLiteral("atbar")), atbar);
        QCOMPARE(l.setting(QStringLiteral("t")), QStringLiteral("89/07/01"));
        QCOMPARE(l.shownAccounts(), QStringList{shown});
        l.window->closeWindow();
    }

    // Enter walks account (or title), first date, second date and then runs; F1 in the account field and
    // the F1 button open the companies and persons list modally; Esc closes the window and its tables.
    void keys_data() {
        QTest::addColumn<QString>("from");  // account, title, first, second
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>(
            "outcome");  // a field now holding the focus, "printed", "companies", "closed"
        QTest::newRow("Enter in account") << "account" << int(Qt::Key_Return) << "first";
        QTest::newRow("keypad Enter in account") << "account" << int(Qt::Key_Enter) << "first";
        QTest::newRow("Enter in title") << "title" << int(Qt::Key_Return) << "first";
        QTest::newRow("Enter in first date") << "first" << int(Qt::Key_Return) << "second";
        QTest::newRow("Enter in second date") << "second" << int(Qt::Key_Return) << "printed";
        QTest::newRow("F1 in account") << "account" << int(Qt::Key_F1) << "companies";
        QTest::newRow("F1 button") << "button" << 0 << "companies";
        QTest::newRow("Esc") << "first" << int(Qt::Key_Escape) << "closed";
    }
    void keys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        Ledger l(QStringLiteral("sqlite"));
        QVERIFY(l.started && l.window);
        l.seedTwoAccounts();
        BankLedgerWindow* w = l.window;
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        l.fill(QStringLiteral("0102"), QStringLiteral("89/07/01"), QStringLiteral("89/07/30"));
        const QMap<QString, QWidget*> fields{{QStringLiteral("account"), w->accountBox()},
                                             {QStringLiteral("title"), w->titleBox()},
                                             {QStringLiteral("first"), w->firstDateBox()},
                                             {QStringLiteral("second"), w->secondDateBox()}};
        auto press = [&] {
            if (from == QLatin1String("button")) {
                QTest::mouseClick(w->companiesButton(), Qt::LeftButton);
                return;
            }
            fields.value(from)->setFocus();
            QTest::keyClick(fields.value(from), Qt::Key(key));
        };
        if (outcome == QLatin1String("companies")) {
            auto* companies = l.program.forms->find<dabir::reference::ListEditor>(QStringLiteral("Tform3"));
            QVERIFY(companies);
            bool shown = false;
            RunningProgram::whileModal(companies, press, [&] {
                shown = companies->isModal() && companies->isVisible();
                companies->hide();
            });
            QVERIFY(shown);
            QCOMPARE(l.program.printed.documents.size(), 0);
        } else {
            press();
            if (outcome == QLatin1String("printed")) {
                QCOMPARE(l.program.printed.documents.size(), 1);
                QCOMPARE(l.rows->last(), (QStringList{"period deposit", "period cheque"}));
            } else if (outcome == QLatin1String("closed")) {
                QVERIFY(!w->isVisible());
                QVERIFY(!w->ledgerTable()->isOpen() && !w->settingsTable()->isOpen());
            } else {
                QCOMPARE(QApplication::focusWidget(), fields.value(outcome));
                QCOMPARE(l.program.printed.documents.size(), 0);
            }
        }
        QCOMPARE(l.program.prompter.boxTexts(), QStringList());
        if (w->isVisible())
            w->closeWindow();
    }

    // Each showing reads the lines again: a line added meanwhile is printed by the next run; the sort list
    // offers the three orders, date first.
    void showingReadsAgain() {
        Ledger l(QStringLiteral("sqlite"));
        QVERIFY(l.started && l.window);
        l.seedTwoAccounts();
        QStringList offered;
        for (int i = 0; i < l.window->sortBox()->count(); ++i) offered << l.window->sortBox()->itemText(i);
        QCOMPARE(offered,
                 (QStringList{ledgerTexts::kSortDate, ledgerTexts::kSortCheque, ledgerTexts::kSortDocument}));
        QCOMPARE(l.window->sortBox()->currentText(), ledgerTexts::kSortDate);
        l.window->show();
        l.run(QStringLiteral("0103"), QStringLiteral("89/07/01"), QStringLiteral("89/07/30"));
        QCOMPARE(l.rows->last(), (QStringList{"other first day", "other period", "other last day"}));
        l.window->closeWindow();
        l.add(QStringLiteral("0103"), QStringLiteral("89/07/02"), 5000, QVariant(), QString(), 9,
              QStringLiteral("added later"));
        l.window->show();
        // The fields keep what was typed; the next run reads the new line.
        QCOMPARE(l.window->accountBox()->text(), QStringLiteral("0103"));
        QTest::mouseClick(l.window->acceptButton(), Qt::LeftButton);
        QCOMPARE(l.rows->last(),
                 (QStringList{"other first day", "added later", "other period", "other last day"}));
        l.window->closeWindow();
    }
};

QTEST_MAIN(BankLedgerTest)
#include "tst_bankledger.moc"
