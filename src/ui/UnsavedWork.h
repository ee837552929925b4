#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <functional>

namespace dabir::ui {

// A window that can hold typed work not yet stored (a letter, a list entry, the settings row). Before an
// action other than an explicit cancel would drop that work (moving to another row, closing the window,
// the program ending or changing user), the action asks the window to settle it first.
class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;

    // Whether the window holds typed work that nothing has stored yet.
    virtual bool hasUnsavedWork() const = 0;
    // Asks the clerk what to do with unsaved work: save it, drop it, or stay. True when the asking action may
    // go on (nothing was pending, it was saved, or it was dropped); false when the clerk stays or the save
    // did not complete, with everything as it was.
    virtual bool settleUnsavedWork() = 0;
};

// The question itself: Save runs `save`, which says whether the work is now stored; Discard runs `discard`;
// Stay (Esc, the close box) changes nothing. True when the asking action may go on.
bool askToKeepWork(platform::Prompter& prompter, const QString& question, const std::function<bool()>& save,
                   const std::function<void()>& discard);

}  // namespace dabir::ui
