/*
 * Gives the shell's windows to callers by class and builds the program's window registry.
 * ShellWindows looks a name up in a Forms registry and casts the result to the expected class.
 * ShellForms gives Forms a maker that tries the shell's own names first and then falls back to
 * `rooms`. Its constructor then wires the background window's picture handling to the main window.
 */
#include "ShellForms.h"

#include "AboutWindow.h"
#include "BackgroundWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "SavingNotice.h"
#include "StartWindow.h"
#include "main/ChangeMaker.h"
#include "ui/AppContext.h"
#include "ui/WindowNames.h"

namespace dabir::app {

StartWindow* ShellWindows::startWindow() const {
    return forms_.find<StartWindow>(ui::names::kStart);
}
MainWindow* ShellWindows::mainWindow() const {
    return forms_.find<MainWindow>(ui::names::kMain);
}
LoginWindow* ShellWindows::loginWindow() const {
    return forms_.find<LoginWindow>(ui::names::kLogin);
}
BackgroundWindow* ShellWindows::backgroundWindow() const {
    return forms_.find<BackgroundWindow>(ui::names::kBackground);
}
AboutWindow* ShellWindows::aboutWindow() const {
    return forms_.find<AboutWindow>(ui::names::kAbout);
}
SavingNotice* ShellWindows::savingNotice() const {
    return forms_.find<SavingNotice>(ui::names::kSavingNotice);
}

ShellForms::ShellForms(ui::AppContext& context, WindowMaker rooms)
    : ui::Forms(context, [rooms = std::move(rooms)](const QString& objectName, ui::Forms& forms) {
          // Shell names are always served here first, so a `rooms` maker cannot replace them; with
          // no `rooms`, any other name yields nullptr.
          if (auto window = makeShellWindow(objectName, forms))
              return window;
          return rooms ? rooms(objectName, forms) : std::unique_ptr<QWidget>();
      }) {
    nameChangeMaker(context, QString());
    // The background window puts its pictures through the main window's own functions.
    MainWindow* main = mainWindow();
    // The lambdas hold the main window pointer found at construction, so later picture changes go
    // to that same window.
    backgroundWindow()->setPictureTarget({[main](const QString& path) { return main->loadPicture(path); },
                                          [main](bool stretched) { main->setPictureStretched(stretched); },
                                          [main] { return main->pictureStretched(); }});
}

std::unique_ptr<QWidget> ShellForms::makeShellWindow(const QString& objectName, ui::Forms& forms) {
    namespace names = ui::names;
    if (objectName == names::kStart)
        return std::make_unique<StartWindow>(forms.context(), forms);
    if (objectName == names::kMain)
        return std::make_unique<MainWindow>(forms.context(), forms);
    if (objectName == names::kLogin)
        return std::make_unique<LoginWindow>(forms.context(), forms);
    if (objectName == names::kBackground)
        return std::make_unique<BackgroundWindow>(forms.context(), forms);
    if (objectName == names::kSavingNotice)
        return std::make_unique<SavingNotice>();
    if (objectName == names::kAbout) {
        auto window = std::make_unique<AboutWindow>();
        const ui::Session& session = forms.context().session();
        // The session is captured by reference, so the About window reads the connection string
        // when it asks for it; the session must outlive the window.
        window->setConnectionSource([&session] { return session.connectionString(); });
        return window;
    }
    // nullptr tells the registry's maker to try `rooms` for this name.
    return nullptr;
}

}  // namespace dabir::app
