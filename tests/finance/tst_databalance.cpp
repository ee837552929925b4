// The data-entry balance window: a range of registration dates chosen as day, month and year lists selects
// the refund rows registered in it, whoever registered them; a two-digit year stands for its calendar year
// on either side of 1400, the settings row receives the range as chosen, and after the preview the window
// reads its tables afresh.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "finance/RowsAtPrint.h"

#include "data/DataError.h"
#include "data/filter/Filter.h"
#include "data/site/DateSettings.h"
#include "finance/DataEntryBalanceWindow.h"
#include "finance/FinanceTexts.h"

#include <QComboBox>
#include <QSettings>

using dabir::finance::DataEntryBalanceWindow;
using dabir::test::RowsAtPrint;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace balanceTexts = dabir::finance::balanceTexts;

namespace {

struct Balance {
    explicit Balance(const QString& engine, const QString& letterYears = {}) : program(engine) {
        if (!letterYears.isEmpty()) {
            QSettings ini(program.site.filePath(QString::fromLatin1(dabir::site::kSettingsFile)),
                          QSettings::IniFormat);
            ini.setValue(QStringLiteral("%1/%2").arg(QLatin1String(dabir::site::kDatesSection),
                                                     QLatin1String(dabir::site::kLetterYearsKey)),
                         letterYears);
            ini.sync();
        }
        program.seedSettings();
        started = program.start();
        window = program.forms->find<DataEntryBalanceWindow>(QStringLiteral("TForm29"));
        if (window) {
            rows = std::make_unique<RowsAtPrint>(
                program.printed, *window->refundTable(),
                QStringList{QStringLiteral("name_zinaf"), QStringLiteral("user_sabt")});
            program.context.setReportViewer(*rows);
        }
    }

    void add(const QString& registered, const QString& beneficiary, const QString& user, int amount) {
        auto c = program.site.db().connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                       .arg(c->q(QStringLiteral("etelaat_esterdadi")), c->q(QStringLiteral("data_sabt")),
                            c->q(QStringLiteral("name_zinaf")), c->q(QStringLiteral("user_sabt")),
                            c->q(QStringLiteral("mablagh"))),
                   {registered, beneficiary, user, amount});
    }

    // Rows on both sides of each range the tests choose, two of them with a two-digit year.
    void seed() {
        add(QStringLiteral("1388/12/29"), QStringLiteral("A"), QStringLiteral("sara"), 100);
        add(QStringLiteral("1389/01/01"), QStringLiteral("B"), QStringLiteral("sara"), 200);
        add(QStringLiteral("1389/03/15"), QStringLiteral("C"), QStringLiteral("reza"), 300);
        add(QStringLiteral("89/03/15"), QStringLiteral("F"), QStringLiteral("reza"), 400);
        add(QStringLiteral("1389/06/31"), QStringLiteral("D"), QStringLiteral("nima"), 500);
        add(QStringLiteral("1389/07/01"), QStringLiteral("E"), QStringLiteral("sara"), 600);
        add(QStringLiteral("1390/05/05"), QStringLiteral("I"), QStringLiteral("nima"), 700);
        add(QStringLiteral("1405/02/10"), QStringLiteral("G"), QStringLiteral("sara"), 800);
        add(QStringLiteral("05/02/10"), QStringLiteral("H"), QStringLiteral("reza"), 900);
    }

    static void choose(const DataEntryBalanceWindow::DateLists& lists, const QString& date) {
        const QStringList parts = date.split(QLatin1Char('/'));
        lists.year->setCurrentText(parts.value(0));
        lists.month->setCurrentText(parts.value(1));
        lists.day->setCurrentText(parts.value(2));
    }

    void run(const QString& from, const QString& to) {
        choose(window->fromLists(), from);
        choose(window->toLists(), to);
        QTest::mouseClick(window->acceptButton(), Qt::LeftButton);
    }

    QString setting(const QString& column) {
        return StoredRows(program.site.db().connect(), QStringLiteral("masolin"))
            .value(column)
            .value_or(QStringLiteral("(no row)"))
            .toString();
    }

    RunningProgram program;
    bool started = false;
    DataEntryBalanceWindow* window = nullptr;
    std::unique_ptr<RowsAtPrint> rows;
};

