// The entry keys of a window declared as a table, the letter date field, Persian digits and the Persian
// keyboard of a search box, driven by key presses on a small window.
#include "data/DataError.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/entry/DateField.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"
#include "ui/entry/PersianKeyboard.h"

#include <QAction>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace dabir;
using namespace dabir::ui;

namespace {

QString P(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Types a text as a keyboard would, one key press per character (works for Persian characters too).
void type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Records, besides the boxes, what the date field held while each box was up.
struct FieldWatchingPrompter : platform::ScriptedPrompter {
    QPointer<QLineEdit> field;
    QStringList fieldAtBox;
    Button show(const Box& box) override {
        fieldAtBox << (field ? field->text() : QString());
        return ScriptedPrompter::show(box);
    }
};

// A letter-like window: number, date, attachment, sender code with a picker, a year drop-down and a save
// button, with the keys declared as one table.
struct Window {
    FieldWatchingPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};  // 1405/09/21
    AppContext context{prompter, clock};
    QWidget window;
    QLineEdit* number = new QLineEdit(&window);
    QLineEdit* date = new QLineEdit(&window);
    QLineEdit* attachment = new QLineEdit(&window);
    QLineEdit* code = new QLineEdit(&window);
    QComboBox* year = new QComboBox(&window);
    QPushButton* save = new QPushButton(QStringLiteral("save"), &window);
    entry::DateField* dateField = nullptr;
    int saves = 0;
    int pickerOpened = 0;
    int lookups = 0;
    bool failLookup = false;

    explicit Window(const QString& highestYear = QStringLiteral("06")) {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             {static_cast<QWidget*>(number), static_cast<QWidget*>(date), static_cast<QWidget*>(attachment),
              static_cast<QWidget*>(code), static_cast<QWidget*>(year), static_cast<QWidget*>(save)})
            layout->addWidget(w);
        number->setObjectName("number");
        date->setObjectName("date");
        attachment->setObjectName("attachment");
        code->setObjectName("code");
        year->setObjectName("year");
        date->setMaxLength(8);
        year->setEditable(true);
        year->addItems({"05", "06"});
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        dateField = new entry::DateField(context, date, attachment, highestYear);
        prompter.field = date;
        new entry::KeyTable(context, &window,
                            {
                                {number, date, nullptr, date},
                                {date, [this] { dateField->enter(); }, number, attachment},
                                {attachment, code, date, code},
                                {code,
                                 [this] {
                                     ++lookups;
                                     if (failLookup)
                                         throw DataError(QStringLiteral("lookup failed"));
                                     year->setFocus();
                                 },
                                 attachment, year, [this] { ++pickerOpened; }},
                                {year, [this] { save->click(); }, code, nullptr},
                            });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        if (w && w->parentWidget() == year)
            w = year;  // the drop-down's own line edit
        return w ? w->objectName() : QString();
    }
};

}  // namespace

