#include "ErrorGuard.h"

#include <QtGlobal>

namespace dabir::app {

void showFailure(platform::Prompter& prompter, const QString& text) noexcept {
    try {
        prompter.error(platform::Prompter::applicationTitle(), text);
    } catch (...) {
        // The box itself failed; the log is all that is left.
        qWarning("%s", qPrintable(text));
    }
}

}  // namespace dabir::app
