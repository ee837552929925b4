// The contracts window over its own catalog: the two search boxes narrow the list anywhere inside the
// number and the company name, typed on the Persian keyboard; a letter window asks with F1 in its contract
// field and gets the chosen number into its letter; a catalog that cannot be reached shows the data layer's
// words over an empty list.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "data/schema/Schema.h"
#include "data/site/FinanceSettings.h"
#include "finance/ContractPickerWindow.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/entry/PersianKeyboard.h"

using dabir::Dataset;
using dabir::finance::ContractPickerWindow;
using dabir::letters::LetterField;
using dabir::letters::LetterWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
using dabir::ui::entry::PersianKeyboard;
namespace contractTexts = dabir::finance::contractTexts;

namespace {

// A company name typed on the Persian keyboard with the Latin keys "hgfvc".
const QString kAlborzKeys = QStringLiteral("hgfvc");
// Tests the contracts picker window against a catalog that the test itself creates, stops or
// leaves unnamed, for each engine the test support lists. A Contracts fixture seeds the settings,
// writes or omits the [contracts] connection section, then starts the program and looks up the
// picker by its form name, so the section must exist before start. Tests type into the two search
// boxes and read the listed numbers back from the window's dataset. They also drive a letter
// window's F1 request through a modal session and check the error box when the catalog fails.
QString alborz() {
    return PersianKeyboard::persianText(kAlborzKeys);
}

// One running program per test whose contracts connection is prepared according to Catalog before
// the program starts.
struct Contracts {
    enum class Catalog { Reachable, NoSection, Unreachable, WithoutTable };

    // Settings are seeded first so the connection section written below lands in the site the
    // program then starts with.
    explicit Contracts(const QString& engine, Catalog catalog = Catalog::Reachable) : program(engine) {
        program.seedSettings();
        switch (catalog) {
            case Catalog::Reachable:
                createCatalog();
                pointAtTestDatabase();
                break;
            case Catalog::NoSection:
                break;
            case Catalog::Unreachable:
                // The fields go in the same order pointAtTestDatabase uses: provider, data source,
                // catalog, user, password.
                dabir::site::writeContractsConnection(
                    program.site.path(),
                    {QString::fromLatin1(dabir::kPostgreSqlProvider), QStringLiteral("127.0.0.1:1"),
                     QStringLiteral("gharardadha"), QStringLiteral("contracts"), QStringLiteral("x")});
                break;
            case Catalog::WithoutTable:
                // A relative SQLite path with empty user and password; the catalog name is the
                // same table name the reachable case uses.
                dabir::site::writeContractsConnection(
                    program.site.path(),
                    {QString::fromLatin1(dabir::kSqliteProvider), QStringLiteral("data/contracts.db"),
                     QStringLiteral("gharardadha"), QString(), QString()});
                break;
        }
        // A false result means the program failed to start; every test checks this together with
        // the window pointer.
        started = program.start();
        // The picker is found by its form name and may be null, which the tests verify before use.
        window = program.forms->find<ContractPickerWindow>(QStringLiteral("TForm16"));
    }

    // The contracts table in the test database, with four contracts.
    void createCatalog() {
        // Uses the same test database the program is configured with, so the picker sees these
        // rows.
        auto c = program.site.db().connect();
        // The schema may need several statements per backend, each executed in turn.
        for (const QString& statement : dabir::schema::createTableStatements(program.site.db().backend(),
                                                                             dabir::schema::contractsTable()))
            c->execute(statement);
        // Insertion order is the unfiltered order the tests expect. "12" matches 1205 and 3120 but
        // not 2301. The Persian company name matches 1205 and 4500. Values are bound as
        // parameters, so the apostrophe in O'Neil is stored as written, and q() quotes the
        // identifiers.
        for (const auto& [number, company] :
             {std::pair{QStringLiteral("1205"), alborz()},
              std::pair{QStringLiteral("3120"), QStringLiteral("O'Neil Co")},
              std::pair{QStringLiteral("4500"), alborz() + QStringLiteral(" 2")},
              std::pair{QStringLiteral("2301"), QStringLiteral("Tehran Build")}})
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(c->q(QStringLiteral("gharardadha")), c->q(QStringLiteral("garardad")),
                                c->q(QStringLiteral("onvan_sharkat"))),
                       {number, company});
    }

