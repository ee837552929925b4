// The reference pickers inside the running program: what accept writes into a caller's letter row, the
// companies picker's free name and its clean-up of untitled entries, the search boxes, cancel, and the
// new-entry button that opens the list's editor.

#include "support/HostileInputs.h"
#include "support/RunningProgram.h"
#include "support/StoredRows.h"
#include "support/WindowClick.h"

#include "app/SavingNotice.h"
#include "reference/ListEditor.h"
#include "reference/ReferencePicker.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"

#include <QLineEdit>
#include <QTest>

using dabir::Dataset;
using dabir::platform::ScriptedPrompter;
using dabir::reference::ListEditor;
using dabir::reference::ReferencePicker;
using dabir::test::clickThroughWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;

namespace {

// Key presses that carry Persian letters as well as Latin ones.
void typeInto(QWidget* widget, const QString& text) {
    // An ASCII character is sent with its upper-case code, because Qt's letter key codes are the
    // upper-case ASCII values; any other character goes out as Qt::Key_unknown and reaches the
    // widget only through the event text. Each character gets its own press and release, so a
    // search box sees one change per letter, just as when a person types.
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// A letter's columns that name reference entries, in a fixed order.
const QStringList kLetterColumns = {"cod_goroh",   "onvan_goroh",   "cod_vahed",  "onvan_vahed",
                                    "cod_girande", "onvan_girande", "shohrat_nam"};

// What a letter holds before a picker writes into it.
const QStringList kLetterBefore = {"1", "old group", "2", "old sender", "4", "old receiver", "old name"};

// Holds a RunningProgram whose settings are seeded before anything else. The tests insert entries
// and letters through their own connections, mostly before start(), and then work with the
// program's windows.
struct Room {
    explicit Room(const QString& engine) : program(engine) { program.seedSettings(); }

    RunningProgram program;

    bool start() { return program.start(); }

    // Sets only cod and onvan. Names are quoted through the connection and values are bound as
    // parameters. Passing a null QString variant as the title stores NULL, which is how the
    // clean-up test makes untitled entries.
    void addEntry(const QString& table, const QVariant& code, const QVariant& title) {
        auto c = program.site.db().connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                       .arg(c->q(table), c->q(QStringLiteral("cod")), c->q(QStringLiteral("onvan"))),
                   {code, title});
    }

    // Every entry of a list as "code title", in key order; a NULL title shows as <null>.
    QStringList entries(const QString& table) {
        // Rows come back ordered by ID rather than by code. A list seeded with codes 40 and then
        // 30 therefore reads "40 …" and then "30 …", so the last element is the row added most
        // recently.
        QStringList rows;
        for (const QVariantList& row : StoredRows(program.site.db().connect(), table)
                                           .orderBy({QStringLiteral("ID")})
                                           .rows({QStringLiteral("cod"), QStringLiteral("onvan")}))
            rows << row[0].toString() + QLatin1Char(' ') +
                        (row[1].isNull() ? QStringLiteral("<null>") : row[1].toString());
        return rows;
    }

    // The caller's table, as a letter window holds it: name_varede on the program's connection.
    std::unique_ptr<Dataset> letters() {
        // Stands in for a letter window's table: a Dataset of its own on name_varede, reached
        // through the start window's connection string. Every test calls this after start(), and
        // the returned Dataset stays alive until after post(), because pick() receives only its
        // raw pointer.
        auto table = std::make_unique<Dataset>(QStringLiteral("name_varede"));
        table->setConnectionString(program.forms->startWindow()->connectionString());
        table->open();
        return table;
    }

    // A stored letter holding kLetterBefore.
    void addLetter(int kind) {
        // noe_name comes first and is followed by the seven reference columns. The statement
        // therefore needs eight placeholders, one "?" plus ", ?" repeated seven times, which
        // matches the eight values bound.
        auto c = program.site.db().connect();
        QStringList names{c->q(QStringLiteral("noe_name"))};
        QVariantList values{kind};
        for (int i = 0; i < kLetterColumns.size(); ++i) {
            names << c->q(kLetterColumns[i]);
            values << kLetterBefore[i];
        }
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                       .arg(c->q(QStringLiteral("name_varede")), names.join(QStringLiteral(", ")),
                            QStringLiteral(", ?").repeated(kLetterColumns.size())),
                   values);
    }

