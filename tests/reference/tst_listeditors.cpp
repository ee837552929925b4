// The reference list editors inside the running program: new entries with their pre-filled code and the
// uniqueness test, edits carried into the letters of both kinds, search and select, delete, the keys, the
// sort items, the count label and the print seam.

#include "support/HostileInputs.h"
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "app/MainWindow.h"
#include "app/SavingNotice.h"
#include "reference/ListEditor.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using dabir::Dataset;
using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::reference::ListEditor;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;

namespace {

const QString kEnterBoth = QStringLiteral("لطفا کد و عنوان را وارد کنید");
const QString kDuplicate = QStringLiteral("كد تكراري ميباشد");
const QString kNew = QStringLiteral("F5  جديد ");
const QString kEdit = QStringLiteral("F6 ويرايش");
const QString kSearch = QStringLiteral("F9 جستجو");
const QString kDelete = QStringLiteral("F7 حذف ");
const QString kSave = QStringLiteral(" F2 ثبت ");
const QString kSelect = QStringLiteral("انتخاب ركورد");
const QString kCancel = QStringLiteral(" Escانصراف");
const QString kExit = QStringLiteral("Esc  خروج ");

// Key presses that carry Persian letters as well as Latin ones.
void typeInto(QWidget* widget, const QString& text) {
    // Each character becomes a press and a release with no modifiers. An ASCII character gets the
    // key code of its upper-case form, so 'a' (0x61) becomes 'A' (0x41), which is Qt::Key_A. Any
    // other character gets Qt::Key_unknown and travels only in the event text, so Persian letters
    // reach the box's validators and key handlers one by one.
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Selects what a box holds and types over it (an empty text deletes it).
void typeOver(QLineEdit* box, const QString& text) {
    // Focus comes first so focus-bound handlers see the keys, and selecting all makes the typed
    // text replace the old contents instead of joining them.
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeInto(box, text);
}

// Clicks a shown button of the window by its caption.
void click(QWidget* window, const QString& caption) {
    // A failed check here returns only from this helper; the calling test goes on but is already
    // marked failed.
    QPushButton* button = RunningProgram::button(window, caption);
    QVERIFY2(button, qPrintable(caption));
    // A hidden button would still take a synthetic click, so this check keeps the tests to buttons
    // a user could actually reach.
    QVERIFY2(button->isVisible(), qPrintable(caption));
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickGridRow(dabir::ui::bound::DatasetGrid* grid, int row) {
    // The click goes to the centre of the row's cell in column 1, in viewport coordinates as
    // visualRect gives them, which makes that row current.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The letter columns that copy reference entries: code and title columns by list.
const QStringList kLetterColumns = {"cod_goroh",   "onvan_goroh",   "cod_vahed",  "onvan_vahed",
                                    "cod_girande", "onvan_girande", "shohrat_nam"};

// Every kLetterColumns name that does not start with "cod_" is a title column, shohrat_nam
// included, so addLetter and letterAfter put the title there.
bool isCodeColumn(const QString& column) {
    return column.startsWith(QLatin1String("cod_"));
}

// One program on one engine per test. Rows are inserted through db() before program.start(), so
// the editors open on them.
struct Room {
    // Settings are seeded in the constructor, so every room has them before start() is called.
    explicit Room(const QString& engine) : program(engine) { program.seedSettings(); }

    RunningProgram program;

    // Each call asks the site's database for a connection, and callers hold it only for the
    // statement at hand.
    std::shared_ptr<dabir::Connection> db() { return program.site.db().connect(); }

    // The table and column names go through c->q, and the code and title are bound as parameters,
    // so titles with apostrophes such as O'Brien are stored unchanged.
    void addEntry(const QString& table, const QVariant& code, const QVariant& title) {
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                       .arg(c->q(table), c->q(QStringLiteral("cod")), c->q(QStringLiteral("onvan"))),
                   {code, title});
    }

    // The rows come back as "code title" in ID order, which is insertion order and not code order.
    // For that reason an expected list can read {"7 e7", "3 e3", "8 ..."}.
    QStringList entries(const QString& table) {
        QStringList rows;
        for (const QVariantList& row : StoredRows(db(), table)
                                           .orderBy({QStringLiteral("ID")})
                                           .rows({QStringLiteral("cod"), QStringLiteral("onvan")}))
            rows << row[0].toString() + QLatin1Char(' ') + row[1].toString();
        return rows;
    }

    // A letter of the kind whose code columns hold `code` and whose title columns hold `title`.
    void addLetter(int kind, const QString& code, const QString& title) {
        // noe_name takes the kind (the tests use 1 and 2). Every code column gets the code as an
        // integer, and every other column gets the title.
        auto c = db();
        QStringList names{c->q(QStringLiteral("noe_name"))};
        QVariantList values{kind};
        for (const QString& column : kLetterColumns) {
            names << c->q(column);
            values << (isCodeColumn(column) ? QVariant(code.toLongLong()) : QVariant(title));
        }
        // The placeholders are one "?" for noe_name plus ", ?" once per letter column: eight in
        // all for the eight names.
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                       .arg(c->q(QStringLiteral("name_varede")), names.join(QStringLiteral(", ")),
                            QStringLiteral(", ?").repeated(kLetterColumns.size())),
                   values);
    }

    // Each letter's reference columns in key order, "column=value" joined by "|".
    QStringList letters() {
        // Each letter becomes one string, such as "cod_goroh=10|onvan_goroh=O'Brien|...", so a
        // whole letter is compared at once.
        QStringList rows;
        for (const QVariantList& row : StoredRows(db(), QStringLiteral("name_varede"))
                                           .orderBy({QStringLiteral("ID")})
                                           .rows(kLetterColumns)) {
            QStringList cells;
            for (int i = 0; i < kLetterColumns.size(); ++i)
                cells << kLetterColumns[i] + QLatin1Char('=') + row[i].toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The editor shown as the main window shows it.
    ListEditor* open(const QString& name) {
        // find may return null for an unknown name, and open then returns null without showing
        // anything.
        auto* editor = program.forms->find<ListEditor>(name);
        if (!editor)
            return nullptr;
        dabir::ui::showModeless(editor);
        return editor;
    }
};

// Codes of the rows the editor's list shows, in its order.
QStringList shownCodes(const ListEditor* editor) {
    // The list dataset is read record by record in its own order, so the result follows the
    // editor's current sort and filter.
    QStringList codes;
    const Dataset* list = editor->listTable();
    for (int i = 0; i < list->recordCount(); ++i) codes << list->textAt(i, QStringLiteral("cod"));
    return codes;
}

// Tform1 maps to goroh_havale, Tform2 to list_vahed, and any other name to vahed_girande.
QString tableOf(const QString& editor) {
    if (editor == QLatin1String("Tform1"))
        return QStringLiteral("goroh_havale");
    if (editor == QLatin1String("Tform2"))
        return QStringLiteral("list_vahed");
    return QStringLiteral("vahed_girande");
}

// The letter columns an editor's edits are carried into.
QStringList copiesOf(const QString& editor) {
    // Tform2's edits reach two code/title pairs, while any name other than Tform1 or Tform2
    // reaches only the title column shohrat_nam.
    if (editor == QLatin1String("Tform1"))
        return {"cod_goroh", "onvan_goroh"};
    if (editor == QLatin1String("Tform2"))
        return {"cod_vahed", "onvan_vahed", "cod_girande", "onvan_girande"};
    return {"shohrat_nam"};
}

// A letter as Room::letters() shows it: the copied columns with the new values, the others as they were.
QString letterAfter(const QStringList& copies, const QString& oldCode, const QString& oldTitle,
                    const QString& newCode, const QString& newTitle) {
    // Example: copies {"shohrat_nam"}, old 10/O'Brien, new 12/x gives
    // cod_goroh=10|onvan_goroh=O'Brien|...|shohrat_nam=x. A code that no copied column holds stays
    // old in the letter.
    QStringList cells;
    for (const QString& column : kLetterColumns) {
        const bool copied = copies.contains(column);
        const QString value =
            isCodeColumn(column) ? (copied ? newCode : oldCode) : (copied ? newTitle : oldTitle);
        cells << column + QLatin1Char('=') + value;
    }
    return cells.join(QLatin1Char('|'));
}

}  // namespace

// Each slot builds its own Room, so no database state passes between cases. Most slots run once
// per engine through their _data rows.
class ListEditorsTest : public QObject {
    Q_OBJECT

private slots:
    // The application is configured once, before any case opens a window.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void newEntry_data();
    void newEntry();
    void hostileTextsOnlyEverSearch_data();
    void hostileTextsOnlyEverSearch();
    void newEntryRefused_data();
    void newEntryRefused();
    void boxesTakeWhatTheColumnsHold();
    void editCarriesIntoLetters_data();
    void editCarriesIntoLetters();
    void editToACodeInUse_data();
    void editToACodeInUse();
    void searchAndSelect_data();
    void searchAndSelect();
    void codeSearchThatIsNotANumber_data();
    void codeSearchThatIsNotANumber();
    void deleteEntry_data();
    void deleteEntry();
    void unsavedEntryAskedAboutWhenTheProgramEnds_data();
    void unsavedEntryAskedAboutWhenTheProgramEnds();
    void keysAndEscape_data();
    void keysAndEscape();
    void sortItems_data();
    void sortItems();
    void countLabelKeepsTheCountOfTheShow_data();
    void countLabelKeepsTheCountOfTheShow();
    void printHandsTheListToThePreview_data();
    void printHandsTheListToThePreview();
};

void ListEditorsTest::newEntry_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("editor");
    // The expected pre-filled code is "1" for an empty list and otherwise one above the largest
    // code: {7, 3} gives 8 and {3} gives 4.
    QTest::addColumn<QList<int>>("codes");  // the list before, in key order
    QTest::addColumn<QString>("prefilled");
    QTest::addColumn<QString>("typedCode");  // empty: the pre-filled code is kept
    QTest::addColumn<QStringList>("after");
    // The apostrophe in the title checks that the saved text survives the storage layer.
    const QString title = QStringLiteral("عنوان O'Brien");
    for (const QString& engine : dabir::test::engines()) {
        // Each row is named "<engine> <label>" and begins with the engine column, so the remaining
        // columns follow in declaration order.
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("subjects, empty list") << "Tform1" << QList<int>{} << "1"
                                    << "" << QStringList{"1 " + title};
        row("units, after the largest code") << "Tform2" << QList<int>{7, 3} << "8"
                                             << "" << QStringList{"7 e7", "3 e3", "8 " + title};
        row("companies, a code typed over") << "Tform3" << QList<int>{3} << "4"
                                            << "10" << QStringList{"3 e3", "10 " + title};
    }
}

void ListEditorsTest::newEntry() {
    QFETCH(QString, engine);
    QFETCH(QString, editor);
    QFETCH(QList<int>, codes);
    QFETCH(QString, prefilled);
    QFETCH(QString, typedCode);
    QFETCH(QStringList, after);
    Room room(engine);
    for (int code : codes) room.addEntry(tableOf(editor), code, QStringLiteral("e%1").arg(code));
    QVERIFY(room.program.start());
    ListEditor* e = room.open(editor);
    QVERIFY(e && e->listTable()->isOpen());

    // New puts the editor into entry state: the code box is writable and the grid is disabled
    // until the entry ends.
    click(e, kNew);
    QVERIFY(e->inEntryState());
    QCOMPARE(e->pendingAction(), ListEditor::Pending::New);
    QCOMPARE(e->codeBox()->text(), prefilled);
    QVERIFY(!e->codeBox()->isReadOnly());
    QVERIFY(!e->grid()->isEnabled());
    if (!typedCode.isEmpty())
        typeOver(e->codeBox(), typedCode);
    // The title is typed straight into the title box whatever the focus, so this Enter matters
    // only for any effect it has on the code box.
    QTest::keyClick(e->codeBox(), Qt::Key_Return);  // Enter moves on to the title
    typeInto(e->titleBox(), QStringLiteral("عنوان O'Brien"));
    QTest::keyClick(e->titleBox(), Qt::Key_Return);  // Enter in the title saves

    // An empty box log means the save met no refusal message.
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
    QCOMPARE(room.entries(tableOf(editor)), after);
    QVERIFY(!e->inEntryState());
    QVERIFY(e->codeBox()->isReadOnly());
    // After the save the dataset is back in Browse, with the new row current.
    QCOMPARE(e->listTable()->state(), Dataset::State::Browse);
    QCOMPARE(e->listTable()->text("onvan"), QStringLiteral("عنوان O'Brien"));
    QVERIFY(room.program.forms->savingNotice()->isVisible());
}

void ListEditorsTest::newEntryRefused_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typedCode");  // empty: the pre-filled code is kept
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Only the duplicate-code case hands back a fresh empty row; the other refusals keep what was
    // typed.
    QTest::addColumn<bool>("rowKept");  // the typed values stay in the pending row
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        // The pre-filled code is kept here, and the empty title alone triggers the refusal.
        row("empty title") << ""
                           << "" << kEnterBoth << true;
        // A code of 0 is refused with the same message as a missing value.
        row("code 0") << "0"
                      << "x" << kEnterBoth << true;
        // Code 3 collides with the entry the test stores first.
        row("code in use") << "3"
                           << "x" << kDuplicate << false;
    }
}

