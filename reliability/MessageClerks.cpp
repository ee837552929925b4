/*
 * Simulates message traffic between workstations: MessageWriter sends numbered texts through the
 * send window and logs each as sent or unsent, and MessageReader keeps raising the message poll
 * and logs each notice it sees. Both look their window up on first use rather than at
 * construction. The sent and received lines carry the text where auditMessages reads it.
 */
#include "MessageClerks.h"

#include "OfficeWorkstation.h"
#include "WorkstationLog.h"

#include "app/MainWindow.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "users/MessageNoticeWindow.h"
#include "users/MessageSendWindow.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace dabir::reliability {

namespace {

constexpr int kQuietMs = 3000;  // after the stop file, how long nothing must arrive before a reader ends

// Looks the button up by object name and throws DataError when the window has none.
QPushButton* buttonOf(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button)
        throw DataError(QStringLiteral("%1 has no button %2").arg(window->objectName(), QLatin1String(name)));
    return button;
}

// A window of the started program; the program starts after these people are made.
template <typename Window>
Window* windowOf(OfficeWorkstation& workstation, const char* name) {
    auto* window = workstation.forms().find<Window>(QString::fromLatin1(name));
    if (!window)
        throw DataError(QStringLiteral("no window %1").arg(QLatin1String(name)));
    return window;
}

}  // namespace

MessageWriter::MessageWriter(OfficeWorkstation& workstation, WorkstationLog& log)
    : workstation_(workstation), log_(log) {}

int MessageWriter::work(const QString& tag, const QStringList& recipients, int rounds, int pauseMs) {
    int sent = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (int r = 0; r < recipients.size(); ++r) {
            // Numbers run on across rounds so a tag's texts are distinct: with 3 recipients, round
            // 2's first text is number (2-1)*3+0+1 = 4.
            const QString text =
                QStringLiteral("%1-%2").arg(tag).arg((round - 1) * recipients.size() + r + 1);
            if (send(text, recipients[r]))
                ++sent;
            // The pause follows every attempt, failed or not.
            hands::pause(pauseMs);
        }
    }
    return sent;
}

bool MessageWriter::send(const QString& text, const QString& recipient) {
    if (!window_)
        window_ = windowOf<users::MessageSendWindow>(workstation_, "TForm19");
    const int boxesBefore = workstation_.prompter().boxesShown();
    window_->show();
    Dataset* presence = window_->presenceTable();
    QString trouble;
    // A new box or an unopened presence table means the window did not open; the recipient also
    // needs a presence row.
    if (workstation_.prompter().boxesShown() != boxesBefore || !presence->isOpen())
        trouble = QStringLiteral("the window did not open");
    else if (!presence->locate(QStringLiteral("user"), recipient))
        trouble = QStringLiteral("no presence row");
    if (trouble.isEmpty()) {
        hands::type(window_->textBox(), text);
        hands::click(buttonOf(window_, "SendButton"));
        // The send counts only when no box appeared and the window closed itself.
        if (workstation_.prompter().boxesShown() != boxesBefore || window_->isVisible())
            trouble = QStringLiteral("the message was not sent");
    }
    if (!trouble.isEmpty()) {
        // A window still open is closed with its back button so the next send starts from a hidden
        // window.
        if (window_->isVisible())
            hands::click(buttonOf(window_, "BackButton"));
        log_.write(QStringLiteral("unsent"), {text, recipient, trouble});
        return false;
    }
    log_.write(QStringLiteral("sent"), {text, recipient});
    return true;
}

MessageReader::MessageReader(OfficeWorkstation& workstation, WorkstationLog& log)
    : workstation_(workstation), log_(log) {}

int MessageReader::work(int expected, int tickMs, const QString& stopFile) {
    int received = 0;
    QDeadlineTimer quiet(QDeadlineTimer::Forever);
    // Without a stop file the reader runs until expected messages arrive. Once the file exists, a
    // 3 s quiet period starts on the first empty tick and each message resets it, so the reader
    // ends 3 s after the last arrival.
    while (received < expected) {
        if (tick()) {
            ++received;
            quiet = QDeadlineTimer(QDeadlineTimer::Forever);
        } else if (QFile::exists(stopFile)) {
            if (quiet.isForever())
                quiet = QDeadlineTimer(kQuietMs);
            if (quiet.hasExpired())
                break;
        }
        hands::pause(tickMs);
    }
    return received;
}

bool MessageReader::tick() {
    if (!notice_)
        notice_ = windowOf<users::MessageNoticeWindow>(workstation_, "TForm20");
    // The main window's messagePollDue signal is emitted on every tick before the notice window is
    // checked.
    emit workstation_.forms().mainWindow()->messagePollDue();
    if (!notice_->isVisible())
        return false;
    log_.write(QStringLiteral("received"),
               {QString::number(notice_->shownMessageId()), notice_->messageText(), notice_->senderText()});
    // Dismissing the notice lets a later tick see the next message.
    hands::click(buttonOf(notice_, "BackButton"));
    return true;
}

}  // namespace dabir::reliability
