#pragma once

#include "ErrorGuard.h"
#include "Session.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/Viewer.h"
#include "scanning/Scanner.h"

#include <memory>
#include <utility>

namespace dabir::ui {

// What every window speaks and tells time through, and the session it works in; main() passes real dialogs
// and the system clock, tests a scripted prompter and a fixed clock.
class AppContext {
public:
    AppContext(platform::Prompter& prompter, const platform::Clock& clock)
        : prompter_(&prompter), clock_(&clock) {}

    platform::Prompter& prompter() const { return *prompter_; }
    const platform::Clock& clock() const { return *clock_; }

    // Where the program works and who works: filled by the shell, read by every window.
    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // Where reports go: the modal preview unless a test put a recorder in its place.
    reports::Viewer& reportViewer() const;
    void setReportViewer(reports::Viewer& viewer) { viewer_ = &viewer; }
    // Runs a template over the window's sources with the clock's time, the digits the site prints (the
    // [reports] section of its settings file) and the locale's separator; false when the input dialog was
    // cancelled.
    bool showReport(const reports::Template& report, const reports::Sources& sources) const;

    // What scans pages: the scanners SANE finds, unless a test put another scanner in its place.
    scanning::Scanner& scanner() const;
    void setScanner(scanning::Scanner& scanner) { scanner_ = &scanner; }

    // Runs one handler under the error guard; false when it ended on an error.
    template <typename Handler>
    bool run(Handler&& handler) const noexcept {
        return guarded(*prompter_, std::forward<Handler>(handler));
    }

    // A handler to connect to a signal: `connect(button, &QPushButton::clicked, this, context.guard([this] {
    // save(); }));`. Signal arguments are dropped.
    template <typename Handler>
    auto guard(Handler handler) const {
        return
            [prompter = prompter_, handler = std::move(handler)]() mutable { guarded(*prompter, handler); };
    }

private:
    platform::Prompter* prompter_;
    const platform::Clock* clock_;
    Session session_;
    reports::Viewer* viewer_ = nullptr;
    mutable std::unique_ptr<reports::Viewer> preview_;
    scanning::Scanner* scanner_ = nullptr;
    mutable std::unique_ptr<scanning::Scanner> sane_;
};

}  // namespace dabir::ui