    // The reference columns of the only letter as the database holds them; NULL shows as empty.
    QStringList storedLetter() {
        // Reads only the first stored row, since each test keeps a single letter. It returns an
        // empty list when there is no row. NULL becomes an empty string, so the empty-list
        // expectations can be written as "".
        const QList<QVariantList> rows =
            StoredRows(program.site.db().connect(), QStringLiteral("name_varede")).rows(kLetterColumns);
        QStringList values;
        if (!rows.isEmpty())
            for (const QVariant& value : rows.first())
                values << (value.isNull() ? QString() : value.toString());
        return values;
    }

    // The tests pair TForm11 with goroh_havale, TForm13 with vahed_girande and TForm26 with
    // list_vahed, as the new-entry data spells out.
    ReferencePicker* picker(const QString& name) const { return program.forms->find<ReferencePicker>(name); }
};

// Codes of the rows the picker's list shows, in its order.
QStringList shownCodes(const ReferencePicker* picker) {
    // Reads the picker's own dataset by record index rather than the grid. The result therefore
    // reflects exactly the filter and order the dataset currently has.
    QStringList codes;
    const Dataset* list = picker->listTable();
    for (int i = 0; i < list->recordCount(); ++i) codes << list->textAt(i, QStringLiteral("cod"));
    return codes;
}

// Acts inside a modal window; a failing check inside still closes it, so the test ends instead of waiting.
void inModal(QWidget* window, const std::function<void()>& open, const std::function<void()>& during) {
    // A failing QCOMPARE inside during returns only from that lambda, so control comes back here
    // and the hide still runs.
    RunningProgram::whileModal(window, open, [&] {
        during();
        if (window->isVisible())
            window->hide();
    });
}

void clickGridRow(dabir::ui::bound::DatasetGrid* grid, int row) {
    // Aims at column 1 of the row and clicks through the viewport, because an item view takes its
    // mouse events on its viewport.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

// Every data function fans its rows out over dabir::test::engines(), so each case runs once per
// database engine, and each run builds a fresh Room.
class PickersTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so every window the program makes gets the application-wide
    // configuration.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void acceptWritesTheTargetColumns_data();
    void acceptWritesTheTargetColumns();
    void acceptOnAnEmptyListWritesEmptyValues_data();
    void acceptOnAnEmptyListWritesEmptyValues();
    void companiesPickerTakesTheTypedName_data();
    void companiesPickerTakesTheTypedName();
    void companiesPickerDeletesUntitledEntries_data();
    void companiesPickerDeletesUntitledEntries();
    void searchBoxesFilterTheList_data();
    void searchBoxesFilterTheList();
    void codeSearchThatIsNotANumber_data();
    void codeSearchThatIsNotANumber();
    void hostileTextsOnlyEverSearch_data();
    void hostileTextsOnlyEverSearch();
    void cancelLeavesTheLetterUnchanged_data();
    void cancelLeavesTheLetterUnchanged();
    void acceptWithoutTargetWritesNothing_data();
    void acceptWithoutTargetWritesNothing();
    void newEntryIsReadBackIntoTheList_data();
    void newEntryIsReadBackIntoTheList();
};

void PickersTest::acceptWritesTheTargetColumns_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<QString>("titleColumn");
    QTest::addColumn<QString>("how");     // button, enter, double click
    QTest::addColumn<bool>("newLetter");  // a letter being added rather than a stored one being changed
    // The seven expected kLetterColumns values after the caller posts: the two target columns
    // carry the picked entry and the rest keep kLetterBefore.
    QTest::addColumn<QStringList>("after");
    const QString subject = QStringLiteral("گروه بیست");
    const QString unit = QStringLiteral("واحد هفت");
    // The apostrophe checks that the quote survives being written into the letter row and stored.
    const QString company = QStringLiteral("شرکت O'Neil");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("subject, stored letter")
            << "TForm11"
            << "cod_goroh"
            << "onvan_goroh"
            << "button" << false
            << QStringList{"20", subject, "2", "old sender", "4", "old receiver", "old name"};
        row("subject, new letter, double click")
            << "TForm11"
            << "cod_goroh"
            << "onvan_goroh"
            << "double click" << true
            << QStringList{"20", subject, "2", "old sender", "4", "old receiver", "old name"};
        row("units as sender, Enter")
            << "TForm26"
            << "cod_vahed"
            << "onvan_vahed"
            << "enter" << false << QStringList{"1", "old group", "7", unit, "4", "old receiver", "old name"};
        row("units as receiver, new letter")
            << "TForm26"
            << "cod_girande"
            << "onvan_girande"
            << "button" << true << QStringList{"1", "old group", "2", "old sender", "7", unit, "old name"};
        // An empty code column makes the companies picker write only the title: all three codes
        // stay at their old values.
        row("companies, title only") << "TForm13"
                                     << ""
                                     << "shohrat_nam"
                                     << "button" << false
                                     << QStringList{"1", "old group",    "2",    "old sender",
                                                    "4", "old receiver", company};
        row("companies, double click")
            << "TForm13"
            << ""
            << "shohrat_nam"
            << "double click" << true
            << QStringList{"1", "old group", "2", "old sender", "4", "old receiver", company};
    }
}

