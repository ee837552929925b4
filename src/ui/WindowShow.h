#pragma once

class QWidget;

namespace dabir::ui {

// Every window the program shows takes input at once, whatever is modal at that moment: while an
// application-modal window is up only a modal window shown over it takes input, so a window shown then is
// made modal itself. A window already on screen that would not take input is shown again with the modality
// it needs; that is no new showing for it: its own show steps do not run again (a list editor keeps the entry
// being typed, a message keeps its text) and whoever waits for it to hide goes on waiting.

// Shows a window of the registry and returns when it is hidden again (or destroyed); other windows take
// no input meanwhile. Works for any window, dialog or not, so a window's own close steps decide when the
// caller goes on.
void showModal(QWidget* window);

// Shows a window without waiting, in front: modeless, or modal (still returning at once) while another
// window is modal.
void showModeless(QWidget* window);

}  // namespace dabir::ui
