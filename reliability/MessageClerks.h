#pragma once

#include <QString>
#include <QStringList>

namespace dabir::users {
class MessageNoticeWindow;
class MessageSendWindow;
}  // namespace dabir::users

namespace dabir::reliability {

class OfficeWorkstation;
class WorkstationLog;

// Someone writing messages to other workstations in the send-message window: the text typed, the
// recipient's presence row chosen, "send". Each text is unique ("<tag>-<n>"), so that the readers' logs tell
// which message arrived where.
class MessageWriter {
public:
    MessageWriter(OfficeWorkstation& workstation, WorkstationLog& log);

    // Sends `rounds` messages to each recipient in turn, pausing `pauseMs` between them; the number sent.
    int work(const QString& tag, const QStringList& recipients, int rounds, int pauseMs);
    // One message; true when it was written without a box.
    bool send(const QString& text, const QString& recipient);

private:
    OfficeWorkstation& workstation_;
    WorkstationLog& log_;
    users::MessageSendWindow* window_ = nullptr;
};

// Someone whose workstation's message poll shows what arrives: each tick of the poll, a message shown in
// the new-message window is read into the log and the window closed with its back button.
class MessageReader {
public:
    MessageReader(OfficeWorkstation& workstation, WorkstationLog& log);

    // Polls every `tickMs` until `expected` messages arrived, or `stopFile` exists and nothing more came
    // for a few seconds; the number received.
    int work(int expected, int tickMs, const QString& stopFile);
    // One tick of the poll; true when it showed a message (which is then read and closed).
    bool tick();

private:
    OfficeWorkstation& workstation_;
    WorkstationLog& log_;
    users::MessageNoticeWindow* notice_ = nullptr;
};

}  // namespace dabir::reliability