// The code box takes what the list's whole-number code column holds: digits only, nine at most, Persian
// digits as ASCII; the title box the 100 characters the editor allows.
void ListEditorsTest::boxesTakeWhatTheColumnsHold() {
    // This runs on sqlite only: the box limits are the editor's own.
    Room room(QStringLiteral("sqlite"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");
    click(e, kNew);
    // The minus sign is refused while the digit goes through, so "-2" leaves "2".
    typeOver(e->codeBox(), QStringLiteral("-2"));
    QCOMPARE(e->codeBox()->text(), QStringLiteral("2"));
    // Only the first nine of the eleven digits are kept.
    typeOver(e->codeBox(), QStringLiteral("12345678901"));
    QCOMPARE(e->codeBox()->text(), QStringLiteral("123456789"));
    typeOver(e->codeBox(), QStringLiteral("۱۲"));
    QCOMPARE(e->codeBox()->text(), QStringLiteral("12"));
    e->titleBox()->setFocus();
    // insert() skips the key events, so only the box's length limit cuts the 130 letters; the
    // stored row below shows that limit is 100.
    e->titleBox()->insert(QString(130, QChar(u'ع')));
    QCOMPARE(e->titleBox()->text().size(), ListEditor::kTitleLength);
    // The save uses code 12 and the full-length title, and it must pass without a message.
    click(e, kSave);
    QCOMPARE(room.program.prompter.boxTexts(), QStringList());
    QCOMPARE(room.entries("goroh_havale"), QStringList{QStringLiteral("12 ") + QString(100, QChar(u'ع'))});
}

void ListEditorsTest::newEntryRefused() {
    QFETCH(QString, engine);
    QFETCH(QString, typedCode);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, rowKept);
    Room room(engine);
    // With 3 stored, the pre-fill is 4 and typing 3 collides.
    room.addEntry("goroh_havale", 3, QStringLiteral("سه"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");

    click(e, kNew);
    if (!typedCode.isEmpty())
        typeOver(e->codeBox(), typedCode);
    typeInto(e->titleBox(), title);
    click(e, kSave);

    // Exactly one message is shown, the one the case expects, and nothing is stored.
    QCOMPARE(room.program.prompter.boxTexts(), QStringList{message});
    QCOMPARE(room.entries("goroh_havale"), QStringList{QStringLiteral("3 سه")});
    QVERIFY(e->inEntryState());
    QCOMPARE(e->pendingAction(), ListEditor::Pending::New);
    // After a refusal the dataset stays in Insert, so the next save is still a new entry.
    QCOMPARE(e->listTable()->state(), Dataset::State::Insert);
    if (rowKept) {
        QCOMPARE(e->titleBox()->text(), title);
    } else {  // a fresh empty row: the typed values are gone
        QCOMPARE(e->codeBox()->text(), QString());
        QCOMPARE(e->titleBox()->text(), QString());
    }

    // Still a new entry: corrected values are saved.
    typeOver(e->codeBox(), QStringLiteral("9"));
    typeOver(e->titleBox(), QStringLiteral("نه"));
    click(e, kSave);
    QCOMPARE(room.program.prompter.boxTexts().size(), 1);
    QCOMPARE(room.entries("goroh_havale"), (QStringList{QStringLiteral("3 سه"), QStringLiteral("9 نه")}));
    QVERIFY(!e->inEntryState());
}

void ListEditorsTest::editCarriesIntoLetters_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<QString>("newTitle");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        // In the title-only rows the code is 10, the code already stored, and the test then leaves
        // the code box untouched.
        row("subjects, code and title") << "Tform1"
                                        << "12" << QStringLiteral("گروه O'Brien's");
        row("subjects, title only") << "Tform1"
                                    << "10" << QStringLiteral("B'x");
        row("units, code and title") << "Tform2"
                                     << "12" << QStringLiteral("واحد O'Hara");
        row("units, code only") << "Tform2"
                                << "11" << QStringLiteral("O'Brien");
        row("companies, title") << "Tform3"
                                << "12" << QStringLiteral("آقای O'Brien");
    }
}

// Letters of both kinds holding the edited entry change in exactly the editor's columns; a letter naming
// another entry stays as it was. Every other reference column of the letters holds the same old code and
// title, so a statement on the wrong column would show.
void ListEditorsTest::editCarriesIntoLetters() {
    QFETCH(QString, engine);
    QFETCH(QString, editor);
    QFETCH(QString, newCode);
    QFETCH(QString, newTitle);
    const QString oldTitle = QStringLiteral("O'Brien");
    const QString other = QStringLiteral("دیگر");
    Room room(engine);
    // Entry 10 has one letter of each kind, and one letter of kind 1 names entry 20. That letter
    // must come through unchanged.
    room.addEntry(tableOf(editor), 10, oldTitle);
    room.addEntry(tableOf(editor), 20, other);
    room.addLetter(1, "10", oldTitle);
    room.addLetter(2, "10", oldTitle);
    room.addLetter(1, "20", other);
    // The snapshot is taken before the program starts, so it holds the letters exactly as stored.
    const QStringList lettersBefore = room.letters();
    QVERIFY(room.program.start());
    ListEditor* e = room.open(editor);

    // Row 0 is entry 10, the lower code of the two.
    clickGridRow(e->grid(), 0);
    click(e, kEdit);
    QCOMPARE(e->pendingAction(), ListEditor::Pending::Edit);
    if (newCode != QLatin1String("10"))
        typeOver(e->codeBox(), newCode);
    typeOver(e->titleBox(), newTitle);
    click(e, kSave);

    QVERIFY(room.program.prompter.boxTexts().isEmpty());
    QVERIFY(!e->inEntryState());
    QVERIFY(room.program.forms->savingNotice()->isVisible());
    QCOMPARE(room.entries(tableOf(editor)),
             (QStringList{newCode + QLatin1Char(' ') + newTitle, "20 " + other}));
    const QStringList copies = copiesOf(editor);
    // The third letter must equal its snapshot: only letters holding entry 10 change.
    QCOMPARE(room.letters(),
             (QStringList{letterAfter(copies, "10", oldTitle, newCode, newTitle),
                          letterAfter(copies, "10", oldTitle, newCode, newTitle), lettersBefore.at(2)}));
}

void ListEditorsTest::editToACodeInUse_data() {
    dabir::test::addEngineRows();
}

void ListEditorsTest::editToACodeInUse() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("list_vahed", 10, QStringLiteral("الف"));
    room.addEntry("list_vahed", 20, QStringLiteral("ب"));
    room.addLetter(2, "10", QStringLiteral("الف"));
    const QStringList lettersBefore = room.letters();
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform2");

    // No row is clicked, so the edit starts on the current row, entry 10.
    click(e, kEdit);
    typeOver(e->codeBox(), QStringLiteral("20"));
    typeOver(e->titleBox(), QStringLiteral("ج"));
    click(e, kSave);

    // On the duplicate, neither the list nor the letters change.
    QCOMPARE(room.program.prompter.boxTexts(), QStringList{kDuplicate});
    QCOMPARE(room.entries("list_vahed"), (QStringList{QStringLiteral("10 الف"), QStringLiteral("20 ب")}));
    QCOMPARE(room.letters(), lettersBefore);
    QVERIFY(e->inEntryState());
    QCOMPARE(e->pendingAction(), ListEditor::Pending::Edit);
    // The boxes show the stored row again, not the values typed.
    QCOMPARE(e->codeBox()->text(), QStringLiteral("10"));  // back on the row, unchanged
    QCOMPARE(e->titleBox()->text(), QStringLiteral("الف"));

    // Another try with a free code: letters follow the values from before the edit began.
    typeOver(e->codeBox(), QStringLiteral("30"));
    click(e, kSave);
    QCOMPARE(room.program.prompter.boxTexts().size(), 1);
    QCOMPARE(room.entries("list_vahed"), (QStringList{QStringLiteral("30 الف"), QStringLiteral("20 ب")}));
    const QStringList copies = copiesOf("Tform2");
    QCOMPARE(room.letters(),
             QStringList{letterAfter(copies, "10", QStringLiteral("الف"), "30", QStringLiteral("الف"))});
}