void PickersTest::acceptWritesTheTargetColumns() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    QFETCH(QString, codeColumn);
    QFETCH(QString, titleColumn);
    QFETCH(QString, how);
    QFETCH(bool, newLetter);
    QFETCH(QStringList, after);
    Room room(engine);
    room.addEntry("goroh_havale", 10, QStringLiteral("گروه ده"));
    room.addEntry("goroh_havale", 20, QStringLiteral("گروه بیست"));
    room.addEntry("list_vahed", 3, QStringLiteral("واحد سه"));
    room.addEntry("list_vahed", 7, QStringLiteral("واحد هفت"));
    room.addEntry("vahed_girande", 5, QStringLiteral("شرکت پنج"));
    room.addEntry("vahed_girande", 9, QStringLiteral("شرکت O'Neil"));
    room.addEntry("vahed_girande", 11, QStringLiteral("شرکت یازده"));
    // A new letter exists only inside the Dataset until post(), so storedLetter then reads the row
    // that post inserts.
    if (!newLetter)
        room.addLetter(1);
    QVERIFY(room.start());
    auto letters = room.letters();
    if (newLetter) {
        // append() puts the Dataset into Insert state, which the state check after the pick
        // expects to find unchanged.
        letters->append();
        letters->setValue("noe_name", 2);
        for (int i = 0; i < kLetterColumns.size(); ++i)
            letters->setValue(kLetterColumns[i], kLetterBefore[i]);
    }
    ReferencePicker* p = room.picker(picker);
    QVERIFY(p);

    inModal(
        p,
        [&] {
            // The target names the caller's dataset and the two columns to fill.
            p->pick({letters.get(), codeColumn, titleColumn});
        },
        [&] {
            // The picker must record the target before the user acts, because accept writes
            // through it.
            QCOMPARE(p->target().titleColumn, titleColumn);
            QCOMPARE(p->target().rows.data(), letters.get());
            // Row 1 is the second entry inserted: 20 among the subjects, 7 among the units, 9
            // among the companies. That is why the expected rows carry the second entry's code and
            // title.
            clickGridRow(p->grid(), 1);
            // Computed before branching, because only the double-click path needs the cell's
            // position.
            const QModelIndex cell = p->grid()->model()->index(1, 1);
            if (how == QLatin1String("button")) {
                // The button is found by its caption, so a change to the caption text breaks the
                // lookup.
                QTest::mouseClick(RunningProgram::button(p, QStringLiteral("قبول &Enter")), Qt::LeftButton);
            } else if (how == QLatin1String("enter")) {
                QTest::keyClick(p->grid(), Qt::Key_Return);
            } else {
                const QPoint at = p->grid()->visualRect(cell).center();
                QTest::mouseDClick(p->grid()->viewport(), Qt::LeftButton, {}, at);
            }
        });

    // After accept, the picker is hidden, its target is released and its list dataset is closed.
    QVERIFY(!p->isVisible());
    QVERIFY(!p->target().rows);
    QVERIFY(!p->listTable()->isOpen());
    // The caller's row waits, changed, for the letter window to save it.
    QCOMPARE(letters->state(), newLetter ? Dataset::State::Insert : Dataset::State::Edit);
    letters->post();
    QCOMPARE(room.storedLetter(), after);
    // A successful pick shows no message box.
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
}

void PickersTest::acceptOnAnEmptyListWritesEmptyValues_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<QString>("titleColumn");
    QTest::addColumn<QStringList>("after");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        // goroh_havale is left empty here, so accept writes empty code and title into cod_goroh
        // and onvan_goroh.
        row("subjects") << "TForm11"
                        << "cod_goroh"
                        << "onvan_goroh"
                        << QStringList{"", "", "2", "old sender", "4", "old receiver", "old name"};
        // list_vahed holds one entry, code 3, so a name search is needed to bring the list down to
        // nothing.
        row("units, searched to nothing")
            << "TForm26"
            << "cod_girande"
            << "onvan_girande" << QStringList{"1", "old group", "2", "old sender", "", "", "old name"};
    }
}

