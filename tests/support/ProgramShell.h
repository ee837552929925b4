#pragma once

// The program's shell as the tests start it: a scripted prompter, a fixed clock, the registry with the
// shell's windows and those a window maker adds, the windows the main window opens recorded instead of
// shown, and leaving recorded instead of ending the test. Header only: it needs the shell library, which the
// test support library does not link.

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"

#include <QCalendar>
#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <memory>

namespace dabir::test {

// The moment the program's tests run at unless they name another: 1405/09/21 at 10:30.
inline QDateTime testMoment() {
    return QDateTime(QCalendar(QCalendar::System::Jalali).dateFromParts(1405, 9, 21), QTime(10, 30));
}

class ProgramShell {
public:
    explicit ProgramShell(QDateTime now = testMoment()) : clock(now) {}

    platform::ScriptedPrompter prompter;
    platform::FixedClock clock;
    ui::AppContext context{prompter, clock};
    std::unique_ptr<app::ShellForms> forms;
    QStringList opened;  // windows the main window opened: "TForm21 modal", ...
    bool quit = false;   // whether the main window ended the program

    // Makes every window, hidden, in the start-up order: the shell's own and those `maker` makes.
    void buildRegistry(ui::Forms::WindowMaker maker) {
        forms = std::make_unique<app::ShellForms>(context, std::move(maker));
        forms->mainWindow()->setOpener([this](QWidget* w, bool modal) {
            opened << w->objectName() + (modal ? QStringLiteral(" modal") : QStringLiteral(" modeless"));
        });
        forms->mainWindow()->setQuitter([this] { quit = true; });
    }

    // Shows the start window as the program does; true once it has handed over to the login window.
    bool reachLogin() {
        forms->startWindow()->show();
        return QTest::qWaitFor([this] { return forms->loginWindow()->isVisible(); }, 10000);
    }
};

}  // namespace dabir::test