void ListEditorsTest::searchAndSelect_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    // The expected filter is the exact string built: "Cod  ='12'" with two spaces, and "onvan like
    // '*...*'" with apostrophes doubled, joined by " and ". The title match ignores case, so "ab
    // shop", "x-ab" and "AB" give 3, 4, 12 in code order.
    QTest::addColumn<QStringList>("codes");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("both empty") << ""
                          << ""
                          << "" << QStringList{"3", "4", "5", "6", "12"};
        row("code") << "12"
                    << ""
                    << "Cod  ='12'" << QStringList{"12"};
        row("title, any letter case") << ""
                                      << "ab"
                                      << "onvan like '*ab*'" << QStringList{"3", "4", "12"};
        row("code and title") << "12"
                              << "ab"
                              << "Cod  ='12' and onvan like '*ab*'" << QStringList{"12"};
        row("apostrophe") << ""
                          << "O'N"
                          << "onvan like '*O''N*'" << QStringList{"6"};
    }
}

void ListEditorsTest::searchAndSelect() {
    QFETCH(QString, engine);
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    Room room(engine);
    // The entries go in out of code order, and the list still shows them by code.
    room.addEntry("vahed_girande", 3, QStringLiteral("ab shop"));
    room.addEntry("vahed_girande", 12, QStringLiteral("x-ab"));
    room.addEntry("vahed_girande", 4, QStringLiteral("AB"));
    room.addEntry("vahed_girande", 5, QStringLiteral("cd"));
    room.addEntry("vahed_girande", 6, QStringLiteral("O'Neil"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform3");

    // Search opens the filter panel with the grid enabled and the code box read-only.
    click(e, kSearch);
    QVERIFY(e->filterPanel()->isVisible());
    QVERIFY(e->grid()->isEnabled());
    QVERIFY(e->codeBox()->isReadOnly());
    typeInto(e->codeSearchBox(), code);
    typeInto(e->titleSearchBox(), title);
    // The filter follows the typing itself; no button is pressed to apply it.
    QCOMPARE(e->listTable()->filter(), filter);
    QCOMPARE(shownCodes(e), codes);

    // The last shown row is clicked, so Select must keep that row current.
    clickGridRow(e->grid(), codes.size() - 1);
    // Select ends the search: the panel hides, the filter clears, and the full list returns with
    // the chosen row current.
    click(e, kSelect);
    QVERIFY(!e->inEntryState());
    QVERIFY(!e->filterPanel()->isVisible());
    QCOMPARE(e->listTable()->filter(), QString());
    QCOMPARE(shownCodes(e), (QStringList{"3", "4", "5", "6", "12"}));
    QCOMPARE(e->listTable()->text("cod"), codes.last());
    QVERIFY(room.program.prompter.boxTexts().isEmpty());

    // The boxes keep the previous search for the next one.
    click(e, kSearch);
    QCOMPARE(e->listTable()->filter(), filter);
    click(e, kCancel);
    QCOMPARE(e->listTable()->filter(), QString());
}

void ListEditorsTest::hostileTextsOnlyEverSearch_data() {
    dabir::test::addEngineRows();
}

// Hostile texts in both search boxes: the list only ever narrows or the layer's error is shown, and no
// entry changes; a Persian kaf and Persian digits then find the Arabic kaf and ASCII digits stored.
void ListEditorsTest::hostileTextsOnlyEverSearch() {
    QFETCH(QString, engine);
    Room room(engine);
    // The stored title uses the Arabic kaf (U+0643) that the Persian-kaf search below must find.
    room.addEntry("goroh_havale", 42, QStringLiteral("\u0643\u0627\u0638\u0645"));
    room.addEntry("goroh_havale", 5, QStringLiteral("cd"));
    QVERIFY(room.program.start());
    // The snapshot is taken after start, so searching alone must leave the table as it is.
    const QStringList before = dabir::test::tableRows(*room.db(), QStringLiteral("goroh_havale"));
    ListEditor* e = room.open("Tform1");
    click(e, kSearch);
    for (QLineEdit* box : {e->codeSearchBox(), e->titleSearchBox()}) {
        for (const auto& [name, text] : dabir::test::hostileInputs()) {
            // The prompter is cleared per input, so shown() holds only the messages for that
            // input.
            room.program.prompter.clear();
            // setText hands over the whole text at once, so the filter is rebuilt from it in one
            // change.
            box->setText(text);
            // Any message shown must be an error icon with text, and no other kind of box is
            // allowed.
            for (const auto& shown : room.program.prompter.shown())
                QVERIFY2(shown.icon == ScriptedPrompter::Icon::Error && !shown.text.isEmpty(),
                         qPrintable(name));
            // A hostile text may only narrow the list, and at most both stored rows show.
            QVERIFY2(shownCodes(e).size() <= 2, qPrintable(name));
            // The box is cleared before the next input, so each text is tried with the other box
            // empty.
            box->clear();
        }
    }
    room.program.prompter.clear();
    // The typed Persian kaf must find entry 42, stored with the Arabic kaf.
    typeInto(e->titleSearchBox(), QStringLiteral("\u06a9\u0627\u0638"));
    QCOMPARE(shownCodes(e), QStringList{"42"});
    e->titleSearchBox()->clear();
    // The Persian digits for 42 must match the ASCII code 42.
    e->codeSearchBox()->setText(QStringLiteral("\u06f4\u06f2"));
    QCOMPARE(shownCodes(e), QStringList{"42"});
    QVERIFY(room.program.prompter.shown().isEmpty());
    click(e, kCancel);
    // After every search and the Cancel, the stored rows match the snapshot.
    QCOMPARE(dabir::test::tableRows(*room.db(), QStringLiteral("goroh_havale")), before);
}

void ListEditorsTest::codeSearchThatIsNotANumber_data() {
    dabir::test::addEngineRows();
}

void ListEditorsTest::codeSearchThatIsNotANumber() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("goroh_havale", 3, QStringLiteral("سه"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");
    click(e, kSearch);
    typeInto(e->codeSearchBox(), QStringLiteral("x"));
    // A code text that is not a number shows one error, leaves the filter empty and keeps the full
    // list.
    const auto& shown = room.program.prompter.shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, ScriptedPrompter::Icon::Error);
    QCOMPARE(e->listTable()->filter(), QString());
    QCOMPARE(shownCodes(e), QStringList{"3"});
}

void ListEditorsTest::deleteEntry_data() {
    QTest::addColumn<QString>("engine");
    // None queues no answer, so the prompter's default decides.
    QTest::addColumn<int>("answer");  // None: Enter on the question, as a reflex would
    QTest::addColumn<bool>("deleted");
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + QStringLiteral(" yes")))
            << engine << int(Prompter::Button::Yes) << true;
        QTest::newRow(qPrintable(engine + QStringLiteral(" no")))
            << engine << int(Prompter::Button::No) << false;
        QTest::newRow(qPrintable(engine + QStringLiteral(" enter")))
            << engine << int(Prompter::Button::None) << false;
    }
}

