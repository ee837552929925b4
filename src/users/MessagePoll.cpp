#include "MessagePoll.h"

#include "MessageNoticeWindow.h"
#include "MessageStore.h"

#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/LoginWindow.h"
#include "app/StartWindow.h"

namespace dabir::users {

MessagePoll::MessagePoll(const app::AppContext& context, app::Forms& forms, MessageNoticeWindow& notice,
                         QObject* parent)
    : QObject(parent), context_(context), forms_(forms), notice_(notice) {}

void MessagePoll::poll() { context_.run([this] { look(); }); }

void MessagePoll::look() {
    const QString connection = forms_.startWindow() ? forms_.startWindow()->connectionString() : QString();
    if (connection.isEmpty() || !forms_.loginWindow())
        return;
    const MessageStore store = MessageStore::over(connection);
    const auto waiting = store.firstWaitingFor(forms_.loginWindow()->currentUserName());
    if (!waiting)
        return;
    if (waiting->alarm.compare(Alarm::notice, Qt::CaseInsensitive) == 0) {
        store.changeAlarm(waiting->id, Alarm::notice, Alarm::noticeConsumed);
        return;
    }
    // While the window still shows an earlier message this one waits, rather than be marked delivered unseen.
    if (notice_.isVisible())
        return;
    notice_.announce(waiting->id);
    store.changeAlarm(waiting->id, Alarm::waiting, Alarm::delivered);
}

}  // namespace dabir::users