void PickersTest::acceptOnAnEmptyListWritesEmptyValues() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    QFETCH(QString, codeColumn);
    QFETCH(QString, titleColumn);
    QFETCH(QStringList, after);
    Room room(engine);
    room.addEntry("list_vahed", 3, QStringLiteral("واحد سه"));
    room.addLetter(2);
    QVERIFY(room.start());
    auto letters = room.letters();
    ReferencePicker* p = room.picker(picker);
    inModal(
        p,
        [&] {
            p->pick({letters.get(), codeColumn, titleColumn});
        },
        [&] {
            // The box is checked before use. For the subjects row, the list is already empty
            // without any search.
            if (p->nameSearchBox())
                typeInto(p->nameSearchBox(), QStringLiteral("هیچ"));
            // The list must be empty before Enter, or accept would write a real entry instead of
            // empty values.
            QCOMPARE(p->listTable()->recordCount(), 0);
            QTest::keyClick(p->grid(), Qt::Key_Return);
        });
    QVERIFY(!p->isVisible());
    letters->post();
    QCOMPARE(room.storedLetter(), after);
}

// A name that matches nothing is written exactly as typed. A name that narrows the list to one
// entry writes that entry's full title.
void PickersTest::companiesPickerTakesTheTypedName_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("name not in the list") << QStringLiteral("آقای O'Hara") << QStringLiteral("آقای O'Hara");
        row("part of a listed name") << QStringLiteral("پنج") << QStringLiteral("شرکت پنج");
    }
}

void PickersTest::companiesPickerTakesTheTypedName() {
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Room room(engine);
    room.addEntry("vahed_girande", 5, QStringLiteral("شرکت پنج"));
    room.addEntry("vahed_girande", 9, QStringLiteral("شرکت نه"));
    room.addLetter(1);
    QVERIFY(room.start());
    auto letters = room.letters();
    ReferencePicker* p = room.picker("TForm13");
    inModal(
        p,
        [&] {
            // No code column, so only shohrat_nam can change.
            p->pick({letters.get(), QString(), QStringLiteral("shohrat_nam")});
        },
        [&] {
            // The companies picker opens with the focus in its name search box, so typing starts
            // there without a click.
            QCOMPARE(p->focusWidget(), p->nameSearchBox());
            typeInto(p->nameSearchBox(), typed);
            // Return in the search box accepts, as Return on the grid does.
            QTest::keyClick(p->nameSearchBox(), Qt::Key_Return);
        });
    QVERIFY(!p->isVisible());
    letters->post();
    QCOMPARE(room.storedLetter().last(), written);
    // The first code column keeps its seeded "1", showing the companies picker writes nothing but
    // the title.
    QCOMPARE(room.storedLetter().first(), QStringLiteral("1"));
    // The search boxes keep their text until the next show empties them.
    QCOMPARE(p->nameSearchBox()->text(), typed);
}

void PickersTest::companiesPickerDeletesUntitledEntries_data() {
    dabir::test::addEngineRows();
}

void PickersTest::companiesPickerDeletesUntitledEntries() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("vahed_girande", 1, QStringLiteral("الف"));
    // A null QString variant stores a NULL title.
    room.addEntry("vahed_girande", 2, QVariant(QMetaType(QMetaType::QString)));
    room.addEntry("vahed_girande", 3, QStringLiteral("جیم"));
    room.addEntry("vahed_girande", 4, QVariant(QMetaType(QMetaType::QString)));
    // The units list gets an untitled entry too, to show that only the companies picker deletes
    // such entries.
    room.addEntry("list_vahed", 6, QVariant(QMetaType(QMetaType::QString)));
    QVERIFY(room.start());
    ReferencePicker* companies = room.picker("TForm13");
    inModal(
        companies, [&] { companies->pick({}); },
        [&] {
            // Codes 2 and 4 had NULL titles and are already gone when the list is shown.
            QCOMPARE(shownCodes(companies), (QStringList{"1", "3"}));
            // The last row in id order is current.
            QCOMPARE(companies->listTable()->text("cod"), QStringLiteral("3"));
            QTest::mouseClick(companies->cancelButton(), Qt::LeftButton);
        });
    // The untitled rows are deleted from the table, not just filtered out of the list.
    QCOMPARE(room.entries("vahed_girande"), (QStringList{QStringLiteral("1 الف"), QStringLiteral("3 جیم")}));

    // Every show cleans up again; the units picker leaves its list alone.
    room.addEntry("vahed_girande", 8, QVariant(QMetaType(QMetaType::QString)));
    // Code 8, added after the first show, is removed by the second one.
    inModal(
        companies, [&] { companies->pick({}); }, [&] { QTest::keyClick(companies->grid(), Qt::Key_Escape); });
    QCOMPARE(room.entries("vahed_girande"), (QStringList{QStringLiteral("1 الف"), QStringLiteral("3 جیم")}));
    ReferencePicker* units = room.picker("TForm26");
    inModal(
        units, [&] { units->pick({}); },
        [&] {
            // The units picker still shows code 6 despite its NULL title.
            QCOMPARE(shownCodes(units), QStringList{"6"});
            QTest::keyClick(units->grid(), Qt::Key_Escape);
        });
    QCOMPARE(room.entries("list_vahed"), QStringList{"6 <null>"});
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
}

