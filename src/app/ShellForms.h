#pragma once

#include "ui/Forms.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace dabir::app {

class AboutWindow;
class BackgroundWindow;
class LoginWindow;
class MainWindow;
class SavingNotice;
class StartWindow;

// The shell's own windows in a registry, each as its class; nullptr when the registry holds none of that
// name (a registry of placeholders) or another class.
class ShellWindows {
public:
    explicit ShellWindows(const ui::Forms& forms) : forms_(forms) {}

    StartWindow* startWindow() const;
    MainWindow* mainWindow() const;
    LoginWindow* loginWindow() const;
    BackgroundWindow* backgroundWindow() const;
    AboutWindow* aboutWindow() const;
    SavingNotice* savingNotice() const;

private:
    const ui::Forms& forms_;
};

// The registry as the program builds it: the shell's windows, then whatever `rooms` makes (the program
// passes the whole catalog; a test of the shell alone passes none), with the shell's windows at hand by
// class.
class ShellForms : public ui::Forms {
public:
    explicit ShellForms(ui::AppContext& context, WindowMaker rooms = {});

    // The shell's windows by object name; nullptr for a name that is not one of them.
    static std::unique_ptr<QWidget> makeShellWindow(const QString& objectName, ui::Forms& forms);

    StartWindow* startWindow() const { return ShellWindows(*this).startWindow(); }
    MainWindow* mainWindow() const { return ShellWindows(*this).mainWindow(); }
    LoginWindow* loginWindow() const { return ShellWindows(*this).loginWindow(); }
    BackgroundWindow* backgroundWindow() const { return ShellWindows(*this).backgroundWindow(); }
    AboutWindow* aboutWindow() const { return ShellWindows(*this).aboutWindow(); }
    SavingNotice* savingNotice() const { return ShellWindows(*this).savingNotice(); }
};

}  // namespace dabir::app