    // The [contracts] section naming the test database under its own login.
    void pointAtTestDatabase() {
        // Reusing the program's own connection string gives the picker the same provider, data
        // source, catalog and login as the test database.
        const dabir::ConnectionSettings s =
            dabir::ConnectionSettings::parse(program.site.db().connectionString());
        dabir::site::writeContractsConnection(program.site.path(),
                                              {s.provider, s.dataSource, s.catalog, s.user, s.password});
    }

    // The numbers the grid lists, in order.
    QStringList listed() const {
        // The numbers are read from the dataset, not the grid, so the result reflects the filter
        // applied to the data in record order.
        QStringList numbers;
        const Dataset* contracts = window->contractsTable();
        for (int i = 0; i < contracts->recordCount(); ++i)
            numbers << contracts->textAt(i, QStringLiteral("garardad"));
        return numbers;
    }

    RunningProgram program;
    bool started = false;
    ContractPickerWindow* window = nullptr;
};

// Acts inside the modal window; a failing check inside still closes it, so the test ends instead of waiting.
void inModal(QWidget* window, const std::function<void()>& open, const std::function<void()>& during) {
    // If a failed check returns from during early, the hide below still ends the modal session, so
    // the test cannot hang waiting.
    RunningProgram::whileModal(window, open, [&] {
        during();
        if (window->isVisible())
            window->hide();
    });
}

}  // namespace

class ContractPickerTest : public QObject {
    Q_OBJECT

private slots:
    // Application-wide setup runs once before any test slot.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // The filter text as written: two blanks around Like, each pattern between apostrophes with an apostrophe
    // inside doubled, the company first.
    void searchFilterText_data() {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("filter");
        // Two empty boxes give an empty filter, meaning no narrowing at all.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        QTest::newRow("contract") << "12"
                                  << ""
                                  << "garardad  Like  '*12*'";
        QTest::newRow("company") << ""
                                 << "ab"
                                 << "onvan_sharkat  Like  '*ab*'";
        // With both boxes filled, the company pattern comes first, joined by " and ". The
        // apostrophe in O'Neil is doubled inside the quotes.
        QTest::newRow("both, apostrophe") << "12"
                                          << "O'Neil"
                                          << "onvan_sharkat  Like  '*O''Neil*' and garardad  Like  '*12*'";
    }
    void searchFilterText() {
        QFETCH(QString, contract);
        QFETCH(QString, company);
        QFETCH(QString, filter);
        // searchFilter is static, so the text is checked without opening any window or database.
        QCOMPARE(ContractPickerWindow::searchFilter(contract, company), filter);
    }