// Every row runs for both searchable pickers. Each picker filters its own table, seeded the same
// way below.
void PickersTest::searchBoxesFilterTheList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");
    for (const QString& engine : dabir::test::engines()) {
        for (const char* picker : {"TForm13", "TForm26"}) {
            auto row = [&](const char* label) -> QTestData& {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(picker) +
                                                QLatin1Char(' ') + QLatin1String(label)))
                       << engine << QString::fromLatin1(picker);
            };
            // No search shows all five entries in insertion order, so 13 comes before 4.
            row("both empty") << ""
                              << ""
                              << "" << QStringList{"3", "13", "4", "5", "6"};
            row("code") << "3"
                        << ""
                        << "cod = 3" << QStringList{"3"};
            // Persian digits in the code box become the number 13 in the filter.
            row("code in Persian digits") << QStringLiteral("۱۳") << ""
                                          << "cod = 13" << QStringList{"13"};
            // The filter keeps the picker's exact spacing. It matches "ab shop", "x-ab" and "AB"
            // but not "cd" or "O'Neil".
            row("name, any letter case") << ""
                                         << "ab"
                                         << "onvan  Like  '*ab*'" << QStringList{"3", "13", "4"};
            row("code and name") << "3"
                                 << "ab"
                                 << "cod = 3 and onvan  Like  '*ab*'" << QStringList{"3"};
            row("code and name, no match") << "5"
                                           << "ab"
                                           << "cod = 5 and onvan  Like  '*ab*'" << QStringList{};
            // The apostrophe is doubled inside the quoted pattern, so the filter stays one literal
            // and matches only O'Neil.
            row("apostrophe") << ""
                              << "O'N"
                              << "onvan  Like  '*O''N*'" << QStringList{"6"};
        }
    }
}

void PickersTest::searchBoxesFilterTheList() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    Room room(engine);
    const QString table =
        picker == QLatin1String("TForm13") ? QStringLiteral("vahed_girande") : QStringLiteral("list_vahed");
    // The insertion order 3, 13, 4, 5, 6 fixes the order the expected code lists use.
    room.addEntry(table, 3, QStringLiteral("ab shop"));
    room.addEntry(table, 13, QStringLiteral("x-ab"));
    room.addEntry(table, 4, QStringLiteral("AB"));
    room.addEntry(table, 5, QStringLiteral("cd"));
    room.addEntry(table, 6, QStringLiteral("O'Neil"));
    QVERIFY(room.start());
    ReferencePicker* p = room.picker(picker);
    inModal(
        p, [&] { p->pick({}); },
        [&] {
            typeInto(p->codeSearchBox(), code);
            typeInto(p->nameSearchBox(), name);
            // Compared as exact text after both boxes have been typed into.
            QCOMPARE(p->listTable()->filter(), filter);
            QCOMPARE(shownCodes(p), codes);
            QTest::keyClick(p->grid(), Qt::Key_Escape);
        });
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
}

void PickersTest::codeSearchThatIsNotANumber_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    for (const QString& engine : dabir::test::engines())
        for (const char* picker : {"TForm13", "TForm26"})
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(picker)))
                << engine << QString::fromLatin1(picker);
}

