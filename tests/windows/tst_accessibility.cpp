// What a screen reader meets in the program's windows, read through Qt's accessibility interfaces as a
// screen reader reads them: every box and grid named as a person reads it (never by its table column),
// windows with the window role and their caption, the two boxes of a lookup told apart, the main window's
// sign buttons saying what they do and its panels opened by their accessibility actions.

#include "support/RunningProgram.h"

#include "app/BackgroundWindow.h"
#include "app/main/CategoryPanel.h"
#include "letters/LetterKind.h"
#include "letters/LetterWindow.h"
#include "ui/PlaceholderWindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using dabir::app::CategoryPanel;
using dabir::letters::LetterField;
using dabir::letters::LetterWindow;
using dabir::test::RunningProgram;

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// What a screen reader announces a widget as: its accessible name, or when it has none the object name some
// readers fall back on.
QString announced(QWidget* widget) {
    QAccessibleInterface* face = accessible(widget);
    if (!face)
        return widget->objectName();
    // Where a drop-down's name is the text it holds (X11 and Wayland), its label comes through the label
    // relation a buddy makes; its own name is read while it holds nothing.
    if (qobject_cast<QComboBox*>(widget)) {
        for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
            const QString text = label->text(QAccessible::Name).trimmed();
            if (!text.isEmpty())
                return text;
        }
        const QString own = widget->accessibleName().trimmed();
        return own.isEmpty() ? widget->objectName() : own;
    }
    const QString name = face->text(QAccessible::Name).trimmed();
    return name.isEmpty() ? widget->objectName() : name;
}

// The windows a clerk meets: every window of the registry but the empty stand-ins of windows not built.
std::vector<QWidget*> realWindows(const RunningProgram& p) {
    std::vector<QWidget*> windows;
    for (QWidget* window : p.forms->windows())
        if (!qobject_cast<dabir::ui::PlaceholderWindow*>(window))
            windows.push_back(window);
    return windows;
}

// A name a clerk can read: it holds Persian letters. "shohrat_nam", "CodeBox", "ADOTable1" or nothing at all
// is what a screen reader would otherwise say.
bool readsAsPersian(const QString& name) {
    static const QRegularExpression persianLetter(QStringLiteral("[\\x{0600}-\\x{06FF}\\x{FB50}-\\x{FEFF}]"));
    return name.contains(persianLetter);
}

// The controls a person types into or chooses from. The line box inside a drop-down or a spin box, and a
// drop-down's pop-up list, are parts of their control and named through it.
bool editable(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (qobject_cast<QLineEdit*>(widget))
        return !qobject_cast<QComboBox*>(parent) && !qobject_cast<QAbstractSpinBox*>(parent);
    if (qobject_cast<QHeaderView*>(widget))
        return false;  // a grid's header, read with its grid
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<QComboBox*>(up))
                return false;
        return true;
    }
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

// "window/object (class): announced name" of every editable control of `window` a clerk would hear
// announced by a name that is not Persian.
QStringList unreadableControls(QWidget* window) {
    QStringList found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !editable(widget))
            continue;
        const QString name = announced(widget);
        if (!readsAsPersian(name))
            found << QStringLiteral("%1/%2 (%3): \"%4\"")
                         .arg(window->objectName(), widget->objectName(),
                              QLatin1String(widget->metaObject()->className()), name);
    }
    return found;
}

// Every finding on a line of its own: a failure names all of them, not only the first that fits the message.
bool noneFound(const QStringList& found) {
    for (const QString& line : found) qWarning().noquote() << line;
    return found.isEmpty();
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void noControlNamedAfterItsColumn();
    void windowsAreWindowsNamedByCaption();
    void gridsNamedAfterWhatTheyList();
    void lookupBoxesNamedApart_data();
    void lookupBoxesNamedApart();
    void panelOpensThroughItsAction();
    void signButtonsSayWhatTheyDo();
};

// Every window of the registry: no control a clerk types into or chooses from is announced by a column name,
// an object name or nothing.
void AccessibilityTest::noControlNamedAfterItsColumn() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    QStringList found;
    for (QWidget* window : realWindows(p)) found << unreadableControls(window);
    // Shown, as a clerk meets them: some build or fill their parts only then.
    for (QWidget* window : realWindows(p)) {
        if (window == p.forms->startWindow() || window == p.forms->loginWindow())
            continue;  // shown on the way in already
        window->show();
        QCoreApplication::processEvents();
        found << unreadableControls(window);
        window->hide();
    }
    found.removeDuplicates();
    QVERIFY2(noneFound(found), qPrintable(found.value(0)));
}