class TestEntryKeys : public QObject {
    Q_OBJECT
private slots:
    // Enter, Up and Down move along the declared map; Enter in the last field clicks the action button.
    void keysMoveAlongTheTable_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("enter number") << "number" << int(Qt::Key_Return) << "date";
        QTest::newRow("keypad enter number") << "number" << int(Qt::Key_Enter) << "date";
        QTest::newRow("down number") << "number" << int(Qt::Key_Down) << "date";
        QTest::newRow("up number: none, stays") << "number" << int(Qt::Key_Up) << "number";
        QTest::newRow("up date") << "date" << int(Qt::Key_Up) << "number";
        QTest::newRow("down date") << "date" << int(Qt::Key_Down) << "attachment";
        QTest::newRow("enter attachment") << "attachment" << int(Qt::Key_Return) << "code";
        QTest::newRow("up code") << "code" << int(Qt::Key_Up) << "attachment";
        QTest::newRow("down code") << "code" << int(Qt::Key_Down) << "year";
        QTest::newRow("enter code runs its lookup") << "code" << int(Qt::Key_Return) << "year";
        QTest::newRow("up in drop-down moves, item stays") << "year" << int(Qt::Key_Up) << "code";
    }
    void keysMoveAlongTheTable() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Window w;
        auto* start = w.window.findChild<QWidget*>(from);
        start->setFocus();
        QTRY_COMPARE(w.focused(), from);
        const int item = w.year->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(w.focused(), to);
        QCOMPARE(w.year->currentIndex(), item);
        QCOMPARE(w.saves, 0);
        QVERIFY(w.prompter.shown().isEmpty());
    }

    // The whole entry order typed through, ending in the save button; the field itself never sees Enter.
    void enterWalksToTheSaveButton() {
        Window w;
        int numberReturns = 0;
        QObject::connect(w.number, &QLineEdit::returnPressed, [&] { ++numberReturns; });
        w.number->setFocus();
        type(w.number, "17");
        QTest::keyClick(w.number, Qt::Key_Return);
        type(w.date, "96/05/12");
        QTest::keyClick(w.date, Qt::Key_Return);  // the date shortcut; 96 is in 1388..1406
        QCOMPARE(w.focused(), QStringLiteral("attachment"));
        QTest::keyClick(w.attachment, Qt::Key_Return);
        QTest::keyClick(w.code, Qt::Key_Return);
        QCOMPARE(w.lookups, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.saves, 1);
        QCOMPARE(w.year->count(), 2);  // Enter added no item to the drop-down
        QCOMPARE(numberReturns, 0);
        QCOMPARE(w.number->text(), QStringLiteral("17"));
        QCOMPARE(w.date->text(), QStringLiteral("96/05/12"));
        QVERIFY(w.prompter.shown().isEmpty());
    }

    // F1 belongs to the field that declares it, even when the window has an F1 shortcut of its own.
    void f1OpensThePickerOfItsFieldOnly() {
        Window w;
        int windowF1 = 0;
        auto* help = new QAction(&w.window);
        help->setShortcut(Qt::Key_F1);
        w.window.addAction(help);
        QObject::connect(help, &QAction::triggered, [&] { ++windowF1; });
        w.code->setFocus();
        QTest::keyClick(w.code, Qt::Key_F1);
        QCOMPARE(w.pickerOpened, 1);
        QCOMPARE(windowF1, 0);
        w.attachment->setFocus();
        QTest::keyClick(w.attachment, Qt::Key_F1);  // no F1 here: the window's own
        QCOMPARE(w.pickerOpened, 1);
        QCOMPARE(windowF1, 1);
    }

    // An action that fails shows the data layer's text and leaves the focus where it was.
    void failingActionRunsUnderTheGuard() {
        Window w;
        w.failLookup = true;
        w.code->setFocus();
        QTest::keyClick(w.code, Qt::Key_Return);
        QCOMPARE(w.lookups, 1);
        QCOMPARE(w.prompter.boxTexts(), QStringList{QStringLiteral("lookup failed")});
        QCOMPARE(w.focused(), QStringLiteral("code"));
    }

    // Enter in the letter date: shortcut, focus to the next field, check; a rejected date sends the focus
    // back into the emptied field. Today is 1405/09/21.
    void dateFieldEnter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("fieldAtBox");  // the field's text while each box was shown
        const QString year = QStringLiteral("سال ");
        const QString outOfRange = QStringLiteral(" خارج از محدوده است ");
        const QString month0 = QStringLiteral("ماه ") + "0" + QStringLiteral("خارج از محدوده است");
        QTest::newRow("empty: today") << ""
                                      << "06"
                                      << "05/09/21" << QStringList{} << "attachment" << QStringList{};
        // The year message shows over the judged date; the month message over the emptied field.
        QTest::newRow("year after next refused")
            << "07/01/01"
            << "06"
            << "" << QStringList{year + "07" + outOfRange, month0} << "date" << QStringList{"07/01/01", ""};
        // A site whose highest year lies behind the calendar still takes today.
        QTest::newRow("empty: today on an old site")
            << ""
            << "99"
            << "05/09/21" << QStringList{} << "attachment" << QStringList{};
        QTest::newRow("Persian day") << P(u"\u06F1\u06F2") << "06"
                                     << "05/09/12" << QStringList{} << "attachment" << QStringList{};
        QTest::newRow("Persian full date") << P(u"\u06F9\u06F6/\u06F0\u06F5/\u06F1\u06F2") << "99"
                                           << "96/05/12" << QStringList{} << "attachment" << QStringList{};
        QTest::newRow("ddmmyy") << "120596"
                                << "99"
                                << "96/05/12" << QStringList{} << "attachment" << QStringList{};
        QTest::newRow("year 87") << "87/01/01"
                                 << "06"
                                 << "" << QStringList{year + "87" + outOfRange, month0} << "date"
                                 << QStringList{"87/01/01", ""};
        QTest::newRow("day 31 of month 07")
            << "96/07/31"
            << "99"
            << "" << QStringList{QStringLiteral("روز ") + "31" + QStringLiteral(" با اين ماه مطابقت نميكند")}
            << "date" << QStringList{"96/07/31"};
        QTest::newRow("one character")
            << "5"
            << "06"
            << ""
            << QStringList{QStringLiteral("روز را بصورت صحيح وارد كنيد"), year + "5" + outOfRange, month0}
            << "date" << QStringList{"5", "5", ""};
    }
    void dateFieldEnter() {
        QFETCH(QString, typed);
        QFETCH(QString, highest);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        QFETCH(QStringList, fieldAtBox);
        Window w(highest);
        w.date->setFocus();
        type(w.date, typed);
        QTest::keyClick(w.date, Qt::Key_Return);
        QCOMPARE(w.date->text(), text);
        QCOMPARE(w.prompter.boxTexts(), messages);
        for (const auto& shown : w.prompter.shown())
            QCOMPARE(shown.title, platform::Prompter::applicationTitle());
        QCOMPARE(w.focused(), focus);
        QCOMPARE(w.prompter.fieldAtBox, fieldAtBox);
    }

    // A letter date box never holds more than a date's 8 characters; a date written with its whole year,
    // typed or pasted, is kept with the year's last two digits.
    void dateBoxKeepsEightCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("held");
        QTest::newRow("whole year typed") << "1405/09/22" << false << "05/09/22";
        QTest::newRow("whole year pasted") << "1405/09/22" << true << "05/09/22";
        QTest::newRow("Persian whole year")
            << P(u"\u06F1\u06F4\u06F0\u06F5/\u06F0\u06F9/\u06F2\u06F2") << false << "05/09/22";
        QTest::newRow("ninth character refused") << "96/05/123" << false << "96/05/12";
        QTest::newRow("long paste refused") << "96/05/1234" << true << "";
    }
    void dateBoxKeepsEightCharacters() {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, held);
        Window w;
        w.date->setFocus();
        if (pasted)
            w.date->insert(typed);
        else
            type(w.date, typed);
        QCOMPARE(w.date->text(), held);
    }

    // Number boxes hold ASCII digits whatever the keyboard types; the cursor stays where typing left it.
    void persianDigitsBecomeAscii() {
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        entry::acceptPersianDigits(box);
        entry::acceptPersianDigits(combo);
        QStringList changes;
        QObject::connect(box, &QLineEdit::textChanged, [&](const QString& t) { changes << t; });
        type(box, P(u"\u06F1\u06F2\u0663"));
        QCOMPARE(box->text(), QStringLiteral("123"));
        QCOMPARE(changes.last(), QStringLiteral("123"));
        box->setCursorPosition(1);
        type(box, P(u"\u06F9"));
        QCOMPARE(box->text(), QStringLiteral("1923"));
        QCOMPARE(box->cursorPosition(), 2);
        type(combo->lineEdit(), P(u"\u06F9\u06F7"));
        QCOMPARE(combo->currentText(), QStringLiteral("97"));
        // Persian letters are left alone.
        type(box, P(u"\u06A9"));
        QCOMPARE(box->text(), QStringLiteral("19") + P(u"\u06A9") + "23");
        // A box's own validator judges the ASCII text: a code box of numbers up to 999 takes ۴۲ and
        // refuses a fourth digit.
        auto* codeBox = new QLineEdit(&window);
        codeBox->setValidator(new QIntValidator(0, 999, codeBox));
        entry::acceptPersianDigits(codeBox);
        type(codeBox, P(u"\u06F4\u06F2\u06F0\u06F1"));
        QCOMPARE(codeBox->text(), QStringLiteral("420"));
        // A date box with the entry mask of the finance grids ("!99/99/00;1;_", in Qt's spelling: the blank
        // follows the first semicolon): separators kept, Persian digits stored ASCII.
        auto* masked = new QLineEdit(&window);
        masked->setInputMask(QStringLiteral("99/99/00;_"));
        entry::acceptPersianDigits(masked);
        masked->setCursorPosition(0);
        type(masked, P(u"\u06F9\u06F6\u06F0\u06F5\u06F1\u06F2"));
        QCOMPARE(masked->text(), QStringLiteral("96/05/12"));
        // Pasted text is rewritten too.
        box->clear();
        box->insert(P(u"\u06F9\u06F6/\u06F0\u06F5"));
        QCOMPARE(box->text(), QStringLiteral("96/05"));
    }

    // A box that asks for Persian typing reads Latin keys as the standard Persian layout.
    void persianKeyboardBox() {
        QWidget window;
        auto* search = new QLineEdit(&window);
        auto* plain = new QLineEdit(&window);
        entry::PersianKeyboard::attach(search);
        QCOMPARE(entry::PersianKeyboard::attach(search), entry::PersianKeyboard::attach(search));
        QTest::keyClicks(search, "sghl");
        QCOMPARE(search->text(), P(u"\u0633\u0644\u0627\u0645"));  // سلام
        QTest::keyClick(search, 'C', Qt::ShiftModifier);
        QCOMPARE(search->text().right(1), P(u"\u0698"));  // ژ
        QTest::keyClicks(search, " 12");
        QCOMPARE(search->text().right(3), P(u" \u06F1\u06F2"));
        // A desktop already typing Persian passes through unchanged; Ctrl keys keep their meaning.
        type(search, P(u"\u06A9"));
        QCOMPARE(search->text().right(1), P(u"\u06A9"));
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(search->selectedText(), search->text());
        // Other boxes keep the user's layout.
        QTest::keyClicks(plain, "sghl");
        QCOMPARE(plain->text(), QStringLiteral("sghl"));
        QCOMPARE(entry::PersianKeyboard::persianText("dfm;'"), P(u"\u06CC\u0628\u067E\u06A9\u06AF"));
    }
};

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