void PickersTest::codeSearchThatIsNotANumber() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    Room room(engine);
    const QString table =
        picker == QLatin1String("TForm13") ? QStringLiteral("vahed_girande") : QStringLiteral("list_vahed");
    room.addEntry(table, 3, QStringLiteral("سه"));
    room.addEntry(table, 4, QStringLiteral("چهار"));
    QVERIFY(room.start());
    ReferencePicker* p = room.picker(picker);
    inModal(
        p, [&] { p->pick({}); },
        [&] {
            // Typing "x" after "3" leaves "3x" in the code box, which is not a number. One error
            // box appears, and its text contains "3x".
            typeInto(p->codeSearchBox(), QStringLiteral("3"));
            typeInto(p->codeSearchBox(), QStringLiteral("x"));
            QTest::keyClick(p->grid(), Qt::Key_Escape);
        });
    const auto& shown = room.program.prompter.shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, ScriptedPrompter::Icon::Error);
    QVERIFY2(shown.first().text.contains(QStringLiteral("3x")), qPrintable(shown.first().text));
}

void PickersTest::hostileTextsOnlyEverSearch_data() {
    dabir::test::addEngineRows();
}

// Hostile texts in both search boxes: the list only ever narrows or the layer's error is shown, no entry
// changes; a Persian yeh and Persian digits then find the Arabic yeh and ASCII digits stored.
void PickersTest::hostileTextsOnlyEverSearch() {
    QFETCH(QString, engine);
    Room room(engine);
    // Stored with the yeh and the ASCII digits that the searches at the end must find from other
    // spellings.
    room.addEntry(QStringLiteral("vahed_girande"), 42, QStringLiteral("\u0639\u0644\u064a"));
    room.addEntry(QStringLiteral("vahed_girande"), 5, QStringLiteral("cd"));
    QVERIFY(room.start());
    auto c = room.program.site.db().connect();
    // A snapshot of every stored row, compared at the end to show no search changed an entry.
    const QStringList before = dabir::test::tableRows(*c, QStringLiteral("vahed_girande"));
    ReferencePicker* p = room.picker(QStringLiteral("TForm13"));
    inModal(
        p, [&] { p->pick({}); },
        [&] {
            for (QLineEdit* box : {p->codeSearchBox(), p->nameSearchBox()}) {
                for (const auto& [name, text] : dabir::test::hostileInputs()) {
                    room.program.prompter.clear();
                    // setText changes the box in one step, so each hostile text is searched once
                    // as a whole.
                    box->setText(text);
                    // Any box that appears must be an error with text. A search may also run
                    // without any box.
                    for (const auto& shown : room.program.prompter.shown())
                        QVERIFY2(shown.icon == ScriptedPrompter::Icon::Error && !shown.text.isEmpty(),
                                 qPrintable(name));
                    const QStringList codes = shownCodes(p);
                    // Only two entries exist, so any list longer than two would mean a filter let
                    // in rows that are not there.
                    QVERIFY2(codes.size() <= 2, qPrintable(name));
                    box->clear();
                }
            }
            room.program.prompter.clear();
            // Typed with the other yeh, it still finds code 42.
            typeInto(p->nameSearchBox(), QStringLiteral("\u0639\u0644\u06cc"));
            QCOMPARE(shownCodes(p), QStringList{"42"});
            p->nameSearchBox()->clear();
            // Persian digits in the code box find the entry stored as 42.
            p->codeSearchBox()->setText(QStringLiteral("\u06f4\u06f2"));
            QCOMPARE(shownCodes(p), QStringList{"42"});
            QVERIFY(room.program.prompter.shown().isEmpty());
            QTest::keyClick(p->grid(), Qt::Key_Escape);
        });
    // No entry was changed, added or removed.
    QCOMPARE(dabir::test::tableRows(*c, QStringLiteral("vahed_girande")), before);
}

void PickersTest::cancelLeavesTheLetterUnchanged_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<bool>("escape");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("subjects, cancel button") << "TForm11" << false;
        row("units, Esc") << "TForm26" << true;
        row("companies, Esc") << "TForm13" << true;
        row("companies, cancel button") << "TForm13" << false;
    }
}

