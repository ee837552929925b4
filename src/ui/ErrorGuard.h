#pragma once

#include "data/DataError.h"
#include "data/ErrorTexts.h"
#include "platform/Prompter.h"

#include <exception>
#include <utility>

namespace dabir::ui {

// Shows a failure's text in the error box under the application's title, `details` as the box's details
// part; the details also go to the error output, where they stay after the box is closed. Never throws.
void showFailure(platform::Prompter& prompter, const QString& text, const QString& details = {}) noexcept;
// A data layer's refusal: its Persian text, its detail behind it.
void showFailure(platform::Prompter& prompter, const DataError& error) noexcept;
// Any other exception is a fault of the program: the one internal-error text, its own words as the details.
void showUnexpectedFailure(platform::Prompter& prompter, const char* what) noexcept;

// Runs one event handler. A DataError or any other exception ends it: its text goes to the error box and
// the caller learns that the handler did not finish. Handlers can therefore be written straight through,
// each failing step ending the handler where it failed.
template <typename Handler>
bool guarded(platform::Prompter& prompter, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const DataError& e) {
        showFailure(prompter, e);
    } catch (const std::exception& e) {
        showUnexpectedFailure(prompter, e.what());
    } catch (...) {
        showUnexpectedFailure(prompter, nullptr);
    }
    return false;
}

}  // namespace dabir::ui