void ListEditorsTest::deleteEntry() {
    QFETCH(QString, engine);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    Room room(engine);
    room.addEntry("goroh_havale", 10, QStringLiteral("ده"));
    room.addEntry("goroh_havale", 20, QStringLiteral("بیست"));
    room.addLetter(1, "10", QStringLiteral("ده"));
    const QStringList lettersBefore = room.letters();
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");
    // The answer is queued before the click, so it answers the delete question.
    if (Prompter::Button(answer) != Prompter::Button::None)
        room.program.prompter.queueButton(Prompter::Button(answer));
    clickGridRow(e->grid(), 0);
    click(e, kDelete);

    // The question names the entry, and Enter answers No.
    QCOMPARE(room.program.prompter.boxTexts(),
             QStringList{QStringLiteral("آيا رکورد فعلي حذف شود ؟\n10 - ده")});
    // YesNo with No as the default, so the unanswered case deletes nothing.
    QCOMPARE(room.program.prompter.shown().first().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(room.program.prompter.shown().first().defaultButton, Prompter::Button::No);
    QCOMPARE(room.entries("goroh_havale"),
             deleted ? QStringList{QStringLiteral("20 بیست")}
                     : (QStringList{QStringLiteral("10 ده"), QStringLiteral("20 بیست")}));
    // Letters stay as they were in every case, even when entry 10, which a letter names, is
    // deleted.
    QCOMPARE(room.letters(), lettersBefore);
}

void ListEditorsTest::unsavedEntryAskedAboutWhenTheProgramEnds_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("ended");
    // Save stores the typed entry and ends the program, Discard ends it without the entry, and
    // Stay keeps both the program and the entry state.
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + " save"))
            << engine << int(Prompter::Button::Save)
            << QStringList{QStringLiteral("5 پنج"), QStringLiteral("6 شش")} << true;
        QTest::newRow(qPrintable(engine + " discard"))
            << engine << int(Prompter::Button::Discard) << QStringList{QStringLiteral("5 پنج")} << true;
        QTest::newRow(qPrintable(engine + " stay"))
            << engine << int(Prompter::Button::Stay) << QStringList{QStringLiteral("5 پنج")} << false;
    }
}