void PickersTest::cancelLeavesTheLetterUnchanged() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    QFETCH(bool, escape);
    Room room(engine);
    // Codes 8 and 9 go into all three lists, so each picker has a row to select before cancelling.
    for (const char* table : {"goroh_havale", "list_vahed", "vahed_girande"}) {
        room.addEntry(QString::fromLatin1(table), 8, QStringLiteral("هشت"));
        room.addEntry(QString::fromLatin1(table), 9, QStringLiteral("نه"));
    }
    room.addLetter(1);
    QVERIFY(room.start());
    auto letters = room.letters();
    ReferencePicker* p = room.picker(picker);
    const QString title =
        picker == QLatin1String("TForm13") ? QStringLiteral("shohrat_nam") : QStringLiteral("onvan_vahed");
    // The companies picker gets no code column. The other two write into the sender's unit
    // columns.
    const QString code = picker == QLatin1String("TForm13") ? QString() : QStringLiteral("cod_vahed");
    inModal(
        p,
        [&] {
            p->pick({letters.get(), code, title});
        },
        [&] {
            if (p->nameSearchBox())
                typeInto(p->nameSearchBox(), QStringLiteral("نه"));
            // A row is selected, so the cancel really discards a choice.
            clickGridRow(p->grid(), 0);
            if (escape)
                QTest::keyClick(p->grid(), Qt::Key_Escape);
            else
                QTest::mouseClick(RunningProgram::button(p, QStringLiteral("انصراف &Esc")), Qt::LeftButton);
        });
    QVERIFY(!p->isVisible());
    QVERIFY(!p->target().rows);
    // Browse state shows the picker never touched the caller's dataset, not even to start an edit.
    QCOMPARE(letters->state(), Dataset::State::Browse);
    QCOMPARE(room.storedLetter(), kLetterBefore);
    // The units and subjects pickers drop their filter on closing; the companies picker keeps it.
    QCOMPARE(p->listTable()->filter().isEmpty(), picker != QLatin1String("TForm13"));
}

void PickersTest::acceptWithoutTargetWritesNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    for (const QString& engine : dabir::test::engines())
        for (const char* picker : {"TForm11", "TForm13", "TForm26"})
            QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(picker)))
                << engine << QString::fromLatin1(picker);
}

// Opened from the main window's action list, a picker has no caller: accept only closes it.
void PickersTest::acceptWithoutTargetWritesNothing() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    Room room(engine);
    room.addEntry("goroh_havale", 8, QStringLiteral("هشت"));
    room.addEntry("list_vahed", 8, QStringLiteral("هشت"));
    room.addEntry("vahed_girande", 8, QStringLiteral("هشت"));
    room.addLetter(2);
    QVERIFY(room.start());
    ReferencePicker* p = room.picker(picker);
    // Opened without pick(), so the picker has no target.
    dabir::ui::showModeless(p);
    // QTRY_VERIFY keeps processing events until the list has opened after the show.
    QTRY_VERIFY(p->listTable()->isOpen());
    QCOMPARE(shownCodes(p), QStringList{"8"});
    // With no target, accept only closes the picker, and the stored letter keeps kLetterBefore.
    QTest::mouseClick(p->acceptButton(), Qt::LeftButton);
    QVERIFY(!p->isVisible());
    QCOMPARE(room.storedLetter(), kLetterBefore);
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
}

void PickersTest::newEntryIsReadBackIntoTheList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<QString>("titleColumn");
    // The editor already open from the main window's panel when the picker asks for it, and what it holds:
    // "" (not open), "browsing", "new entry" or "edit" (typed, not saved).
    QTest::addColumn<QString>("openBefore");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        // Each row names the picker, the editor its new-entry button opens, and that editor's
        // table.
        row("subjects") << "TForm11"
                        << "Tform1"
                        << "goroh_havale"
                        << "cod_goroh"
                        << "onvan_goroh"
                        << "";
        row("companies") << "TForm13"
                         << "Tform3"
                         << "vahed_girande"
                         << ""
                         << "shohrat_nam"
                         << "";
        row("units") << "TForm26"
                     << "Tform2"
                     << "list_vahed"
                     << "cod_vahed"
                     << "onvan_vahed"
                     << "";
        row("subjects, editor open") << "TForm11"
                                     << "Tform1"
                                     << "goroh_havale"
                                     << "cod_goroh"
                                     << "onvan_goroh"
                                     << "browsing";
        row("subjects, editor open with a new entry") << "TForm11"
                                                      << "Tform1"
                                                      << "goroh_havale"
                                                      << "cod_goroh"
                                                      << "onvan_goroh"
                                                      << "new entry";
        row("companies, editor open with an edit") << "TForm13"
                                                   << "Tform3"
                                                   << "vahed_girande"
                                                   << ""
                                                   << "shohrat_nam"
                                                   << "edit";
    }
}

