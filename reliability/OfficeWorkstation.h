#pragma once

#include "WorkstationLog.h"

#include "app/ShellForms.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"

#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace dabir::reliability {

// The scripted prompter of the tests, which also writes every box to the workstation's log as it is shown.
class LoggingPrompter : public platform::ScriptedPrompter {
public:
    void setLog(WorkstationLog* log) { log_ = log; }
    Button show(const Box& box) override;
    int boxesShown() const { return boxes_; }

private:
    WorkstationLog* log_ = nullptr;
    int boxes_ = 0;
};

// The whole program started in the current folder (a site folder) as a clerk starts it, offscreen, with the
// machine's clock: the start window, then the login window, where the user's name and password are typed
// and accepted, which writes the user's presence row and shows the main window with its message poll. The
// roles open the windows they work in themselves, as the main window's buttons would.
class OfficeWorkstation {
public:
    explicit OfficeWorkstation(WorkstationLog* log = nullptr);
    ~OfficeWorkstation();

    // Throws DataError when the program does not reach its login window or the login is not accepted.
    void start(const QString& user, const QString& password);

    app::ShellForms& forms() const { return *forms_; }
    ui::AppContext& context() { return context_; }
    LoggingPrompter& prompter() { return prompter_; }

private:
    LoggingPrompter prompter_;
    platform::SystemClock clock_;
    ui::AppContext context_{prompter_, clock_};
    std::unique_ptr<app::ShellForms> forms_;
};

// What a clerk's hands do, through the same events a keyboard and a mouse send.
namespace hands {
// Empties a text box and types `text` into it key by key.
void type(QWidget* box, const QString& text);
void press(QWidget* widget, int key);
void click(QAbstractButton* button);
// Runs the event loop until `done` holds; false when `timeoutMs` passed first.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);
// Lets the event loop run for `ms` milliseconds.
void pause(int ms);
}  // namespace hands

}  // namespace dabir::reliability
