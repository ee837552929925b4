#pragma once

#include "data/DataError.h"
#include "platform/Prompter.h"

#include <exception>
#include <utility>

namespace dabir::app {

// Shows a failure's text in the error box under the application's title. Never throws.
void showFailure(platform::Prompter& prompter, const QString& text) noexcept;

// Runs one event handler. A DataError or any other exception ends it: its text goes to the error box and
// the caller learns that the handler did not finish. Handlers can therefore be written straight through,
// each failing step ending the handler where it failed.
template <typename Handler>
bool guarded(platform::Prompter& prompter, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const DataError& e) {
        showFailure(prompter, e.text());
    } catch (const std::exception& e) {
        showFailure(prompter, QString::fromUtf8(e.what()));
    } catch (...) {
        showFailure(prompter, QStringLiteral("Unexpected failure"));
    }
    return false;
}

}  // namespace dabir::app