void PickersTest::newEntryIsReadBackIntoTheList() {
    QFETCH(QString, engine);
    QFETCH(QString, picker);
    QFETCH(QString, editor);
    QFETCH(QString, table);
    QFETCH(QString, codeColumn);
    QFETCH(QString, titleColumn);
    QFETCH(QString, openBefore);
    Room room(engine);
    // Codes out of key order: the new entry is still the last row, in key order.
    room.addEntry(table, 40, QStringLiteral("چهل"));
    // Seeded as 40 and then 30, so the list order, 40 then 30, differs from code order.
    room.addEntry(table, 30, QStringLiteral("سی"));
    room.addLetter(1);
    QVERIFY(room.start());
    auto letters = room.letters();
    ReferencePicker* p = room.picker(picker);
    // The editor is the one the picker's new-entry button brings up, found by its window name.
    auto* e = room.program.forms->find<ListEditor>(editor);
    QVERIFY(e);
    // The apostrophe checks that the new title survives saving and being written into the letter.
    const QString fresh = QStringLiteral("تازه O'Day");
    const bool edit = openBefore == QLatin1String("edit");
    // Clicks go through the window system, which delivers them only to a window that accepts
    // input.
    auto press = [e](const QString& caption) { clickThroughWindow(RunningProgram::button(e, caption)); };

    // Work begun in the editor opened as the main window's panel opens it.
    if (!openBefore.isEmpty()) {
        // Opened modeless, as the main window's panel opens it, before the picker exists on
        // screen.
        dabir::ui::showModeless(e);
        QTRY_VERIFY(e->listTable()->isOpen());
        if (openBefore == QLatin1String("new entry")) {
            press(QStringLiteral("F5  جديد "));
            typeInto(e->titleBox(), fresh);
        } else if (edit) {
            press(QStringLiteral("F6 ويرايش"));
            QCOMPARE(e->codeBox()->text(), QStringLiteral("30"));  // the first row in code order
            e->titleBox()->selectAll();
            typeInto(e->titleBox(), fresh);
        }
    }

    // Every click goes through the window system, which gives it only to a window that takes input.
    inModal(
        p,
        [&] {
            p->pick({letters.get(), codeColumn, titleColumn});
        },
        [&] {
            // The editor runs as a nested modal over the modal picker, opened by the picker's
            // new-entry button.
            inModal(
                e, [&] { clickThroughWindow(p->newEntryButton()); },
                [&] {
                    if (openBefore.isEmpty() || openBefore == QLatin1String("browsing")) {
                        press(QStringLiteral("F5  جديد "));
                        // The editor proposes one above the highest code: with 40 and 30 stored,
                        // it offers 41.
                        QCOMPARE(e->codeBox()->text(), QStringLiteral("41"));
                        typeInto(e->titleBox(), fresh);
                    } else {
                        // What was typed before is still there to be saved.
                        QVERIFY(e->inEntryState());
                        QCOMPARE(e->pendingAction(),
                                 edit ? ListEditor::Pending::Edit : ListEditor::Pending::New);
                        QCOMPARE(e->codeBox()->text(), edit ? QStringLiteral("30") : QStringLiteral("41"));
                        QCOMPARE(e->titleBox()->text(), fresh);
                    }
                    // Saving leaves entry state before exit is pressed, so exit closes the editor
                    // without asking anything.
                    press(QStringLiteral(" F2 ثبت "));
                    QVERIFY(!e->inEntryState());
                    press(QStringLiteral("Esc  خروج "));
                });
            QVERIFY(!e->isVisible());
            // On the editor's close, the picker reads its list again. A new entry comes last,
            // "40", "30", "41", while an edit keeps two rows.
            QCOMPARE(shownCodes(p), edit ? QStringList({"40", "30"}) : QStringList({"40", "30", "41"}));
            // The saved entry is current: the third row for a new entry and the second, code 30,
            // for an edit.
            QCOMPARE(p->listTable()->recNo(), edit ? 2 : 3);
            // Accept writes the current row, the one just saved, into the letter.
            clickThroughWindow(p->acceptButton());
        });
    QVERIFY(!p->isVisible());
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
    letters->post();
    // An edit keeps code 30. A new entry got 41.
    const QString code = edit ? QStringLiteral("30") : QStringLiteral("41");
    const QStringList stored = room.storedLetter();
    QCOMPARE(stored.at(kLetterColumns.indexOf(titleColumn)), fresh);
    // The companies rows have no code column, so only their title is checked.
    if (!codeColumn.isEmpty())
        QCOMPARE(stored.at(kLetterColumns.indexOf(codeColumn)), code);
    // The stored list ends with the saved entry, "41 …" after a new entry or "30 …" after an edit.
    QCOMPARE(room.entries(table).last(), code + QLatin1Char(' ') + fresh);
    QCOMPARE(room.entries(table).size(), edit ? 2 : 3);
}

QTEST_MAIN(PickersTest)
#include "tst_pickers.moc"
