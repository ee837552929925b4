/*
 * Turns the prompter's three-way answer into the go-on-or-stay result that settleUnsavedWork
 * implementations return.
 */
#include "UnsavedWork.h"

namespace dabir::ui {

bool askToKeepWork(platform::Prompter& prompter, const QString& question, const std::function<bool()>& save,
                   const std::function<void()>& discard) {
    switch (prompter.askToKeep(question)) {
        case platform::Prompter::Button::Save:
            return save();
        case platform::Prompter::Button::Discard:
            discard();
            return true;
        // Any other button, Stay included, runs neither callback and stops the asking action.
        default:
            return false;
    }
}

}  // namespace dabir::ui
