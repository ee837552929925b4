#pragma once

#include <QObject>

namespace dabir::ui {
class AppContext;
}  // namespace dabir::ui

namespace dabir::users {

class MessageNoticeWindow;

// The message poll of every workstation, run on each tick of the main window's Timer70: it looks at the
// oldest waiting row addressed to the current user (the session's user name) and no other. A
// disconnect notice is consumed; a message is shown in the new-message window and then marked delivered.
// A message that arrives while that window still shows an earlier one waits until the window is closed.
class MessagePoll : public QObject {
    Q_OBJECT
public:
    MessagePoll(const ui::AppContext& context, MessageNoticeWindow& notice, QObject* parent = nullptr);

    // One look, under the error guard. A lasting fault shows its box once per tick; the timer does not fire
    // again while a box of its own tick is open, so the boxes come one at a time.
    void poll();

private:
    void look();

    const ui::AppContext& context_;
    MessageNoticeWindow& notice_;
};

}  // namespace dabir::users
