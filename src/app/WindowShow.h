#pragma once

class QWidget;

namespace dabir::app {

// Shows a window of the registry and returns when it is hidden again (or destroyed); other windows take
// no input meanwhile. Works for any window, dialog or not, so a window's own close steps decide when the
// caller goes on.
void showModal(QWidget* window);

// Shows a window without waiting, in front.
void showModeless(QWidget* window);

}  // namespace dabir::app
