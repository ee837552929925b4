#pragma once

#include <QString>
#include <QTime>
#include <memory>
#include <optional>

namespace dabir {
class Connection;
}

namespace dabir::users {

// The states a row of the message table goes through: a message waits ("y") until its recipient's poll has
// shown it ("n"); a disconnect notice waits ("msg") until its recipient's poll consumes it ("no").
struct Alarm {
    static inline const QString waiting = QStringLiteral("y");
    static inline const QString delivered = QStringLiteral("n");
    static inline const QString notice = QStringLiteral("msg");
    static inline const QString noticeConsumed = QStringLiteral("no");
};

// One row of the message table as the message windows read and write it.
struct MessageRow {
    qint64 id = 0;              // ID, given by the database
    QString sender;             // user
    QString text;               // text
    QString date;               // data: the work date, or today's short date for a notice
    QTime time;                 // time: the time of day, stored on the zero date
    QString recipient;          // sendto_user
    QString recipientComputer;  // sendto_comp
    QString alarm;
};

// The message table reached row by row: each operation is one small statement with its values bound, so the
// twice-a-second poll of every workstation never reads more than the one row it looks at.
class MessageStore {
public:
    explicit MessageStore(std::shared_ptr<Connection> connection);
    // Over the shared connection made from this connection-string text.
    static MessageStore over(const QString& connectionString);

    struct Waiting {
        qint64 id = 0;
        QString alarm;  // Alarm::waiting or Alarm::notice
    };
    // The oldest row addressed to `user` that still waits: a message or a notice.
    std::optional<Waiting> firstWaitingFor(const QString& user) const;
    // The row with this ID; std::nullopt when there is none.
    std::optional<MessageRow> read(qint64 id) const;
    // Moves a row from one state to the next; false when it was no longer in `from` (another workstation of
    // the same user got there first).
    bool changeAlarm(qint64 id, const QString& from, const QString& to) const;
    // Writes a new row (its id is ignored).
    void add(const MessageRow& row) const;

private:
    std::shared_ptr<Connection> connection_;
};

}  // namespace dabir::users
