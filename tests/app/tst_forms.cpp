// The window registry: every window of the start-up list, once, hidden, under its name, in order.

#include "app/BackgroundWindow.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "data/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "windows/WindowCatalog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>

class FormsTest : public QObject {
    Q_OBJECT

private slots:
    void everyWindowOnceHiddenInOrder();
    void typedAccessMatchesNames();
    void creatingOpensNoTable();
    void menuMarkersBreakNoWord();

private:
    dabir::platform::ScriptedPrompter prompter_;
    dabir::platform::FixedClock clock_;
    dabir::ui::AppContext context_{prompter_, clock_};
};

void FormsTest::everyWindowOnceHiddenInOrder() {
    const QStringList expected{
        "TForm9",  "TForm8",  "Tform1",  "Tform2",  "Tform3",  "TForm4",  "TForm5",  "TForm6",
        "TForm7",  "TForm10", "TForm11", "TForm12", "TForm13", "TForm14", "TForm15", "TForm19",
        "TForm20", "TForm21", "TForm26", "TForm27", "TForm28", "TForm29", "TForm30", "TForm31",
        "TForm32", "TForm16", "TForm23", "TForm22", "TForm33", "TForm34", "TForm25", "TFormMain",
    };
    auto windowCount = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) count += w->windowType() != Qt::Popup;
        return count;
    };
    const int before = windowCount();
    dabir::app::ShellForms forms(context_);

    QStringList names;
    QSet<QWidget*> distinct;
    for (QWidget* w : forms.windows()) {
        names << w->objectName();
        distinct.insert(w);
        QVERIFY2(w->isWindow(), qPrintable(w->objectName()));
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(forms.window(w->objectName()), w);
    }
    QCOMPARE(names, expected);
    QCOMPARE(distinct.size(), expected.size());
    QCOMPARE(dabir::ui::Forms::startupOrder(), expected);
    // No window makes top-level windows of its own while being created.
    QCOMPARE(windowCount() - before, expected.size());
    QCOMPARE(forms.window(QStringLiteral("TForm17")), nullptr);
}

void FormsTest::typedAccessMatchesNames() {
    dabir::app::ShellForms forms(context_);
    QCOMPARE(forms.startWindow(), forms.window(QStringLiteral("TForm9")));
    QCOMPARE(forms.mainWindow(), forms.window(QStringLiteral("TForm8")));
    QCOMPARE(forms.loginWindow(), forms.window(QStringLiteral("TForm10")));
    QCOMPARE(forms.backgroundWindow(), forms.window(QStringLiteral("TForm14")));

    // The controls other windows and tests reach by name.
    QVERIFY(forms.mainWindow()->findChild<QLabel*>(QStringLiteral("AdvSmoothLabel1")));
    auto* password = forms.loginWindow()->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    QVERIFY(password);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(forms.loginWindow()->findChild<QLineEdit*>(QStringLiteral("Edit1")));
    QCOMPARE(forms.loginWindow()->windowTitle(),
             QStringLiteral("زاروک") + QString(62, QLatin1Char(' ')) + QStringLiteral("F1 : راهنما"));
}

void FormsTest::creatingOpensNoTable() {
    // The current folder is not a site folder: anything read or opened at creation would fail loudly.
    prompter_.clear();
    dabir::app::ShellForms forms(context_);
    QTest::qWait(250);  // the start window's watch timer ticks while it is hidden
    QCOMPARE(prompter_.boxTexts(), QStringList());
    QVERIFY(!forms.startWindow()->settingsTable()->isOpen());
    QCOMPARE(forms.startWindow()->connectionString(), QString());
    QVERIFY(!forms.startWindow()->serverPanelShown());
    for (const auto* dataset : forms.startWindow()->findChildren<dabir::Dataset*>())
        QVERIFY(!dataset->isOpen());
}

namespace {

// Whether the letter at `at` is drawn joined to the letter before or after it (Unicode joining types).
bool joinedToANeighbour(const QString& text, qsizetype at) {
    auto joinsForward = [](QChar c) {
        const auto t = c.joiningType();
        return t == QChar::Joining_Dual || t == QChar::Joining_Left || t == QChar::Joining_Causing;
    };
    auto joinsBack = [](QChar c) {
        const auto t = c.joiningType();
        return t == QChar::Joining_Dual || t == QChar::Joining_Right || t == QChar::Joining_Causing;
    };
    return (at > 0 && joinsForward(text[at - 1]) && joinsBack(text[at])) ||
           (at + 1 < text.size() && joinsForward(text[at]) && joinsBack(text[at + 1]));
}

}  // namespace

// Qt underlines a caption's marked letter as a run of its own, so a marked letter that joins its neighbours
// is drawn cut off from them ("مـعرفي"). No item of any menu of any window marks such a letter.
void FormsTest::menuMarkersBreakNoWord() {
    dabir::app::ShellForms forms(context_, dabir::windows::makeWindow);
    int markers = 0;
    for (QWidget* window : forms.windows()) {
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                const QString text = action->text();
                for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                    if (text[i] != QLatin1Char('&'))
                        continue;
                    if (text[i + 1] == QLatin1Char('&')) {
                        ++i;
                        continue;
                    }
                    QString plain = text;
                    plain.remove(i, 1);
                    const QString where = window->objectName() + QStringLiteral(": ") + text;
                    QVERIFY2(!joinedToANeighbour(plain, i), qPrintable(where));
                    ++markers;
                }
            }
        }
    }
    QVERIFY(markers > 0);  // the menus still offer letters to press
}

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
