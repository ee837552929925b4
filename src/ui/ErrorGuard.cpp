/*
 * Shows failures in the prompter's error box and logs their details. Any exception raised while
 * doing so is caught and turned into a log line, so these functions never throw.
 */
#include "ErrorGuard.h"

#include <QtGlobal>

namespace dabir::ui {

void showFailure(platform::Prompter& prompter, const QString& text, const QString& details) noexcept {
    try {
        // Details that equal the text are neither logged nor repeated in the box.
        if (!details.isEmpty() && details != text)
            qWarning("%s", qPrintable(details));
        prompter.error(text, platform::Prompter::applicationTitle(), details == text ? QString() : details);
    } catch (...) {
        // The box itself failed; the log is all that is left.
        qWarning("%s", qPrintable(text));
    }
}

void showFailure(platform::Prompter& prompter, const DataError& error) noexcept {
    showFailure(prompter, error.text(), error.detail());
}

// With a null `what` the details read "Unexpected failure"; building them can throw, hence the
// second guard.
void showUnexpectedFailure(platform::Prompter& prompter, const char* what) noexcept {
    try {
        const QString details = what ? QString::fromUtf8(what) : QStringLiteral("Unexpected failure");
        showFailure(prompter, errors::internalErrorText(), details);
    } catch (...) {
        qWarning("Unexpected failure");
    }
}

}  // namespace dabir::ui