// Leaving the program (or changing user) while an editor holds a typed entry asks about it first; an editor
// with nothing typed asks nothing.
void ListEditorsTest::unsavedEntryAskedAboutWhenTheProgramEnds() {
    QFETCH(QString, engine);
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(bool, ended);
    Room room(engine);
    room.addEntry("list_vahed", 5, QStringLiteral("پنج"));
    QVERIFY(room.program.start());
    bool quit = false;
    // The quitter only sets a flag, so ending the program can be observed without ending the test.
    room.program.forms->mainWindow()->setQuitter([&] { quit = true; });
    ListEditor* e = room.open("Tform2");
    click(e, kNew);
    // The pre-filled code alone does not count as unsaved work; typing a title does.
    QVERIFY(!e->hasUnsavedWork());  // the offered code alone is nobody's work
    typeInto(e->titleBox(), QStringLiteral("شش"));
    QVERIFY(e->hasUnsavedWork());
    // Answers are used in queue order: Yes to the leave question, then the case's answer to the
    // unsaved-entry question.
    room.program.prompter.queueButton(Prompter::Button::Yes);  // leave the program?
    room.program.prompter.queueButton(Prompter::Button(answer));
    room.program.forms->mainWindow()->leaveWithQuestion();
    // Exactly two prompts: the leave question, then the unsaved-entry question with its three
    // buttons.
    QCOMPARE(room.program.prompter.shown().size(), 2);
    QCOMPARE(room.program.prompter.shown().at(1).buttons, Prompter::Buttons::SaveDiscardStay);
    QCOMPARE(quit, ended);
    QCOMPARE(room.entries("list_vahed"), stored);
    QCOMPARE(e->inEntryState(), !ended);
}

