/*
 * Checks the message table once per call for the current user's oldest waiting row and acts on it.
 * A notice is marked consumed; a message is handed to the notice window and then marked delivered.
 */
#include "MessagePoll.h"

#include "MessageNoticeWindow.h"
#include "MessageStore.h"

#include "ui/AppContext.h"

namespace dabir::users {

MessagePoll::MessagePoll(const ui::AppContext& context, MessageNoticeWindow& notice, QObject* parent)
    : QObject(parent), context_(context), notice_(notice) {}

void MessagePoll::poll() {
    context_.run([this] { look(); });
}

void MessagePoll::look() {
    const QString connection = context_.session().connectionString();
    if (connection.isEmpty())
        return;
    const MessageStore store = MessageStore::over(connection);
    const auto waiting = store.firstWaitingFor(context_.session().userName());
    if (!waiting)
        return;
    if (waiting->alarm.compare(Alarm::notice, Qt::CaseInsensitive) == 0) {
        store.changeAlarm(waiting->id, Alarm::notice, Alarm::noticeConsumed);
        return;
    }
    // While the window still shows an earlier message this one waits, rather than be marked delivered unseen.
    if (notice_.isVisible())
        return;
    // announce throws when the row is gone, so changeAlarm is then skipped and the row's alarm
    // stays as it was.
    notice_.announce(waiting->id);
    store.changeAlarm(waiting->id, Alarm::waiting, Alarm::delivered);
}

}  // namespace dabir::users
