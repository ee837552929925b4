/*
 * Starts the program. It builds the application and lets only the first copy for the guard's key
 * go on. It wires a dialog prompter and the system clock into the shared context, shows the start
 * window, and runs the event loop until it ends.
 */
#include "app/Application.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SingleInstanceGuard.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "windows/WindowCatalog.h"

int main(int argc, char** argv) {
    dabir::app::Application app(argc, argv);

    // A second start from the same site folder brings the running copy forward and ends.
    dabir::platform::SingleInstanceGuard guard(dabir::platform::SingleInstanceGuard::currentKey());
    if (!guard.tryRunFirst())
        return 0;

    dabir::platform::DialogPrompter prompter;
    dabir::platform::SystemClock clock;
    app.setPrompter(&prompter);
    dabir::ui::AppContext context(prompter, clock);

    dabir::app::ShellForms forms(context, dabir::windows::makeWindow);
    forms.startWindow()->show();
    const int status = app.exec();
    // The prompter is a local declared after the application, so it is destroyed first; detaching
    // it here keeps the application from holding its address.
    app.setPrompter(nullptr);
    return status;
}