    // What the boxes list: the contract box typed key by key (Persian digits become ASCII ones), the
    // company box typed on the Persian keyboard or pasted. Both match anywhere inside the column.
    void searchNarrowsTheList_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("contractKeys");
        QTest::addColumn<QString>("companyKeys");
        QTest::addColumn<QString>("companyPasted");
        QTest::addColumn<QStringList>("listed");
        // Every row is repeated per engine, with the engine prefixed to the row name to keep names
        // unique.
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                // Returns the QTestData by pointer so that each row below can chain its values
                // through *row.
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            *row("nothing typed") << engine << ""
                                  << ""
                                  << "" << QStringList{"1205", "3120", "4500", "2301"};
            *row("12 anywhere in the number") << engine << "12"
                                              << ""
                                              << "" << QStringList{"1205", "3120"};
            *row("Persian digits") << engine << QString::fromUtf8("۱۲") << ""
                                   << "" << QStringList{"1205", "3120"};
            *row("company on the Persian keyboard")
                << engine << "" << kAlborzKeys << "" << QStringList{"1205", "4500"};
            *row("both boxes") << engine << "45" << kAlborzKeys << "" << QStringList{"4500"};
            *row("apostrophe in the company") << engine << ""
                                              << ""
                                              << "O'Neil" << QStringList{"3120"};
            *row("apostrophe and number") << engine << "31"
                                          << ""
                                          << "O'N" << QStringList{"3120"};
            *row("apostrophe cannot widen") << engine << ""
                                            << ""
                                            << "x' or 'a'='a" << QStringList{};
            *row("nothing matches") << engine << "99"
                                    << ""
                                    << "" << QStringList{};
        }
    }
    void searchNarrowsTheList() {
        QFETCH(QString, engine);
        QFETCH(QString, contractKeys);
        QFETCH(QString, companyKeys);
        QFETCH(QString, companyPasted);
        QFETCH(QStringList, listed);
        Contracts c(engine);
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        w->show();
        // Before any typing, all four seeded contracts are listed.
        QCOMPARE(c.listed().size(), 4);
        RunningProgram::typeText(w->contractSearchBox(), contractKeys);
        RunningProgram::typeText(w->companySearchBox(), companyKeys);
        // setText skips the Persian keyboard mapping, so Latin text with an apostrophe reaches the
        // filter unchanged.
        if (!companyPasted.isEmpty())
            w->companySearchBox()->setText(companyPasted);
        QCOMPARE(c.listed(), listed);
        // A successful search shows no message box.
        QCOMPARE(c.program.prompter.boxTexts(), QStringList());
        w->cancel();
    }

    // Showing again keeps the company search and empties the contract search, and lists accordingly.
    void showingAgainKeepsTheCompany() {
        Contracts c(QStringLiteral("sqlite"));
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        w->show();
        // "12" with the Persian company leaves only 1205, because 4500 does not contain 12.
        RunningProgram::typeText(w->contractSearchBox(), QStringLiteral("12"));
        RunningProgram::typeText(w->companySearchBox(), kAlborzKeys);
        QCOMPARE(c.listed(), QStringList{"1205"});
        // Esc on the grid both hides the window and closes its dataset.
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->contractsTable()->isOpen());
        w->show();
        QCOMPARE(w->contractSearchBox()->text(), QString());
        QCOMPARE(w->companySearchBox()->text(), alborz());
        // With the contract box emptied and the company kept, both 1205 and 4500 match again.
        QCOMPARE(c.listed(), (QStringList{"1205", "4500"}));
        // After showing again, focus starts on the grid rather than on a search box.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->grid()));
        w->cancel();
    }

    // Accept with no letter window asking changes nothing and leaves the window open.
    void acceptWithNobodyAsking() {
        Contracts c(QStringLiteral("sqlite"));
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        w->show();
        // Makes 3120 the current record, so a handover would have something to deliver.
        QVERIFY(w->contractsTable()->locate(QStringLiteral("garardad"), QStringLiteral("3120")));
        // With no letter window registered as asking, accept keeps the picker and its dataset open
        // and opens no letter window or letters table.
        QTest::mouseClick(w->acceptButton(), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(w->contractsTable()->isOpen());
        for (const char* name : {"TForm12", "TForm5"}) {
            auto* letters = c.program.forms->find<LetterWindow>(QString::fromLatin1(name));
            QVERIFY(!letters->isVisible());
            QVERIFY(!letters->lettersTable()->isOpen());
        }
        QCOMPARE(c.program.prompter.boxTexts(), QStringList());
        w->cancel();
    }

    // F1 in a letter's contract field names that letter window as the one asking and shows the contracts
    // modally; accept (button, Enter or a double click) puts the chosen number into that letter, as typing it
    // would, and closes the window with nobody asking any more. Saving the letter stores the number.
    void letterWindowAsksForAContract_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("how");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)));
            };
            *row("outgoing, button") << engine << "TForm12"
                                     << "button";
            *row("incoming, button") << engine << "TForm5"
                                     << "button";
            *row("outgoing, Enter") << engine << "TForm12"
                                    << "enter";
            *row("incoming, double click") << engine << "TForm5"
                                           << "double click";
        }
    }
    void letterWindowAsksForAContract() {
        QFETCH(QString, engine);
        QFETCH(QString, letters);
        QFETCH(QString, how);
        Contracts c(engine);
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        auto* window = c.program.forms->find<LetterWindow>(letters);
        QVERIFY(window);
        window->show();
        // A new letter is started and given a number before the contract is chosen.
        QTest::mouseClick(window->button(dabir::letters::texts::kNewLetter), Qt::LeftButton);
        RunningProgram::typeText(window->field(LetterField::Number), QStringLiteral("100"));
        QWidget* contract = window->field(LetterField::Contract);
        bool asked = false;
        // F1 in the contract field opens the picker modally; the checks then run inside that modal
        // session.
        inModal(
            w,
            [&] {
                contract->setFocus();
                QTest::keyClick(contract, Qt::Key_F1);
            },
            [&] {
                // The result is captured here and verified after the session ends.
                asked = w->isModal() && w->asking() == window;
                // The dataset's record index is used as the grid row, relying on the grid showing
                // records in dataset order.
                const int row = c.listed().indexOf(QStringLiteral("3120"));
                QVERIFY(row >= 0);
                // Clicking the centre of the row's first cell selects the record, as the
                // comparison below confirms.
                const QPoint at = w->grid()->visualRect(w->grid()->model()->index(row, 0)).center();
                QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
                QCOMPARE(w->contractsTable()->text(QStringLiteral("garardad")), QStringLiteral("3120"));
                // Each data row accepts one way: the button, Return on the grid, or a double click
                // on the same cell.
                if (how == QLatin1String("button"))
                    QTest::mouseClick(w->acceptButton(), Qt::LeftButton);
                else if (how == QLatin1String("enter"))
                    QTest::keyClick(w->grid(), Qt::Key_Return);
                else
                    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
                QVERIFY(!w->isVisible());
            });
        // After the handover the picker no longer records an asker and has closed its dataset.
        QVERIFY(asked);
        QVERIFY(!w->asking());
        QVERIFY(!w->contractsTable()->isOpen());
        // The number appears both in the visible field and in the letter's own dataset column, as
        // if typed.
        QCOMPARE(window->lineField(LetterField::Contract)->text(), QStringLiteral("3120"));
        QCOMPARE(window->lettersTable()->text(QStringLiteral("gharardad")), QStringLiteral("3120"));
        QTest::mouseClick(window->button(dabir::letters::texts::kSave), Qt::LeftButton);
        QCOMPARE(c.program.prompter.boxTexts(), QStringList());
        // Reads the saved row back through a fresh connection to confirm the number was stored.
        QCOMPARE(StoredRows(c.program.site.db().connect(), QStringLiteral("name_varede"))
                     .text(QStringLiteral("gharardad")),
                 QStringLiteral("3120"));
        window->closeWindow();
    }

    // Esc forgets the letter window that asked without handing anything over.
    void escapeForgetsWhoAsked() {
        Contracts c(QStringLiteral("sqlite"));
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        auto* letters = c.program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        QVERIFY(letters);
        // askFor registers the asker directly, without going through F1 or a modal session.
        w->askFor(*letters);
        w->show();
        // Esc from the search box, not only from the grid, closes the window and clears the asker.
        QTest::keyClick(w->contractSearchBox(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->asking());
        QVERIFY(!w->contractsTable()->isOpen());
    }

    // A catalog that cannot be reached, or is not named at all: the data layer's words in the error box and
    // an empty list; typing in the boxes afterwards is harmless.
    void unreachableCatalog_data() {
        // The enum is passed as an int and cast back in the test.
        QTest::addColumn<int>("catalog");
        QTest::newRow("no contracts section") << int(Contracts::Catalog::NoSection);
        QTest::newRow("server unreachable") << int(Contracts::Catalog::Unreachable);
        QTest::newRow("catalog without the table") << int(Contracts::Catalog::WithoutTable);
    }
    void unreachableCatalog() {
        QFETCH(int, catalog);
        Contracts c(QStringLiteral("sqlite"), Contracts::Catalog(catalog));
        QVERIFY(c.started && c.window);
        ContractPickerWindow* w = c.window;
        w->show();
        // Showing the window produces exactly one message box, and its text is not empty.
        const QStringList boxes = c.program.prompter.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!boxes.constFirst().isEmpty());
        QCOMPARE(c.program.prompter.shown().constFirst().icon, dabir::platform::Prompter::Icon::Error);
        // For a missing section, the box text must equal the DataError text that reading the
        // connection string throws for the same site.
        if (Contracts::Catalog(catalog) == Contracts::Catalog::NoSection) {
            try {
                dabir::site::contractsConnectionString(c.program.site.path());
                QFAIL("the missing section was accepted");
            } catch (const dabir::DataError& e) {
                QCOMPARE(boxes.constFirst(), e.text());
            }
        }
        // The window stays open over an empty grid while its dataset remains closed.
        QVERIFY(w->isVisible());
        QVERIFY(!w->contractsTable()->isOpen());
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        RunningProgram::typeText(w->contractSearchBox(), QStringLiteral("12"));
        w->companySearchBox()->setText(QStringLiteral("O'Neil"));
        QTest::mouseClick(w->acceptButton(), Qt::LeftButton);
        // Searching and accepting after the failure add no further message box: the count stays at
        // one.
        QCOMPARE(c.program.prompter.boxTexts().size(), 1);
        QVERIFY(w->isVisible());
        w->cancel();
    }
};

// Creates the application and runs the private slots in order. The .moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(ContractPickerTest)
#include "tst_contractpicker.moc"
