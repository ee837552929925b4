// The incoming and outgoing letter windows driven as a clerk drives them: new letters under the shared
// counter, saving and its warnings, lookups by typed code, converting, navigating and deleting.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/pages/PageTexts.h"
#include "letters/LetterFormPanels.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchWindow.h"
#include "reference/ReferencePicker.h"
#include "reference/TitleFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSqlQuery>

using dabir::Dataset;
using dabir::letters::LetterField;
using dabir::letters::LetterWindow;
using dabir::platform::Prompter;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace texts = dabir::letters::texts;

namespace {

// Drives the incoming and outgoing letter windows the way a clerk does, through buttons, keys,
// pickers and form panels, and checks both the widgets and the rows stored in name_varede.
// Register seeds the site (year "05", a counter, two units and one subject group), starts the
// program, and provides helpers that open a window by object name, click captions, type into
// fields and read stored rows back. Each test builds its own Register and must check started
// before touching a window. The shared prompter ties steps together: clear() before an action
// means only that action's boxes are compared, and queueButton() answers the next question in
// advance. Many cases are repeated once per engine from dabir::test::engines().
const QString kIncoming = QStringLiteral("TForm5");
// Object names under which the program's form registry holds the two windows; letters saved from
// kIncoming get kind 1 and those from kOutgoing kind 2, as bothWindowsShareTheCounter checks.
const QString kOutgoing = QStringLiteral("TForm12");

// One seeded, running program per test. With the default counter 41, a first new letter gets 42,
// the number most tests expect. The seeded reference rows are unit codes 7 and 8 and group code 3,
// so the other codes the tests type (4, 6, 99) are unknown.
struct Register {
    // All seeding happens before start(). A counter passed as an invalid QVariant seeds an empty
    // counter, from which a new letter gets 1.
    explicit Register(const QString& engine, const QVariant& counter = 41) : program(engine) {
        program.seedSettings(QStringLiteral("05"), counter);
        auto c = program.site.db().connect();
        // Two units. Code 8's title holds an apostrophe and an ampersand, and the lookup and
        // picker tests compare it back character for character.
        for (auto [code, title] : {std::pair{7, "واحد مركزي"}, std::pair{8, "O'Brien & Co"}})
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(c->q(QStringLiteral("list_vahed")), c->q(QStringLiteral("cod")),
                                c->q(QStringLiteral("onvan"))),
                       {code, QString::fromUtf8(title)});
        // The single subject group, code 3. registerLetter types it, and a picker's last() lands
        // on it because it is the only group.
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                       .arg(c->q(QStringLiteral("goroh_havale")), c->q(QStringLiteral("cod")),
                            c->q(QStringLiteral("onvan"))),
                   {3, QStringLiteral("اداري")});
        // started keeps start()'s result; each test stops at QVERIFY(r.started) when the program
        // did not come up.
        started = program.start();
    }

    // Finds the window by object name and makes it the active window. Focus checks and key presses
    // depend on keyboard focus, which needs an active window. The wait's result is discarded, so a
    // window that never activates shows up later as a failed focus check.
    LetterWindow* open(const QString& name) {
        auto* w = program.forms->find<LetterWindow>(name);
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        return w;
    }

    // Fails with the caption when the button is missing or disabled. QVERIFY2 inside a void helper
    // only returns from the helper, so the calling test carries on after the recorded failure.
    void click(LetterWindow* w, const QString& caption) {
        QPushButton* b = w->button(caption);
        QVERIFY2(b, qPrintable(caption));
        QVERIFY2(b->isEnabled(), qPrintable(caption + QStringLiteral(" is disabled")));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Replaces a line edit's text: select-all plus Backspace empties it first, so typing an empty
    // string just clears the box, which is how tests blank the indicator. Other widgets are not
    // cleared and only receive the keys.
    static void type(LetterWindow* w, LetterField f, const QString& text) {
        QWidget* box = w->field(f);
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
        }
        RunningProgram::typeText(box, text);
    }

    // Return is the window's commit key in a field: it looks up a code, checks a date, and in the
    // group code box saves the letter.
    static void enter(LetterWindow* w, LetterField f) {
        w->field(f)->setFocus();
        QTest::keyClick(w->field(f), Qt::Key_Return);
    }

    // Every stored letter: indicator number -> kind, ordered by the number.
    QList<QPair<qint64, int>> letters() {
        // Pairs of indicator and kind, so one comparison checks both which numbers were taken and
        // which window owns each letter.
        QList<QPair<qint64, int>> rows;
        for (const QVariantList& row :
             StoredRows(program.site.db().connect(), QStringLiteral("name_varede"))
                 .orderBy({QStringLiteral("shomare_andikator")})
                 .rows({QStringLiteral("shomare_andikator"), QStringLiteral("noe_name")}))
            rows.append({row[0].toLongLong(), row[1].toInt()});
        return rows;
    }

    // Reads one column of the row with this indicator. A missing row yields the string "<no row>",
    // so a comparison fails with a readable value instead of quietly matching an empty
    // expectation.
    QVariant stored(qint64 indicator, const QString& column) {
        const std::optional<QVariant> value =
            StoredRows(program.site.db().connect(), QStringLiteral("name_varede"))
                .where({{QStringLiteral("shomare_andikator"), indicator}})
                .value(column);
        if (!value)
            return QStringLiteral("<no row>");
        return value->isNull() ? QVariant() : *value;  // a NULL number reads as 0 on some drivers
    }

    // A complete letter typed into a new row, saved by the subject-group Enter.
    void registerLetter(LetterWindow* w, const QString& number) {
        // Works only because group 3 is seeded: its Enter fills the group title and saves, leaving
        // the window browsing on the new letter. An empty number is accepted only in the outgoing
        // window.
        click(w, texts::kNewLetter);
        type(w, LetterField::Number, number);
        type(w, LetterField::GroupCode, QStringLiteral("3"));
        enter(w, LetterField::GroupCode);
    }

    // Owns the site, database, forms registry, prompter and captured print jobs that every helper
    // and test reaches through it.
    RunningProgram program;
    bool started = false;
};

}  // namespace

class LetterWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Applies the application-wide setup once, before any Register starts a program.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Three counters per engine and window: 41 gives 42, a counter at 999999999 restarts at 1
    // instead of giving 1000000000, and an empty counter also starts at 1.
    void newLetterTakesTheNextNumber_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<qint64>("expected");
        for (const QString& engine : dabir::test::engines()) {
            for (const QString& window : {kIncoming, kOutgoing}) {
                auto row = [&](const char* name, QVariant counter, qint64 expected) {
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 %2 %3").arg(engine, window, QLatin1String(name))))
                        << engine << window << counter << expected;
                };
                row("41", 41, 42);
                row("restart", QVariant(qint64(999999999)), 1);
                row("empty", QVariant(), 1);
            }
        }
    }
    void newLetterTakesTheNextNumber() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(QVariant, counter);
        QFETCH(qint64, expected);
        Register r(engine, counter);
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        // A freshly opened window browses; the new-letter button switches it to edit.
        QCOMPARE(w->mode(), LetterWindow::Mode::Browse);
        r.click(w, texts::kNewLetter);
        QCOMPARE(w->mode(), LetterWindow::Mode::Edit);
        // The indicator box shows the counter plus one, for example 41 becomes 42.
        QCOMPARE(w->lineField(LetterField::Indicator)->text(), QString::number(expected));
        // The counter shows the number before the letter is saved.
        QCOMPARE(w->settingsTable()->value(QStringLiteral("total")).toLongLong(), expected);
        // The registration date, letter date and time are filled in by the new letter, and the
        // year box shows the seeded year 05.
        QCOMPARE(w->lineField(LetterField::RegistrationDate)->text(), QStringLiteral("05/09/21"));
        QCOMPARE(w->lineField(LetterField::Date)->text(), QStringLiteral("05/09/21"));
        QCOMPARE(w->lineField(LetterField::RegistrationTime)->text(), QStringLiteral("10:30:00"));
        QCOMPARE(w->yearBox()->currentText(), QStringLiteral("05"));
        // The focus starts on the letter number, the field the incoming save insists on.
        QVERIFY(w->field(LetterField::Number)->hasFocus());
        QVERIFY(r.letters().isEmpty());  // not posted until saved
        r.type(w, LetterField::Number, QStringLiteral("ن/12"));
        r.click(w, texts::kSave);
        // One row is posted, under the expected number and with this window's kind, and user_sabt
        // holds the program's user.
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{expected, w->kind().noeName}}));
        QCOMPARE(r.stored(expected, QStringLiteral("user_sabt")).toString(), QStringLiteral("کاربر نمونه"));
        QCOMPARE(r.stored(expected, QStringLiteral("shomare_name")).toString(), QStringLiteral("ن/12"));
        QCOMPARE(w->mode(), LetterWindow::Mode::Browse);
        // After the save the window browses the only letter there is: position 1 of 1.
        QCOMPARE(w->positionText(),
                 texts::kPosition + QStringLiteral("1 ") + texts::kPositionOf + QStringLiteral("1"));
        w->closeWindow();
    }

    // One row per engine, feeding the engine column.
    void bothWindowsShareTheCounter_data() { dabir::test::addEngineRows(); }
    // With counter 41 the incoming letter takes 42 and the outgoing one takes 43, so both windows
    // draw on one counter. The outgoing save raises no letter-number warning even though its
    // number is empty.
    void bothWindowsShareTheCounter() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* in = r.open(kIncoming);
        r.registerLetter(in, QStringLiteral("100"));
        in->closeWindow();
        LetterWindow* out = r.open(kOutgoing);
        r.registerLetter(out, QString());  // an outgoing letter saves without a letter number
        out->closeWindow();
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}, {43, 2}}));
        QVERIFY(r.program.prompter.boxTexts().filter(texts::kEnterLetterNumber).isEmpty());
    }

    // Each failed save shows exactly one warning. The incoming window asks for the letter number
    // before the indicator, and the outgoing window, which needs no number, can only warn about
    // the indicator.
    void saveWarnings_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("clearIndicator");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("warning");
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + " incoming without number"))
                << engine << kIncoming << false << QString() << texts::kEnterLetterNumber;
            // The letter-number warning comes first even when the indicator is missing too.
            QTest::newRow(qPrintable(engine + " incoming without both"))
                << engine << kIncoming << true << QString() << texts::kEnterLetterNumber;
            QTest::newRow(qPrintable(engine + " incoming without indicator"))
                << engine << kIncoming << true << QStringLiteral("5") << texts::kEnterIndicator;
            QTest::newRow(qPrintable(engine + " outgoing without indicator"))
                << engine << kOutgoing << true << QString() << texts::kEnterIndicator;
        }
    }
    void saveWarnings() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(bool, clearIndicator);
        QFETCH(QString, number);
        QFETCH(QString, warning);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        // Typing an empty string clears the indicator.
        if (clearIndicator)
            r.type(w, LetterField::Indicator, QString());
        r.type(w, LetterField::Number, number);
        // Cleared right before the save so the comparison sees the save's boxes alone.
        r.program.prompter.clear();
        r.click(w, texts::kSave);
        // One warning box, nothing stored, and the window still editing so the clerk can correct
        // the letter.
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{warning});
        QCOMPARE(r.program.prompter.shown().front().icon, Prompter::Icon::Warning);
        QVERIFY(r.letters().isEmpty());
        QCOMPARE(w->mode(), LetterWindow::Mode::Edit);
        w->closeWindow();
    }

    // buttons is -1 for a known code, which must raise no box. Otherwise it is the button set
    // expected on the not-found box: none for sender and receiver, Ok for the group.
    void lookups_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");  // expected title, empty when unfound
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<int>("buttons");  // of the not-found box
        for (const QString& engine : dabir::test::engines()) {
            for (const QString& window : {kIncoming, kOutgoing}) {
                const QString p = engine + QLatin1Char(' ') + window + QLatin1Char(' ');
                // A known code moves the focus on: sender to receiver, receiver to subject.
                QTest::newRow(qPrintable(p + "sender found"))
                    << engine << window << int(LetterField::SenderCode) << "8"
                    << "O'Brien & Co" << int(LetterField::ReceiverCode) << -1;
                QTest::newRow(qPrintable(p + "sender unknown"))
                    << engine << window << int(LetterField::SenderCode) << "99"
                    << "" << int(LetterField::SenderCode) << int(Prompter::Buttons::NoButtons);
                QTest::newRow(qPrintable(p + "receiver found"))
                    << engine << window << int(LetterField::ReceiverCode) << "7"
                    << "واحد مركزي" << int(LetterField::Subject) << -1;
                QTest::newRow(qPrintable(p + "receiver unknown"))
                    << engine << window << int(LetterField::ReceiverCode) << "6"
                    << "" << int(LetterField::ReceiverCode) << int(Prompter::Buttons::NoButtons);
                // Only an unknown group is run here, because a known group's Enter would save the
                // letter.
                QTest::newRow(qPrintable(p + "group unknown"))
                    << engine << window << int(LetterField::GroupCode) << "4"
                    << "" << int(LetterField::GroupCode) << int(Prompter::Buttons::Ok);
            }
        }
    }
    void lookups() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(int, focusAfter);
        QFETCH(int, buttons);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Number, QStringLiteral("1"));
        r.program.prompter.clear();
        // Each code field's title field is taken to be the next LetterField value; for example the
        // title read for SenderCode is SenderCode + 1.
        const auto codeField = LetterField(field);
        const auto titleField = LetterField(field + 1);
        r.type(w, codeField, code);
        r.enter(w, codeField);
        // An unknown code keeps the focus in its box so the clerk can retype it.
        QVERIFY(w->field(LetterField(focusAfter))->hasFocus());
        QCOMPARE(w->lineField(titleField)->text(), title);
        if (buttons < 0) {
            QVERIFY(r.program.prompter.shown().isEmpty());
            QCOMPARE(w->lineField(codeField)->text(), code);
        } else {
            QCOMPARE(r.program.prompter.boxTexts(), QStringList{texts::kNoSuchRecord});
            QCOMPARE(int(r.program.prompter.shown().front().buttons), buttons);
            QCOMPARE(w->lineField(codeField)->text(), QString());
            // The column bound to the code box, found by the box's objectName, is NULL in the row
            // rather than an empty string.
            QVERIFY(w->lettersTable()->isNull(w->lineField(codeField)->objectName()));
        }
        QVERIFY(r.letters().isEmpty());  // only a known subject group saves
        w->closeWindow();
    }

    void groupEnterSaves_data() { dabir::test::addEngineRows(); }
    void groupEnterSaves() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        // Enter on group 3 saves letter 42 as kind 1 and copies the group's title into
        // onvan_goroh.
        r.registerLetter(w, QStringLiteral("77"));
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}}));
        QCOMPARE(r.stored(42, QStringLiteral("onvan_goroh")).toString(), QStringLiteral("اداري"));
        QCOMPARE(w->mode(), LetterWindow::Mode::Browse);
        w->closeWindow();
    }

    void convertBothWays_data() { dabir::test::addEngineRows(); }
    void convertBothWays() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* in = r.open(kIncoming);
        // Two incoming letters, 42 and 43; after the second save the window rests on 43.
        r.registerLetter(in, QStringLiteral("1"));
        r.registerLetter(in, QStringLiteral("2"));
        QCOMPARE(in->lettersTable()->recordCount(), 2);
        r.program.prompter.clear();
        // Yes answers the convert question; the second box is the confirmation that follows.
        r.program.prompter.queueButton(Prompter::Button::Yes);
        r.click(in, texts::kConvert);  // the current letter is 43
        QCOMPARE(r.program.prompter.boxTexts(),
                 (QStringList{texts::kConvertToOutgoingQuestion, texts::kConverted}));
        // The incoming window lists only kind 1, so it drops to one record, while 43 now has kind
        // 2 and keeps its letter number.
        QCOMPARE(in->lettersTable()->recordCount(), 1);
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}, {43, 2}}));
        QCOMPARE(r.stored(43, QStringLiteral("shomare_name")).toString(), QStringLiteral("2"));
        in->closeWindow();

        LetterWindow* out = r.open(kOutgoing);
        // The outgoing window opens on its one letter, 43.
        QCOMPARE(out->lettersTable()->recordCount(), 1);
        QCOMPARE(out->lineField(LetterField::Indicator)->text(), QStringLiteral("43"));
        // Answering No changes nothing.
        r.program.prompter.queueButton(Prompter::Button::No);
        r.click(out, texts::kConvert);
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}, {43, 2}}));
        r.program.prompter.queueButton(Prompter::Button::Yes);
        r.click(out, texts::kConvert);
        // Converting back with Yes flips 43 to kind 1 and leaves the outgoing list empty.
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}, {43, 1}}));
        QCOMPARE(out->lettersTable()->recordCount(), 0);
        out->closeWindow();
    }

    // After starting a new letter, "first" drops it and the window browses letters of both kinds until the
    // next save or showing.
    void firstAfterNewLetterShowsBothKinds_data() { dabir::test::addEngineRows(); }
    void firstAfterNewLetterShowsBothKinds() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        // An outgoing letter takes 42 and then an incoming one takes 43, so the incoming list
        // shows one record.
        LetterWindow* out = r.open(kOutgoing);
        r.registerLetter(out, QString());
        out->closeWindow();
        LetterWindow* in = r.open(kIncoming);
        r.registerLetter(in, QStringLiteral("1"));
        QCOMPARE(in->lettersTable()->recordCount(), 1);
        // The new letter takes 44 from the counter. First asks about it, and Discard drops it.
        r.click(in, texts::kNewLetter);
        r.program.prompter.queueButton(Prompter::Button::Discard);
        r.click(in, texts::kFirst);
        QCOMPARE(in->mode(), LetterWindow::Mode::Browse);
        // After the drop the window lists both kinds: 1 of 2, led by the outgoing 42.
        QCOMPARE(in->positionText(),
                 texts::kPosition + QStringLiteral("1 ") + texts::kPositionOf + QStringLiteral("2"));
        QCOMPARE(in->lineField(LetterField::Indicator)->text(), QStringLiteral("42"));  // the outgoing one
        r.click(in, texts::kNext);
        QCOMPARE(in->lineField(LetterField::Indicator)->text(), QStringLiteral("43"));
        QCOMPARE(r.letters().size(), 2);  // the dropped letter left only a gap in the numbers
        in->closeWindow();
        // Showing the window again restores the incoming-only list.
        LetterWindow* again = r.open(kIncoming);
        QCOMPARE(again->lettersTable()->recordCount(), 1);
        again->closeWindow();
    }

    void deleteLetter_data() { dabir::test::addEngineRows(); }
    void deleteLetter() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        r.registerLetter(w, QStringLiteral("1"));
        r.registerLetter(w, QStringLiteral("2"));
        // No on the delete question keeps both letters.
        r.program.prompter.queueButton(Prompter::Button::No);
        r.click(w, texts::kDelete);
        QCOMPARE(r.letters().size(), 2);
        r.program.prompter.clear();
        r.program.prompter.queueButton(Prompter::Button::Yes);
        // Yes deletes the current letter, 43, the last one registered. The question names its
        // indicator and year.
        r.click(w, texts::kDelete);
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{texts::aboutLetter(texts::kDeleteQuestion, "43", "05")});
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}}));
        // One letter remains, so the position reads 1 of 1.
        QCOMPARE(w->positionText(),
                 texts::kPosition + QStringLiteral("1 ") + texts::kPositionOf + QStringLiteral("1"));
        w->closeWindow();
    }

    // A date typed without Enter is judged by the save as Enter judges it: the same messages in the same
    // order, nothing stored while it fails, the date box emptied and focused.
    void dateTypedWithoutEnterIsCheckedOnSave_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        QTest::addColumn<QStringList>("messages");
        // Year messages share this tail. An empty date reports both the year and month 0, in that
        // order.
        const QString yearOut = QStringLiteral(" خارج از محدوده است ");
        const QString month0 = QStringLiteral("ماه 0خارج از محدوده است");
        for (const QString& engine : dabir::test::engines()) {
            for (const QString& window : {kIncoming, kOutgoing}) {
                auto row = [&](const char* name, const QString& typed, const QString& stored,
                               const QStringList& messages) {
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 %2 %3").arg(engine, window, QLatin1String(name))))
                        << engine << window << typed << stored << messages;
                };
                // Refusals: month 99; an empty date; 07, which lies past next year when this year
                // is 05; and day 31, which does not fit month 12.
                row("month 99", "99/99/99", QString(), {QStringLiteral("ماه 99خارج از محدوده است")});
                row("empty", QString(), QString(), {QStringLiteral("سال ") + yearOut, month0});
                row("year after next", "07/01/01", QString(), {QStringLiteral("سال 07") + yearOut, month0});
                row("day 31 of month 12", "05/12/31", QString(),
                    {QStringLiteral("روز 31 با اين ماه مطابقت نميكند")});
                // The date box holds eight characters, so 05/09/2212 is cut to 05/09/22, and the
                // four-digit year 1405 is stored as 05.
                row("past the width", "05/09/2212", "05/09/22", {});
                row("four-digit year", "1405/09/22", "05/09/22", {});
                row("good", "05/09/20", "05/09/20", {});
            }
        }
    }
    void dateTypedWithoutEnterIsCheckedOnSave() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Number, QStringLiteral("7"));
        r.type(w, LetterField::Date, typed);
        // The subject is typed after the date so the test can show that a refusal keeps the rest
        // of the letter.
        r.type(w, LetterField::Subject, QStringLiteral("بدون اینتر"));
        r.program.prompter.clear();
        r.click(w, texts::kSave);
        QCOMPARE(r.program.prompter.boxTexts(), messages);
        if (stored.isEmpty()) {
            QCOMPARE(r.letters().size(), 0);
            // The row is still being inserted: the refusal did not cancel the new letter.
            QCOMPARE(w->lettersTable()->state(), Dataset::State::Insert);
            QCOMPARE(w->lineField(LetterField::Date)->text(), QString());
            QVERIFY(w->field(LetterField::Date)->hasFocus());
            QCOMPARE(w->lineField(LetterField::Subject)->text(),
                     QStringLiteral("بدون اینتر"));  // the rest stays
            // A date put right saves the letter.
            r.type(w, LetterField::Date, QStringLiteral("05/09/20"));
            r.click(w, texts::kSave);
            QCOMPARE(r.stored(42, QStringLiteral("tarikh_name")).toString(), QStringLiteral("05/09/20"));
        } else {
            // An accepted date is stored in the form the window reduced it to.
            QCOMPARE(r.stored(42, QStringLiteral("tarikh_name")).toString(), stored);
        }
        // closeWindow succeeds without a question because the letter has been saved.
        QVERIFY(w->closeWindow());
    }

    // Converting and a letter form's accept post the letter too: a bad date stops them as it stops a save.
    void otherPostsCheckTheDate_data() { dabir::test::addEngineRows(); }
    void otherPostsCheckTheDate() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kOutgoing);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Date, QStringLiteral("05/13/01"));
        r.program.prompter.clear();
        r.program.prompter.queueButton(Prompter::Button::Yes);  // convert
        r.click(w, texts::kConvert);
        // Month 13 stops the convert. The first box is the convert question, so the date message
        // is the second.
        QCOMPARE(r.program.prompter.boxTexts().value(1), QStringLiteral("ماه 13خارج از محدوده است"));
        QCOMPARE(r.letters().size(), 0);
        // The failed check emptied the date, so it is typed again before the panel's accept is
        // tried.
        r.type(w, LetterField::Date, QStringLiteral("05/13/01"));
        w->formPanels()->showPanel(0);
        r.program.prompter.clear();
        // Accept on panel 0 posts the letter before printing: the bad date gives one box, no row
        // and no printed document.
        QTest::mouseClick(w->formPanels()->panel(0)->acceptButton(), Qt::LeftButton);
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{QStringLiteral("ماه 13خارج از محدوده است")});
        QCOMPARE(r.letters().size(), 0);
        QVERIFY(r.program.printed.documents.isEmpty());
        // Discard answers the unsaved-letter question that closeWindow raises.
        r.program.prompter.queueButton(Prompter::Button::Discard);
        QVERIFY(w->closeWindow());
    }

    // Every box bound to a text column stops at the column's width.
    void boxesStopAtTheColumnWidth_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("width");
        for (const QString& window : {kIncoming, kOutgoing}) {
            QTest::newRow(qPrintable(window + " subject")) << window << int(LetterField::Subject) << 150;
            QTest::newRow(qPrintable(window + " number")) << window << int(LetterField::Number) << 30;
            QTest::newRow(qPrintable(window + " reference")) << window << int(LetterField::Reference) << 50;
            QTest::newRow(qPrintable(window + " contract")) << window << int(LetterField::Contract) << 20;
            QTest::newRow(qPrintable(window + " year")) << window << int(LetterField::Year) << 4;
            QTest::newRow(qPrintable(window + " sender title"))
                << window << int(LetterField::SenderTitle) << 150;
        }
    }
    void boxesStopAtTheColumnWidth() {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(int, width);
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        // Pasting width + 25 characters: for the subject, 175 are pasted and 150 kept.
        const QString longText(width + 25, QChar(u'ب'));
        QWidget* box = w->field(LetterField(field));
        box->setFocus();
        QLineEdit* line = qobject_cast<QLineEdit*>(box);
        // The year field is a combo box whose line edit carries the limit.
        if (auto* combo = qobject_cast<QComboBox*>(box))
            line = combo->lineEdit();
        QVERIFY(line);
        line->selectAll();
        // insert() works like a paste, putting the whole text in at once rather than key by key.
        line->insert(longText);  // pasted
        QCOMPARE(line->text().size(), width);
        // A number and a valid date make the letter savable, so the save shows that the cut text
        // fits its column: no box, one row.
        r.type(w, LetterField::Number, QStringLiteral("5"));
        r.type(w, LetterField::Date, QStringLiteral("05/09/20"));
        r.program.prompter.clear();
        r.click(w, texts::kSave);
        QVERIFY2(r.program.prompter.boxTexts().isEmpty(),
                 qPrintable(r.program.prompter.boxTexts().join('\n')));
        QCOMPARE(r.letters().size(), 1);
        QVERIFY(w->closeWindow());
    }

    // A title longer than the letter's column, from a lookup or a picker, is refused with a message; the
    // letter keeps the code and title it had, never a code beside another entry's title.
    void titleTooLongForTheLetterIsRefused_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("byPicker");
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + " lookup")) << engine << false;
            QTest::newRow(qPrintable(engine + " picker")) << engine << true;
        }
    }
    void titleTooLongForTheLetterIsRefused() {
        QFETCH(QString, engine);
        QFETCH(bool, byPicker);
        Register r(engine);
        QVERIFY(r.started);
        // A 180-character unit title against the letter's 150-character column.
        const QString longTitle(180, QChar(u'ت'));
        {
            auto c = r.program.site.db().connect();
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(c->q(QStringLiteral("list_vahed")), c->q(QStringLiteral("cod")),
                                c->q(QStringLiteral("onvan"))),
                       {902, longTitle});
        }
        LetterWindow* w = r.open(kIncoming);
        r.click(w, texts::kNewLetter);
        // The sender is unit 7 first.
        r.type(w, LetterField::SenderCode, QStringLiteral("7"));
        r.enter(w, LetterField::SenderCode);
        // Unit 7's title is in the row before the refused choice.
        QCOMPARE(w->lettersTable()->text(QStringLiteral("onvan_vahed")), QStringLiteral("واحد مركزي"));
        r.program.prompter.clear();
        if (byPicker) {
            // The unit picker. The first callback opens it from the sender's button, and the
            // second works in it.
            auto* chooser =
                r.program.forms->find<dabir::reference::ReferencePicker>(QStringLiteral("TForm26"));
            RunningProgram::whileModal(
                chooser, [&] { QTest::mouseClick(w->pickerButton(LetterField::SenderCode), Qt::LeftButton); },
                [&] {
                    QVERIFY(chooser->listTable()->locate(QStringLiteral("cod"), 902));
                    QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
                    QVERIFY(chooser->isVisible());  // it stays for another choice
                    // Queued so that reject runs after this callback returns, letting the modal
                    // loop end.
                    QMetaObject::invokeMethod(chooser, "reject", Qt::QueuedConnection);
                });
        } else {
            // Typing 902 and pressing Enter refuses the title and keeps the focus in the code box.
            r.type(w, LetterField::SenderCode, QStringLiteral("902"));
            r.enter(w, LetterField::SenderCode);
            QVERIFY(w->field(LetterField::SenderCode)->hasFocus());
        }
        // Both paths raise one box built from the long title and the column width 150.
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{dabir::reference::titleTooLongText(longTitle, 150)});
        // The lookup leaves the code empty while the picker leaves code 7. Either way the title
        // stays unit 7's, so no code stands beside another unit's title.
        QCOMPARE(w->lettersTable()->text(QStringLiteral("cod_vahed")),
                 byPicker ? QStringLiteral("7") : QString());
        QCOMPARE(w->lettersTable()->text(QStringLiteral("onvan_vahed")), QStringLiteral("واحد مركزي"));
        // Discard answers the question raised on closing the unsaved letter.
        r.program.prompter.queueButton(Prompter::Button::Discard);
        QVERIFY(w->closeWindow());
    }

    // Leaving a letter begun or changed, by any action but an explicit cancel, asks first: save, discard or
    // stay. Stay keeps everything; discard drops the letter; save stores it and goes on.
    void leavingAsksFirst_data() {
        // Five actions, three answers and a new or edited letter: 30 rows per engine.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("existing");  // an edited stored letter rather than a new one
        QTest::addColumn<int>("answer");
        for (const QString& engine : dabir::test::engines()) {
            for (const char* action : {"first", "last", "exit", "close box", "search shows another"}) {
                for (auto [name, answer] : {std::pair{"save", Prompter::Button::Save},
                                            std::pair{"discard", Prompter::Button::Discard},
                                            std::pair{"stay", Prompter::Button::Stay}}) {
                    for (bool existing : {false, true})
                        QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                     .arg(engine, QLatin1String(action), QLatin1String(name),
                                                          existing ? "edit" : "new")))
                            << engine << QString::fromLatin1(action) << existing << int(answer);
                }
            }
        }
    }
    void leavingAsksFirst() {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        r.registerLetter(w, QStringLiteral("1"));  // 42
        // Edit opens stored letter 42, while a new letter takes 43 and its number 2.
        if (existing) {
            r.click(w, texts::kEdit);
        } else {
            r.click(w, texts::kNewLetter);  // 43
            r.type(w, LetterField::Number, QStringLiteral("2"));
        }
        // The typed subject makes the letter unsaved in both cases.
        r.type(w, LetterField::Subject, QStringLiteral("کار تایپ شده"));
        // The question names the letter being left: 42 when edited, 43 when new.
        const qint64 indicator = existing ? 42 : 43;
        r.program.prompter.clear();
        // Queued before the action so the leave question finds its answer.
        r.program.prompter.queueButton(Prompter::Button(answer));
        if (action == QLatin1String("first")) {
            r.click(w, texts::kFirst);
        } else if (action == QLatin1String("last")) {
            r.click(w, texts::kLast);
        } else if (action == QLatin1String("exit")) {
            r.click(w, texts::kExit);
        } else if (action == QLatin1String("close box")) {
            // close() runs the window's close event, as the title bar's close box does.
            w->close();
        } else {
            auto* search =
                r.program.forms->find<dabir::letters::RecordSearchWindow>(QStringLiteral("TForm22"));
            QVERIFY(search);
            search->show();
            search->showLetter();  // the first letter listed, 42, an incoming one
        }
        const auto shown = r.program.prompter.shown();
        QVERIFY(!shown.isEmpty());
        // The first box asks, with save, discard and stay, about the letter named by indicator and
        // year 05.
        QCOMPARE(shown.first().buttons, Prompter::Buttons::SaveDiscardStay);
        QCOMPARE(shown.first().text,
                 texts::aboutLetter(texts::kUnsavedQuestion, QString::number(indicator), "05"));
        // Read after the action, so it shows what the answer stored or left alone.
        const QVariant subject = r.stored(indicator, QStringLiteral("mozoe"));
        switch (Prompter::Button(answer)) {
            case Prompter::Button::Stay:
                // Stay keeps the window, the typed subject and the row's edit or insert state, and
                // stores nothing.
                QVERIFY(w->isVisible());
                QCOMPARE(w->lineField(LetterField::Subject)->text(), QStringLiteral("کار تایپ شده"));
                QCOMPARE(w->lettersTable()->state(),
                         existing ? Dataset::State::Edit : Dataset::State::Insert);
                QVERIFY(subject.toString() != QStringLiteral("کار تایپ شده"));
                // Discard answers the question that closeWindow raises to end the test.
                r.program.prompter.queueButton(Prompter::Button::Discard);
                QVERIFY(w->closeWindow());
                break;
            case Prompter::Button::Discard:
                // Discard stores nothing. Only 42 remains, and when it was edited its stored
                // subject is unchanged.
                QVERIFY(subject.toString() != QStringLiteral("کار تایپ شده"));
                QCOMPARE(r.letters().size(), 1);
                break;
            default:
                // Save stores the typed subject; a new letter adds 43 beside 42.
                QCOMPARE(subject.toString(), QStringLiteral("کار تایپ شده"));
                QCOMPARE(r.letters().size(), existing ? 1 : 2);
                break;
        }
        // Some actions leave the window open after save or discard; those windows are closed here.
        if (w->isVisible())
            QVERIFY(w->closeWindow());
    }

    // A save that cannot store the letter (a bad date) under "save" leaves the clerk where they were.
    void saveRefusedWhileLeavingStays() {
        // Month 13 makes the save under the leave question fail, so the exit is abandoned: the
        // window stays open, the row stays in insert, nothing is stored and the date box has the
        // focus.
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Number, QStringLiteral("2"));
        r.type(w, LetterField::Date, QStringLiteral("05/13/01"));
        r.program.prompter.queueButton(Prompter::Button::Save);
        r.click(w, texts::kExit);
        QVERIFY(w->isVisible());
        QCOMPARE(w->lettersTable()->state(), Dataset::State::Insert);
        QCOMPARE(r.letters().size(), 0);
        QVERIFY(w->field(LetterField::Date)->hasFocus());
        r.program.prompter.queueButton(Prompter::Button::Discard);
        QVERIFY(w->closeWindow());
    }

    // A reflex Enter on the delete question keeps the letter; the question names the letter.
    void deleteDefaultsToNo_data() { dabir::test::addEngineRows(); }
    void deleteDefaultsToNo() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kOutgoing);
        r.registerLetter(w, QString());
        r.program.prompter.clear();
        // Nothing is queued, so the prompter gives the default answer.
        r.click(w, texts::kDelete);  // answered as Enter would
        const auto shown = r.program.prompter.shown();
        QCOMPARE(shown.size(), 1);
        // The default is No, so a reflex Enter keeps the letter.
        QCOMPARE(shown.first().defaultButton, Prompter::Button::No);
        QCOMPARE(shown.first().text, texts::aboutLetter(texts::kDeleteQuestion, "42", "05"));
        QCOMPARE(r.letters().size(), 1);
        w->closeWindow();
    }

    // Deleting a letter takes its pictures and the text read from them with it, so a later letter under the
    // same year and number never shows them nor is found by them; what another letter still carries under
    // the pair stays.
    void deleteTakesThePictures_data() { dabir::test::addEngineRows(); }
    void deleteTakesThePictures() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        r.registerLetter(w, QStringLiteral("1"));  // 42
        r.registerLetter(w, QStringLiteral("2"));  // 43
        auto c = r.program.site.db().connect();
        // Indicator numbers of the pictures still stored, in order.
        auto pictures = [&] {
            QList<qint64> numbers;
            for (const QVariant& number : StoredRows(*c, QStringLiteral("pic_list"))
                                              .orderBy({QStringLiteral("shomare_andikator")})
                                              .column(QStringLiteral("shomare_andikator")))
                numbers << number.toLongLong();
            return numbers;
        };
        // One picture row per letter, both under year 05.
        for (qint64 number : {42, 43})
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                           .arg(c->q(QStringLiteral("pic_list")), c->q(QStringLiteral("sal")),
                                c->q(QStringLiteral("shomare_andikator")), c->q(QStringLiteral("pic"))),
                       {QStringLiteral("05"), number, QByteArray("jpeg")});
        dabir::pages::PageTexts pageTexts(*c);
        // Page text kept for each letter under its number and year 05.
        for (qint64 number : {42, 43})
            pageTexts.keep({number, QStringLiteral("05"), number}, QStringLiteral("گواهی"));
        // Which of 42 and 43 still have page text.
        auto read = [&] {
            QList<qint64> numbers;
            for (qint64 number : {42, 43})
                if (pageTexts.textOf(QStringLiteral("05"), number))
                    numbers << number;
            return numbers;
        };
        // Letter 43 has a twin under the same pair (a counter once set back by hand).
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                       .arg(c->q(QStringLiteral("name_varede")), c->q(QStringLiteral("sal")),
                            c->q(QStringLiteral("shomare_andikator")), c->q(QStringLiteral("noe_name"))),
                   {QStringLiteral("05"), 43, 2});
        r.program.prompter.queueButton(Prompter::Button::Yes);
        r.click(w, texts::kDelete);  // 43, the last incoming letter
        // The twin still carries 43 under year 05, so its picture and text stay.
        QCOMPARE(pictures(), (QList<qint64>{42, 43}));
        QCOMPARE(read(), (QList<qint64>{42, 43}));
        // First moves back to 42 for the next delete.
        r.click(w, texts::kFirst);
        r.program.prompter.queueButton(Prompter::Button::Yes);
        r.click(w, texts::kDelete);  // 42
        // No other letter carries 42, so its picture and text go with it.
        QCOMPARE(pictures(), (QList<qint64>{43}));
        QCOMPARE(read(), (QList<qint64>{43}));
        w->closeWindow();
    }

    void modesEnableTheRightButtons() {
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        // Tells whether the button with this caption is enabled.
        auto enabled = [w](const QString& caption) { return w->button(caption)->isEnabled(); };
        QVERIFY(enabled(texts::kNewLetter) && enabled(texts::kEdit) && enabled(texts::kNext));
        // Browsing: Save, the pickers and the input boxes are disabled.
        QVERIFY(!enabled(texts::kSave) && !w->pickerButton(LetterField::SenderCode)->isEnabled());
        QVERIFY(!w->field(LetterField::Number)->isEnabled());
        r.click(w, texts::kEdit);
        // Edit mode reverses these: navigation and new letter are off, while save, pickers, first,
        // delete, convert and the boxes are on.
        QVERIFY(!enabled(texts::kNewLetter) && !enabled(texts::kEdit) && !enabled(texts::kNext));
        QVERIFY(enabled(texts::kSave) && w->pickerButton(LetterField::SenderCode)->isEnabled());
        QVERIFY(enabled(texts::kFirst) && enabled(texts::kDelete) && enabled(texts::kConvert));
        QVERIFY(w->field(LetterField::Number)->isEnabled());
        // Edit mode alone does not put the row into edit.
        QCOMPARE(w->lettersTable()->state(), Dataset::State::Browse);
        w->closeWindow();
    }

    // The year drop-down offers the site's letter years and the bank drop-downs its branches, read again
    // at every showing without touching the letter shown.
    void choicesAreSiteSettings() {
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        // The year box's items in order.
        auto offered = [](LetterWindow* w) {
            QStringList items;
            for (int i = 0; i < w->yearBox()->count(); ++i) items << w->yearBox()->itemText(i);
            return items;
        };
        LetterWindow* w = r.open(kOutgoing);
        // A site from before the setting: its old list, and always the working year and this year with the
        // next.
        QCOMPARE(offered(w), (QStringList{"96", "97", "05", "06"}));
        // A registered letter gives the reopened window a row whose state the test can check.
        r.registerLetter(w, QString());
        w->closeWindow();
        // The site file is rewritten and synced while the window is closed, so the next showing
        // reads the new values.
        QSettings ini(r.program.site.filePath(QStringLiteral("data/site.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("dates/letter_years"), QStringLiteral("05,06"));
        ini.setValue(QStringLiteral("letters/bank_branches"),
                     QStringList{QStringLiteral("شعبه یک"), QStringLiteral("شعبه دو")});
        ini.sync();
        w = r.open(kOutgoing);
        // Only the configured years are offered now.
        QCOMPARE(offered(w), (QStringList{"05", "06"}));
        // Panel 0's bank box lists the configured branches in order.
        auto* bank = qobject_cast<QComboBox*>(w->formPanels()->panel(0)->box(QStringLiteral("bank_name")));
        QVERIFY(bank);
        QCOMPARE(bank->count(), 2);
        QCOMPARE(bank->itemText(1), QStringLiteral("شعبه دو"));
        // Re-reading the choices leaves the letter untouched: one record, still browsing, no
        // question asked.
        QCOMPARE(w->lettersTable()->recordCount(), 1);
        QCOMPARE(w->lettersTable()->state(), Dataset::State::Browse);
        QVERIFY(r.program.prompter.shown().isEmpty());
        w->closeWindow();
    }

    void imagesNeedAnIndicator() {
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Indicator, QString());
        r.program.prompter.clear();
        // The incoming images button refuses with the indicator warning when the indicator is
        // blank.
        r.click(w, texts::kImagesIncoming);
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{texts::kEnterIndicator});
        w->closeWindow();
    }

    // Letter dates stop at the year after the clock's (1405 here), or later where the site's setting for the
    // window says so: here the incoming window's setting reaches 1410, the outgoing one's lies behind.
    void dateBounds_data() {
        // Outgoing: its setting 97 lies behind, so the default bound 06 holds, accepting 06 and
        // refusing 07. Incoming: 10 reaches 1410, accepting 10 and refusing 11. 98 passes in both
        // windows, and 87 is refused in the incoming one.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("incoming 98") << kIncoming << "98/01/01" << true;
        QTest::newRow("outgoing 98") << kOutgoing << "98/01/01" << true;
        QTest::newRow("outgoing 06") << kOutgoing << "06/01/01" << true;
        QTest::newRow("outgoing 07") << kOutgoing << "07/01/01" << false;
        QTest::newRow("incoming 10") << kIncoming << "10/01/01" << true;
        QTest::newRow("incoming 11") << kIncoming << "11/01/01" << false;
        QTest::newRow("incoming 87") << kIncoming << "87/01/01" << false;
    }
    void dateBounds() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        // The bounds are written before the window opens.
        QSettings ini(r.program.site.filePath(QStringLiteral("data/site.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("dates/incoming_highest_year"), QStringLiteral("10"));
        ini.setValue(QStringLiteral("dates/outgoing_highest_year"), QStringLiteral("97"));
        ini.sync();
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        r.type(w, LetterField::Date, typed);
        r.enter(w, LetterField::Date);
        // A refused date is emptied from the box.
        QCOMPARE(w->lineField(LetterField::Date)->text(), accepted ? typed : QString());
        // An accepted date moves on (to the reference, or the year in the outgoing window); a refused one
        // keeps the focus.
        const LetterField next = window == kIncoming ? LetterField::Reference : LetterField::Year;
        QVERIFY(w->field(accepted ? next : LetterField::Date)->hasFocus());
        // The date reaches the row only when it is accepted.
        QCOMPARE(w->lettersTable()->text(QStringLiteral("tarikh_name")), accepted ? typed : QString());
        w->closeWindow();
    }

    // F1 in a code box, or its button, opens the picker with this window's row as the target; accept fills
    // that field's columns only and the focus comes back to the box.
    void pickers_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("typedName");     // into the companies picker's name box
        QTest::addColumn<QStringList>("expected");  // column=value pairs of the letter afterwards
        // A typed name into the companies picker fills its result; otherwise the picker's last row
        // is chosen.
        QTest::addColumn<int>("focusAfter");        // -1: the focus stays where it was
        for (const QString& engine : dabir::test::engines()) {
            const QString p = engine + QLatin1Char(' ');
            // F1 in the incoming sender box picks unit 8 into the sender columns, and the receiver
            // columns stay empty.
            QTest::newRow(qPrintable(p + "incoming sender by F1"))
                << engine << kIncoming << int(LetterField::SenderCode) << true << "TForm26" << QString()
                << QStringList{"cod_vahed=8", "onvan_vahed=O'Brien & Co", "cod_girande=", "onvan_girande="}
                << int(LetterField::SenderCode);
            QTest::newRow(qPrintable(p + "outgoing receiver by button"))
                << engine << kOutgoing << int(LetterField::ReceiverCode) << false << "TForm26" << QString()
                << QStringList{"cod_girande=8", "onvan_girande=O'Brien & Co", "cod_vahed=", "onvan_vahed="}
                << int(LetterField::ReceiverCode);
            QTest::newRow(qPrintable(p + "incoming group by F1"))
                << engine << kIncoming << int(LetterField::GroupCode) << true << "TForm11" << QString()
                << QStringList{"cod_goroh=3", QStringLiteral("onvan_goroh=اداري")}
                << int(LetterField::GroupCode);
            // The outgoing group by F1 has -1, so no focus check follows.
            QTest::newRow(qPrintable(p + "outgoing group by F1 keeps the focus"))
                << engine << kOutgoing << int(LetterField::GroupCode) << true << "TForm11" << QString()
                << QStringList{"cod_goroh=3", QStringLiteral("onvan_goroh=اداري")} << -1;
            // The companies picker takes the name typed into its search box and fills shohrat_nam.
            QTest::newRow(qPrintable(p + "typed company name"))
                << engine << kOutgoing << int(LetterField::Name) << true << "TForm13"
                << QStringLiteral("بانک رفاه") << QStringList{QStringLiteral("shohrat_nam=بانک رفاه")}
                << int(LetterField::Name);
        }
    }
    void pickers() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(bool, byKey);
        QFETCH(QString, picker);
        QFETCH(QString, typedName);
        QFETCH(QStringList, expected);
        QFETCH(int, focusAfter);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(window);
        r.click(w, texts::kNewLetter);
        // The picker named by the row; the first callback opens it by F1 or by the field's button.
        auto* chooser = r.program.forms->find<dabir::reference::ReferencePicker>(picker);
        QVERIFY(chooser);
        QWidget* box = w->field(LetterField(field));
        RunningProgram::whileModal(
            chooser,
            [&] {
                if (byKey) {
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_F1);
                } else {
                    QTest::mouseClick(w->pickerButton(LetterField(field)), Qt::LeftButton);
                }
            },
            [&] {
                // While the picker is open, its target rows are this window's letters table.
                QCOMPARE(chooser->target().rows.data(), w->lettersTable());
                if (!typedName.isEmpty()) {
                    chooser->nameSearchBox()->setText(typedName);
                } else {
                    Dataset* list = chooser->listTable();
                    list->last();  // code 8 in the units, the only group otherwise
                }
                QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
            });
        // After accept the picker is hidden and its target released.
        QVERIFY(!chooser->isVisible());
        QVERIFY(!chooser->target().rows);
        for (const QString& pair : expected) {
            // Each pair splits at its first '=': the column comes before it and the expected text
            // after it.
            const QString column = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(w->lettersTable()->text(column), pair.section(QLatin1Char('='), 1));
        }
        if (focusAfter >= 0)
            QTRY_VERIFY(w->field(LetterField(focusAfter))->hasFocus());
        // The picked values reach the database with the letter.
        r.type(w, LetterField::Number, QStringLiteral("9"));
        r.click(w, texts::kSave);
        for (const QString& pair : expected) {
            const QString column = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(r.stored(42, column).toString(), pair.section(QLatin1Char('='), 1));
        }
        w->closeWindow();
    }

    // Accept prints the certificate letter of the panel with what was just typed, the salary grouped and
    // the letter's date and indicator number in the corner.
    // The register's SQLite file refusing writes, read-only or its disk full (both made by the engine's own
    // limits on the window's connection): the engine's error in a box, no row and no half-written letter,
    // and once writing is possible again the letter still in the window saves.
    void refusedWritesLoseNothing_data() {
        // limit and lift are statements run on the window's own connection, and error is a word
        // the engine's message must contain.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("lift");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("numberTaken");  // whether the counter moved before the letter was refused
        QTest::newRow("read-only file") << "PRAGMA query_only = ON"
                                        << "PRAGMA query_only = OFF"
                                        << "readonly" << false;
        // %1 gets the current page count, so the file cannot grow past its present size.
        QTest::newRow("disk full") << "PRAGMA max_page_count = %1"
                                   << "PRAGMA max_page_count = 1073741823"
                                   << "full" << true;
    }
    void refusedWritesLoseNothing() {
        QFETCH(QString, limit);
        QFETCH(QString, lift);
        QFETCH(QString, error);
        QFETCH(bool, numberTaken);
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        // ADOTable1 is the window's letters dataset, and its connection is the one the limits
        // apply to.
        const auto connection = w->findChild<Dataset*>(QStringLiteral("ADOTable1"))->connection();
        QSqlQuery pages = connection->exec(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.next());
        connection->exec(limit.arg(pages.value(0).toLongLong()));
        if (numberTaken) {
            // Rows of another kind fill every page there is, so the next letter needs one more.
            const QString filler = QStringLiteral("INSERT INTO name_varede (noe_name, mozoe) VALUES (9, ?)");
            // Row sizes shrink from 200 to 1. Each round inserts until the engine refuses with a
            // DataError, so later rounds fill space that larger rows could not use. QFAIL fires if
            // 100000 inserts never fill the file.
            for (int size : {200, 40, 8, 1}) {
                try {
                    for (int i = 0; i < 100000; ++i)
                        connection->execute(filler, {QString(size, QLatin1Char('x'))});
                    QFAIL("the database never filled");
                } catch (const dabir::DataError&) {
                }
            }
        }
        // The letters of the two kinds the windows keep.
        auto letters = [&r] {
            QList<QPair<qint64, int>> kept;
            for (const auto& letter : r.letters())
                if (letter.second != 9)
                    kept << letter;
            return kept;
        };
        r.program.prompter.clear();

        r.registerLetter(w, QStringLiteral("9/1"));
        const auto shown = r.program.prompter.shown();
        QVERIFY(!shown.isEmpty());
        // The failure shows as an error box.
        QCOMPARE(shown.front().icon, Prompter::Icon::Error);
        // The clerk reads what went wrong in Persian; the engine's own words are the box's details.
        QVERIFY2(shown.front().details.contains(error, Qt::CaseInsensitive),
                 qPrintable(shown.front().details));
        QVERIFY2(shown.front().text.contains(QStringLiteral("ثبت نشد")), qPrintable(shown.front().text));
        // No letter of either kind is stored.
        QCOMPARE(letters(), (QList<QPair<qint64, int>>{}));
        // The boxes show the row the window was left on: the letter still being typed, or the last letter.
        const Dataset* table = w->findChild<Dataset*>(QStringLiteral("ADOTable1"));
        // The boxes match the dataset's current row, whichever row that is.
        QCOMPARE(w->lineField(LetterField::Indicator)->text(),
                 table->text(QStringLiteral("shomare_andikator")));
        QCOMPARE(w->lineField(LetterField::Number)->text(), table->text(QStringLiteral("shomare_name")));
        // Disk full: the counter had already moved, so the typed letter is still pending with its
        // number.
        if (numberTaken)
            QCOMPARE(w->lineField(LetterField::Number)->text(), QStringLiteral("9/1"));

        // Writing is possible again from here on.
        connection->exec(lift);
        r.program.prompter.clear();
        if (numberTaken) {
            r.click(w, texts::kSave);  // the letter typed before is still there
            // The pending letter saves as 42 with the number typed before.
            QCOMPARE(letters(), (QList<QPair<qint64, int>>{{42, 1}}));
            QCOMPARE(r.stored(42, QStringLiteral("shomare_name")).toString(), QStringLiteral("9/1"));
        } else {
            QVERIFY(w->button(texts::kNewLetter)->isEnabled());  // back to browsing, nothing begun
            r.registerLetter(w, QStringLiteral("9/2"));
            // The counter never moved, so this new letter is again 42.
            QCOMPARE(letters(), (QList<QPair<qint64, int>>{{42, 1}}));
        }
        // Once writing is possible again, no box appears at all.
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
    }

    // A new letter that the database fails on the way (the settings row unreadable, and the letters too, as
    // when the server is gone): one box with the first error, no letter begun, the window browsing, so the
    // next press of "new letter" begins one once the database is back.
    void failedNewLetterLeavesTheWindowBrowsing_data() {
        QTest::addColumn<QStringList>("tables");  // made unreadable
        QTest::newRow("settings row") << QStringList{QStringLiteral("masolin")};
        QTest::newRow("settings row and letters")
            << QStringList{QStringLiteral("masolin"), QStringLiteral("name_varede")};
    }
    void failedNewLetterLeavesTheWindowBrowsing() {
        QFETCH(QStringList, tables);
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        const auto connection = w->findChild<Dataset*>(QStringLiteral("ADOTable1"))->connection();
        // Renaming hides the table from the window's queries while keeping its rows; renaming back
        // restores it.
        for (const QString& table : tables)
            connection->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(table));
        r.program.prompter.clear();
        r.click(w, texts::kNewLetter);
        // Only one box, carrying the first error.
        QCOMPARE(r.program.prompter.shown().size(), 1);
        QCOMPARE(r.program.prompter.shown().front().icon, Prompter::Icon::Error);
        QCOMPARE(w->mode(), LetterWindow::Mode::Browse);
        // No letter is begun, so nothing asks to be saved.
        QVERIFY(!w->hasUnsavedWork());

        for (const QString& table : tables)
            connection->exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(table));
        r.program.prompter.clear();
        r.registerLetter(w, QStringLiteral("9/3"));
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        // The failed attempt took no number: the letter is 42.
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}}));
    }

    // A save that stored the letter but whose answer never came back (the server went away in between), made
    // here by the window's session refusing the write while another session stores the row the save would
    // have stored: saving again takes up the stored letter, with what was typed since, instead of
    // registering the letter a second time under the same number.
    void letterStoredByALostSaveIsNotRegisteredTwice_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typedSince");  // a subject typed between the failed save and the next
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" saved again as it was")))
                << engine << QString();
            QTest::newRow(qPrintable(engine + QStringLiteral(" changed before saving again")))
                << engine << QStringLiteral("O'Neil renewal");
        }
    }
    void letterStoredByALostSaveIsNotRegisteredTwice() {
        QFETCH(QString, engine);
        QFETCH(QString, typedSince);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kIncoming);
        const bool pg = engine == QLatin1String("pgsql");
        const auto session = w->lettersTable()->connection();
        r.click(w, texts::kNewLetter);
        Register::type(w, LetterField::Number, QStringLiteral("9/1"));
        // The window's session now refuses writes, so the coming save fails.
        session->exec(pg ? QStringLiteral("SET default_transaction_read_only = on")
                         : QStringLiteral("PRAGMA query_only = ON"));
        r.program.prompter.clear();
        r.click(w, texts::kSave);
        QCOMPARE(r.program.prompter.shown().size(), 1);
        QCOMPARE(r.program.prompter.shown().front().icon, Prompter::Icon::Error);
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{}));

        // The row the failed save left pending in the window.
        const Dataset* pending = w->lettersTable();
        const auto other = r.program.site.db().connect();
        QStringList columns, marks;
        QVariantList values;
        // The key and registration columns of the pending row are copied so the other session
        // stores what the lost save would have stored.
        for (const char* name : {"noe_name", "sal", "shomare_andikator", "shomare_name", "tarikh_name",
                                 "user_sabt", "date_sabt", "time_sabt"}) {
            columns << other->q(QString::fromLatin1(name));
            marks << QStringLiteral("?");
            values << pending->value(QString::fromLatin1(name));
        }
        // Written through a separate connection, which the read-only switch does not affect.
        other->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(other->q(QStringLiteral("name_varede")), columns.join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", "))),
                       values);
        session->exec(pg ? QStringLiteral("SET default_transaction_read_only = off")
                         : QStringLiteral("PRAGMA query_only = OFF"));

        if (!typedSince.isEmpty())
            Register::type(w, LetterField::Subject, typedSince);
        r.program.prompter.clear();
        // The second save must take up the stored row 42 instead of inserting a second letter.
        r.click(w, texts::kSave);
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        QCOMPARE(r.letters(), (QList<QPair<qint64, int>>{{42, 1}}));
        QCOMPARE(w->mode(), LetterWindow::Mode::Browse);
        QCOMPARE(w->lineField(LetterField::Indicator)->text(), QStringLiteral("42"));
        // With nothing typed since, the NULL subject reads back as an empty string through
        // stored().
        QCOMPARE(r.stored(42, QStringLiteral("mozoe")).toString(), typedSince);
        QCOMPARE(r.stored(42, QStringLiteral("shomare_name")).toString(), QStringLiteral("9/1"));
    }

    // The letter prints the typed salary and the letter's number in Persian digits, or in Latin ones when
    // the site's settings ask for them; the register keeps the digits as typed.
    void letterFormPrintsTheTypedLetter_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("latin");
        QTest::addColumn<QString>("printedSalary");
        QTest::addColumn<QString>("printedNumber");
        for (const QString& engine : dabir::test::engines()) {
            // Persian digits with a Persian group separator by default; with the latin setting,
            // Latin digits with commas.
            QTest::newRow(qPrintable(engine))
                << engine << false << QStringLiteral("۱٬۲۳۴٬۵۶۷") << QStringLiteral("۱۱۰/۲۱/۴۲");
            QTest::newRow(qPrintable(engine + QStringLiteral(" latin digits")))
                << engine << true << QStringLiteral("1,234,567") << QStringLiteral("110/21/42");
        }
    }
    void letterFormPrintsTheTypedLetter() {
        QFETCH(QString, engine);
        QFETCH(bool, latin);
        QFETCH(QString, printedSalary);
        QFETCH(QString, printedNumber);
        Register r(engine);
        QVERIFY(r.started);
        // QSettings writes its change when it is destroyed at the closing brace, before the window
        // opens.
        if (latin) {
            QSettings ini(r.program.site.filePath(QStringLiteral("data/site.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("reports/digits"), QStringLiteral("latin"));
        }
        LetterWindow* w = r.open(kOutgoing);
        // Outgoing letter 42 is saved before the panel is used.
        r.registerLetter(w, QString());
        auto* panels = w->formPanels();
        panels->showPanel(0);
        auto* name = qobject_cast<QLineEdit*>(panels->panel(0)->box(QStringLiteral("shohrat_nam")));
        auto* salary = qobject_cast<QLineEdit*>(panels->panel(0)->box(QStringLiteral("mablagh")));
        QVERIFY(name && salary);
        name->setFocus();
        RunningProgram::typeText(name, QStringLiteral("رضا"));
        salary->setFocus();
        // Plain digits typed without separators.
        QTest::keyClicks(salary, QStringLiteral("1234567"));
        // Accept posts the typed values and prints one document.
        QTest::mouseClick(panels->panel(0)->acceptButton(), Qt::LeftButton);
        QCOMPARE(r.program.printed.documents.size(), 1);
        const dabir::reports::Document& doc = r.program.printed.last();
        QCOMPARE(doc.title, QStringLiteral("گواهی کسر از حقوق"));
        QCOMPARE(doc.preview.zoomPercent, 150);
        // The body is found as the page text containing the typed name, and must show the grouped
        // salary.
        const QString body = doc.pages[0].texts().filter(QStringLiteral("رضا")).value(0);
        QVERIFY2(body.contains(QStringLiteral("مستمر  ") + printedSalary + QStringLiteral("  ریال")),
                 qPrintable(body));
        QVERIFY(doc.pages[0].hasText(printedNumber));
        // The register keeps what was typed: the name, and 1234567 without grouping.
        QCOMPARE(r.stored(42, QStringLiteral("shohrat_nam")).toString(), QStringLiteral("رضا"));
        QCOMPARE(r.stored(42, QStringLiteral("mablagh")).toString(), QStringLiteral("1234567"));
        w->closeWindow();
    }

    // Accept in a form panel posts the letter even in browse mode; cancel leaves typed values pending, and a
    // navigation asks about them before it drops them.
    void letterFormPanels_data() { dabir::test::addEngineRows(); }
    void letterFormPanels() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterWindow* w = r.open(kOutgoing);
        r.registerLetter(w, QString());
        auto* panels = w->formPanels();
        QVERIFY(panels);
        // The outgoing window carries six form panels.
        QCOMPARE(panels->panelCount(), 6);
        int printed = -1;
        // Printing is replaced by a callback that records the panel index.
        panels->setPrinter([&](int form) { printed = form; });
        panels->showPanel(3);  // opening an account
        auto* name = qobject_cast<QLineEdit*>(panels->panel(3)->box(QStringLiteral("shohrat_nam")));
        QVERIFY(name && name->isVisible() && name->isEnabled());
        name->setFocus();
        RunningProgram::typeText(name, QStringLiteral("رضا"));
        QTest::keyClick(name, Qt::Key_Return);  // the last box accepts
        QCOMPARE(printed, 3);
        // The letter was browsing, yet the accept stored the name in row 42.
        QCOMPARE(r.stored(42, QStringLiteral("shohrat_nam")).toString(), QStringLiteral("رضا"));

        panels->showPanel(1);
        auto* reason = qobject_cast<QLineEdit*>(panels->panel(1)->box(QStringLiteral("elat")));
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("x"));
        // Cancel hides the panel without dropping what was typed.
        QTest::mouseClick(panels->panel(1)->cancelButton(), Qt::LeftButton);
        QVERIFY(!panels->panel(1)->isVisible());
        // The typed reason is still pending in the row, not stored.
        QCOMPARE(w->lettersTable()->text(QStringLiteral("elat")), QStringLiteral("x"));
        // A navigation asks about them first; dropped, they are gone.
        r.program.prompter.clear();
        r.program.prompter.queueButton(Prompter::Button::Discard);
        r.click(w, texts::kLast);
        // Last asks with save, discard and stay because of the pending value.
        QCOMPARE(r.program.prompter.shown().value(0).buttons, Prompter::Buttons::SaveDiscardStay);
        // Discard drops the pending reason from the row and from the database.
        QCOMPARE(w->lettersTable()->text(QStringLiteral("elat")), QString());
        QCOMPARE(r.stored(42, QStringLiteral("elat")).toString(), QString());
        w->closeWindow();
    }
};

// Creates the application and runs every private slot of the test object, with data rows where
// given.
QTEST_MAIN(LetterWindowTest)
#include "tst_letterwindow.moc"