void ListEditorsTest::keysAndEscape_data() {
    dabir::test::addEngineRows();
}

// The function keys act wherever the focus is; those of the main bar only while it shows. Esc cancels an
// entry and, while browsing, closes the window.
void ListEditorsTest::keysAndEscape() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("list_vahed", 5, QStringLiteral("پنج"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform2");
    // The window must be active because the keys go to the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(e));
    auto press = [&](Qt::Key key) {
        // A key goes to the focus widget, or to the editor when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : e, key);
    };

    press(Qt::Key_F5);
    QCOMPARE(e->pendingAction(), ListEditor::Pending::New);
    // The pre-fill is 6, one above the stored 5.
    QCOMPARE(e->codeBox()->text(), QStringLiteral("6"));
    press(Qt::Key_F9);  // the main bar's keys rest during an entry
    QVERIFY(!e->filterPanel()->isVisible());
    press(Qt::Key_Escape);
    QVERIFY(!e->inEntryState());
    QCOMPARE(e->listTable()->state(), Dataset::State::Browse);
    QCOMPARE(shownCodes(e), QStringList{"5"});

    press(Qt::Key_F9);
    QVERIFY(e->filterPanel()->isVisible());
    // During a search the save button's caption is kSelect; during an edit it is kSave again.
    QCOMPARE(e->saveButton()->text(), kSelect);
    press(Qt::Key_Escape);
    QVERIFY(!e->filterPanel()->isVisible());

    press(Qt::Key_F6);
    QCOMPARE(e->pendingAction(), ListEditor::Pending::Edit);
    QCOMPARE(e->saveButton()->text(), kSave);
    typeOver(e->titleBox(), QStringLiteral("پنجم"));
    // Typing into the title puts the dataset into Edit, and Escape brings back Browse and the
    // stored title.
    QCOMPARE(e->listTable()->state(), Dataset::State::Edit);
    press(Qt::Key_Escape);
    QCOMPARE(e->listTable()->state(), Dataset::State::Browse);
    QCOMPARE(e->titleBox()->text(), QStringLiteral("پنج"));

    press(Qt::Key_F5);
    typeInto(e->titleBox(), QStringLiteral("شش"));
    // F2 saves like the save button, and the new entry 6 is stored after 5.
    press(Qt::Key_F2);
    QCOMPARE(room.entries("list_vahed"), (QStringList{QStringLiteral("5 پنج"), QStringLiteral("6 شش")}));

    // Escape while browsing closes the window and its list dataset without asking anything.
    press(Qt::Key_Escape);
    QVERIFY(!e->isVisible());
    QVERIFY(!e->listTable()->isOpen());
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
}

void ListEditorsTest::sortItems_data() {
    dabir::test::addEngineRows();
}

void ListEditorsTest::sortItems() {
    QFETCH(QString, engine);
    Room room(engine);
    // Codes 3, 1, 2 go in with titles whose title order gives 2, 1, 3.
    room.addEntry("goroh_havale", 3, QStringLiteral("ج"));
    room.addEntry("goroh_havale", 1, QStringLiteral("ب"));
    room.addEntry("goroh_havale", 2, QStringLiteral("الف"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");
    QCOMPARE(shownCodes(e), (QStringList{"1", "2", "3"}));
    const QList<QAction*> items = e->sortMenu()->actions();
    // There are two items: index 0 sorts by code and index 1 by title.
    QCOMPARE(items.size(), 2);
    // The captions as drawn: where their shortcut markers stand is the menu's own business.
    QCOMPARE(items.at(1)->text().remove(QLatin1Char('&')),
             QStringLiteral("مرتب سازي براساس - نام شهرستان         "));
    items.at(1)->trigger();
    QCOMPARE(shownCodes(e), (QStringList{"2", "1", "3"}));
    QCOMPARE(items.at(0)->text().remove(QLatin1Char('&')), QStringLiteral("مرتب سازي براساس - كد  "));
    items.at(0)->trigger();
    // Sorting by code again returns the list to 1, 2, 3.
    QCOMPARE(shownCodes(e), (QStringList{"1", "2", "3"}));
}

void ListEditorsTest::countLabelKeepsTheCountOfTheShow_data() {
    dabir::test::addEngineRows();
}

void ListEditorsTest::countLabelKeepsTheCountOfTheShow() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("vahed_girande", 1, QStringLiteral("یک"));
    room.addEntry("vahed_girande", 2, QStringLiteral("دو"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform3");
    // The label counts the rows when the window is shown.
    QCOMPARE(e->countLabel()->text(), QStringLiteral("تعداد ركورد ها :2"));
    click(e, kNew);
    typeInto(e->titleBox(), QStringLiteral("سه"));
    click(e, kSave);
    QCOMPARE(shownCodes(e).size(), 3);
    // The label keeps the count from when the window was shown, though three rows now show; it
    // changes only when the window is shown again.
    QCOMPARE(e->countLabel()->text(), QStringLiteral("تعداد ركورد ها :2"));
    click(e, kExit);
    QVERIFY(!e->isVisible());
    dabir::ui::showModeless(e);
    // Showing the window again refreshes the count to 3.
    QCOMPARE(e->countLabel()->text(), QStringLiteral("تعداد ركورد ها :3"));
}

void ListEditorsTest::printHandsTheListToThePreview_data() {
    dabir::test::addEngineRows();
}

void ListEditorsTest::printHandsTheListToThePreview() {
    QFETCH(QString, engine);
    Room room(engine);
    room.addEntry("goroh_havale", 1, QStringLiteral("ج"));
    room.addEntry("goroh_havale", 2, QStringLiteral("الف"));
    room.addEntry("goroh_havale", 3, QStringLiteral("ب"));
    room.addEntry("goroh_havale", 4, QStringLiteral("د"));
    QVERIFY(room.program.start());
    ListEditor* e = room.open("Tform1");

    // The list as the window shows it: sorted by title, without the entry the filter leaves out.
    e->sortMenu()->actions().at(1)->trigger();
    e->listTable()->setFilter(QStringLiteral("cod <> 4"));
    e->listTable()->setFiltered(true);
    e->listTable()->last();
    click(e, QStringLiteral("F12 چاپ "));
    QVERIFY(room.program.prompter.boxTexts().isEmpty());
    // One document with one page goes to the recorded preview, with no message shown.
    QCOMPARE(room.program.printed.documents.size(), 1);
    const dabir::reports::Document& doc = room.program.printed.last();
    QCOMPARE(doc.pageCount(), 1);
    const QStringList texts = doc.pages[0].texts();
    QVERIFY(texts.contains(QStringLiteral("ليست گروه های موضوعی")));
    // The six texts after the header text "عنوان" are the code and title of each row, with the
    // codes in Persian digits and in title order 2, 3, 1.
    const QStringList rows = texts.mid(texts.indexOf(QStringLiteral("عنوان")) + 1, 6);
    QCOMPARE(rows, (QStringList{QStringLiteral("۲"), QStringLiteral("الف"), QStringLiteral("۳"),
                                QStringLiteral("ب"), QStringLiteral("۱"), QStringLiteral("ج")}));

    // The report leaves the list read again from its first row.
    QVERIFY(e->listTable()->isOpen());
    QVERIFY(e->settingsTable()->isOpen());
    // After printing, recNo is 1: the report reads the list from its first row.
    QCOMPARE(e->listTable()->recNo(), 1);

    // A window that hands the list elsewhere gets the heading and both tables.
    QStringList seen;
    // The callback takes the place of the preview and receives the report's heading, list and
    // settings datasets.
    e->setReportPreview([&](const dabir::reference::ListReport& report) {
        seen << report.heading << QString::number(report.list->recordCount())
             << report.settings->text(QStringLiteral("sal"));
        // The list is closed inside the callback, and the editor still has it open afterwards.
        report.list->close();  // as a report engine may leave it
    });
    click(e, QStringLiteral("F12 چاپ "));
    QCOMPARE(seen.first(), QStringLiteral("ليست گروه های موضوعی"));
    // The last value seen is the settings row's sal text, which the settings seeded in the Room
    // supply.
    QCOMPARE(seen.last(), QStringLiteral("05"));
    QVERIFY(e->listTable()->isOpen());
}

// QTEST_MAIN builds the application and runs each private slot with its _data rows. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ListEditorsTest)
#include "tst_listeditors.moc"