void AccessibilityTest::windowsAreWindowsNamedByCaption() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    QStringList wrong;
    for (QWidget* window : realWindows(p)) {
        QAccessibleInterface* face = accessible(window);
        QVERIFY(face);
        const QAccessible::Role role = face->role();
        if (role != QAccessible::Window && role != QAccessible::Dialog)
            wrong << QStringLiteral("%1: role %2").arg(window->objectName()).arg(int(role));
        // A window without a caption is named after the heading it shows.
        const QString name = face->text(QAccessible::Name);
        if (!window->windowTitle().isEmpty() && name != window->windowTitle())
            wrong << QStringLiteral("%1: named \"%2\", caption \"%3\"")
                         .arg(window->objectName(), name, window->windowTitle());
        if (!readsAsPersian(name))
            wrong << QStringLiteral("%1: named \"%2\"").arg(window->objectName(), name);
    }
    QVERIFY2(noneFound(wrong), qPrintable(wrong.value(0)));

    // The letter windows and the units editor by name.
    for (const auto& [object, name] :
         {std::pair{"TForm5", "نامه هاي وارده"}, std::pair{"TForm12", "نامه هاي صادره"},
          std::pair{"Tform2", "فرستنده / گیرنده"}}) {
        QAccessibleInterface* face = accessible(p.forms->window(QLatin1String(object)));
        QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

void AccessibilityTest::gridsNamedAfterWhatTheyList() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    QStringList wrong;
    for (QWidget* window : realWindows(p)) {
        for (auto* view : window->findChildren<QAbstractItemView*>()) {
            if (!editable(view))
                continue;
            QAccessibleInterface* face = accessible(view);
            const QString name = face ? face->text(QAccessible::Name) : QString();
            if (!readsAsPersian(name))
                wrong << QStringLiteral("%1/%2: \"%3\"").arg(window->objectName(), view->objectName(), name);
        }
    }
    QVERIFY2(noneFound(wrong), qPrintable(wrong.value(0)));
    auto nameOf = [&](const char* window, const char* grid) {
        auto* view =
            p.forms->window(QLatin1String(window))->findChild<QAbstractItemView*>(QLatin1String(grid));
        return view ? accessible(view)->text(QAccessible::Name) : QStringLiteral("<no grid>");
    };
    QCOMPARE(nameOf("Tform2", "DBGrid1"), QStringLiteral("فرستنده / گیرنده"));
    QCOMPARE(nameOf("TForm21", "DBGrid1"), QStringLiteral("سطح دستيابي كاربران"));
}

void AccessibilityTest::lookupBoxesNamedApart_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("title");
    QTest::addColumn<QString>("codeName");
    QTest::addColumn<QString>("titleName");
    for (const char* window : {"TForm5", "TForm12"}) {
        auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(
                       qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(window), QLatin1String(what))))
                   << QString::fromLatin1(window);
        };
        row("sender") << int(LetterField::SenderCode) << int(LetterField::SenderTitle)
                      << QStringLiteral("كد فرستنده") << QStringLiteral("نام فرستنده");
        row("receiver") << int(LetterField::ReceiverCode) << int(LetterField::ReceiverTitle)
                        << QStringLiteral("كد گيرنده") << QStringLiteral("نام گيرنده");
        row("subject group") << int(LetterField::GroupCode) << int(LetterField::GroupTitle)
                             << QStringLiteral("كد موضوع مكاتبه") << QStringLiteral("نام موضوع مكاتبه");
    }
}

// The code and the title of a lookup sit behind one label; a screen reader tells them apart.
void AccessibilityTest::lookupBoxesNamedApart() {
    QFETCH(QString, window);
    QFETCH(int, code);
    QFETCH(int, title);
    QFETCH(QString, codeName);
    QFETCH(QString, titleName);
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    auto* letters = p.forms->find<LetterWindow>(window);
    QVERIFY(letters);
    QCOMPARE(accessible(letters->field(LetterField(code)))->text(QAccessible::Name), codeName);
    QCOMPARE(accessible(letters->field(LetterField(title)))->text(QAccessible::Name), titleName);
}

// A screen reader opens a panel of the main window through its header's actions (a checkable header offers
// its toggle): the entries show, and the panel open before closes, as with a click. The same action closes
// it again.
void AccessibilityTest::panelOpensThroughItsAction() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    auto* main = p.forms->mainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const auto& panels = main->categoryPanels();
    QVERIFY(panels.size() >= 2);
    CategoryPanel* first = panels[0];
    CategoryPanel* second = panels[1];
    QPushButton* firstEntry = first->findChild<QPushButton*>();
    QPushButton* entry = second->findChild<QPushButton*>();
    QVERIFY(firstEntry && entry);

    QAccessibleInterface* header = accessible(second->header());
    QVERIFY(header && header->actionInterface());
    QCOMPARE(header->text(QAccessible::Name), second->caption());
    QStringList actions = header->actionInterface()->actionNames();
    actions.removeAll(QAccessibleActionInterface::setFocusAction());
    QVERIFY2(actions.contains(QAccessibleActionInterface::toggleAction()),
             qPrintable(actions.join(QLatin1Char(','))));
    for (const QString& action : actions) {
        QTest::mouseClick(first->header(), Qt::LeftButton);
        QVERIFY(first->isExpanded());
        header->actionInterface()->doAction(action);
        // A press clicks the header a moment later, as a keyboard click does.
        QTRY_VERIFY2(second->isExpanded(), qPrintable(action));
        QTRY_VERIFY(entry->isVisible());
        QVERIFY(header->state().checked);
        QVERIFY(!first->isExpanded());
        QVERIFY(!firstEntry->isVisible());

        header->actionInterface()->doAction(action);
        QTRY_VERIFY(!second->isExpanded());
        QVERIFY(!entry->isVisible());
    }
}

void AccessibilityTest::signButtonsSayWhatTheyDo() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start());
    auto* main = p.forms->mainWindow();
    for (const auto& [object, name] :
         {std::pair{"MinimizeButton", "کوچک کردن پنجره"}, std::pair{"LeaveButton", "خروج از برنامه"},
          std::pair{"PreviousPictureButton", "تصویر زمینه قبلی"},
          std::pair{"NextPictureButton", "تصویر زمینه بعدی"}}) {
        auto* button = main->findChild<QAbstractButton*>(QLatin1String(object));
        QVERIFY2(button, object);
        QAccessibleInterface* face = accessible(button);
        QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(name));
        QCOMPARE(face->role(), QAccessible::Button);
    }
    // The background window's picture buttons show only a picture.
    auto* picture =
        p.forms->backgroundWindow()->findChild<QAbstractButton*>(QStringLiteral("PictureButton7"));
    QVERIFY(picture);
    QCOMPARE(accessible(picture)->text(QAccessible::Name), QStringLiteral("تصویر زمینه 7"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