QStringList items(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

}  // namespace

class DataEntryBalanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Ranges as chosen, the rows they print (beneficiary|user, in table order) and what the settings row
    // receives: the dates as chosen, without the century the filter adds.
    void rangeSelectsRegisteredRows_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("printed");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            // Both ends included; the two-digit 89/03/15 sorts after every 13yy date and is never selected.
            *row("first half of 89") << engine << "89/01/01"
                                     << "89/06/31" << QStringList{"B|sara", "C|reza", "D|nima"};
            *row("typed 90") << engine << "90/01/01"
                             << "90/12/29" << QStringList{"I|nima"};
            *row("05 is 1405") << engine << "05/01/01"
                               << "05/12/29" << QStringList{"G|sara"};
            *row("across 1400") << engine << "89/01/01"
                                << "05/12/29"
                                << QStringList{"B|sara", "C|reza", "D|nima", "E|sara", "I|nima", "G|sara"};
            *row("four-digit year as typed") << engine << "1389/03/01"
                                             << "1389/12/29" << QStringList{"C|reza", "D|nima", "E|sara"};
            *row("first later than last") << engine << "89/06/31"
                                          << "89/01/01" << QStringList{};
        }
    }
    void rangeSelectsRegisteredRows() {
        QFETCH(QString, engine);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, printed);
        Balance b(engine);
        QVERIFY(b.started && b.window);
        b.seed();
        b.window->show();
        b.run(from, to);
        QCOMPARE(b.program.prompter.boxTexts(), QStringList());
        QCOMPARE(b.program.printed.documents.size(), 1);
        QCOMPARE(b.rows->last(), printed);
        QCOMPARE(b.setting(QStringLiteral("t")), from);
        QCOMPARE(b.setting(QStringLiteral("t2")), to);
        QCOMPARE(b.window->firstDate(), from);
        QCOMPARE(b.window->lastDate(), to);
        QVERIFY(b.window->isVisible());
        b.window->closeWindow();
    }

    // A year that is neither two nor four digits names no registration year: the window asks for the date
    // and prints nothing. A day or month left empty or mistyped (an apostrophe among them) is not a date text
    // and a day the month has not fails the date check; each says so. None touches the settings row.
    void refusedRanges_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        const QString form = dabir::finance::texts::kDateFormText;
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            *row("one-digit year") << engine << "9/01/01"
                                   << "89/06/31" << balanceTexts::kPrompt;
            *row("three-digit year") << engine << "89/01/01"
                                     << "389/06/31" << balanceTexts::kPrompt;
            *row("empty year") << engine << "/01/01"
                               << "89/06/31" << balanceTexts::kPrompt;
            *row("letters as year") << engine << "ab/01/01"
                                    << "89/06/31" << balanceTexts::kPrompt;
            *row("day left empty") << engine << "89/01/"
                                   << "89/03/15" << form;
            *row("month left empty") << engine << "89/01/01"
                                     << "89//15" << form;
            *row("apostrophe in a day") << engine << "89/01/01' or 'a'='a"
                                        << "89/06/31" << form;
            *row("day the month has not") << engine << "89/07/31"
                                          << "89/08/01"
                                          << "روز 31 با اين ماه مطابقت نميكند";
        }
    }
    void refusedRanges() {
        QFETCH(QString, engine);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        Balance b(engine);
        QVERIFY(b.started && b.window);
        b.seed();
        b.window->show();
        b.run(QStringLiteral("89/01/01"), QStringLiteral("89/06/31"));
        b.program.prompter.clear();
        b.run(from, to);
        QCOMPARE(b.program.prompter.boxTexts(), QStringList{message});
        QCOMPARE(b.program.printed.documents.size(), 1);
        QCOMPARE(b.setting(QStringLiteral("t")), QStringLiteral("89/01/01"));
        QCOMPARE(b.setting(QStringLiteral("t2")), QStringLiteral("89/06/31"));
        b.window->closeWindow();
    }

    // The lists as the window offers them: days and months numbered, the year list starting on 89 with the
    // site's letter years after it; the disabled sort list shows the date; no close box. The choices stay
    // between showings.
    void listsAndShowing() {
        Balance b(QStringLiteral("sqlite"), QStringLiteral("04,05"));
        QVERIFY(b.started && b.window);
        DataEntryBalanceWindow* w = b.window;
        QCOMPARE(w->windowTitle(), balanceTexts::kCaption);
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        for (const auto* lists : {&w->fromLists(), &w->toLists()}) {
            QCOMPARE(items(lists->day).size(), 31);
            QCOMPARE(items(lists->day).constFirst(), QStringLiteral("01"));
            QCOMPARE(items(lists->day).constLast(), QStringLiteral("31"));
            QCOMPARE(items(lists->month).size(), 12);
            QCOMPARE(items(lists->month).constLast(), QStringLiteral("12"));
            QCOMPARE(items(lists->year), (QStringList{"89", "04", "05"}));
            QCOMPARE(lists->day->currentText(), QString());
            QCOMPARE(lists->month->currentText(), QString());
            QCOMPARE(lists->year->currentText(), QStringLiteral("89"));
        }
        QVERIFY(!w->sortBox()->isEnabled());
        QCOMPARE(w->sortBox()->currentText(), balanceTexts::kSortDate);

        b.seed();
        w->show();
        b.run(QStringLiteral("05/01/01"), QStringLiteral("05/12/29"));
        QTest::keyClick(w->cancelButton(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->refundTable()->isOpen() && !w->settingsTable()->isOpen());
        w->show();
        QCOMPARE(w->fromLists().year->currentText(), QStringLiteral("05"));
        QCOMPARE(w->toLists().day->currentText(), QStringLiteral("29"));
        QCOMPARE(w->firstDate(), QString());
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(b.program.prompter.boxTexts(), QStringList());
    }

    // The focus waits in a hidden field: Enter there runs the balance and moves on to the second hidden
    // field, where Enter runs it again.
    void enterInTheHiddenFields() {
        Balance b(QStringLiteral("sqlite"));
        QVERIFY(b.started && b.window);
        b.seed();
        DataEntryBalanceWindow* w = b.window;
        Balance::choose(w->fromLists(), QStringLiteral("89/01/01"));
        Balance::choose(w->toLists(), QStringLiteral("89/06/31"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->firstHiddenField());
        QTest::keyClick(w->firstHiddenField(), Qt::Key_Return);
        QCOMPARE(b.program.printed.documents.size(), 1);
        QCOMPARE(QApplication::focusWidget(), w->secondHiddenField());
        QTest::keyClick(w->secondHiddenField(), Qt::Key_Return);
        QCOMPARE(b.program.printed.documents.size(), 2);
        QCOMPARE(b.rows->last(), (QStringList{"B|sara", "C|reza", "D|nima"}));
        QCOMPARE(b.program.prompter.boxTexts(), QStringList());
        w->closeWindow();
    }

    // When the preview closes the window reads both tables again over a new connection with the filter
    // cleared: a row registered at another workstation meanwhile is there, and the next run prints it.
    void readsAgainAfterThePreview_data() { dabir::test::addEngineRows(); }
    void readsAgainAfterThePreview() {
        QFETCH(QString, engine);
        Balance b(engine);
        QVERIFY(b.started && b.window);
        b.seed();
        b.window->show();
        b.rows->during = [&] {
            b.add(QStringLiteral("1389/02/02"), QStringLiteral("late"), QStringLiteral("omid"), 50);
        };
        b.run(QStringLiteral("89/01/01"), QStringLiteral("89/06/31"));
        b.rows->during = {};
        const dabir::Dataset* refunds = b.window->refundTable();
        QVERIFY(refunds->isOpen() && b.window->settingsTable()->isOpen());
        QCOMPARE(refunds->filter(), QString());
        QCOMPARE(refunds->recordCount(), 10);
        QTest::mouseClick(b.window->acceptButton(), Qt::LeftButton);
        QCOMPARE(b.rows->last(), (QStringList{"B|sara", "C|reza", "D|nima", "late|omid"}));
        QCOMPARE(b.program.prompter.boxTexts(), QStringList());
        b.window->closeWindow();
    }
};

QTEST_MAIN(DataEntryBalanceTest)
#include "tst_databalance.moc"
