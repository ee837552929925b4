/*
 * Reads and writes single rows of the message table through a shared Connection, using
 * MessageStatements for the SQL of the connection's dialect. Values are bound in each statement's
 * order. Times are stored on the zero date and read back in whatever form the engine returns.
 */
#include "MessageStore.h"

#include "MessageStatements.h"

#include "data/Connection.h"
#include "data/entry/RegistrationStamp.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace dabir::users {

namespace {

QVariant textValue(const QString& text) {
    // A null QString binds as a typed NULL, while an empty but non-null text stays an empty
    // string.
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A time column read back: a date-time on most engines, text on SQLite.
QTime timeOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A bare time of day such as "14:05:09" fails both date-time formats and is read by this
        // last fallback.
        return at.isValid() ? at.time() : QTime::fromString(text, Qt::ISODateWithMs);
    }
    // Any other type, such as a date-time, keeps only its time of day.
    return value.toDateTime().time();
}

}  // namespace

MessageStore::MessageStore(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

MessageStore MessageStore::over(const QString& connectionString) {
    return MessageStore(Connection::shared(connectionString));
}

std::optional<MessageStore::Waiting> MessageStore::firstWaitingFor(const QString& user) const {
    const Connection& c = *connection_;
    QSqlQuery query =
        c.exec(MessageStatements(c.dialect()).firstWaiting(), {user, Alarm::waiting, Alarm::notice});
    if (!query.next())
        return std::nullopt;
    // Column 0 is ID and column 1 the alarm, in the order firstWaiting selects them.
    return Waiting{query.value(0).toLongLong(), query.value(1).toString()};
}

std::optional<MessageRow> MessageStore::read(qint64 id) const {
    const Connection& c = *connection_;
    QSqlQuery query = c.exec(MessageStatements(c.dialect()).read(), {id});
    if (!query.next())
        return std::nullopt;
    MessageRow row;
    row.id = id;
    row.sender = query.value(0).toString();
    row.text = query.value(1).toString();
    row.date = query.value(2).toString();
    row.time = timeOf(query.value(3));
    row.recipient = query.value(4).toString();
    row.recipientComputer = query.value(5).toString();
    row.alarm = query.value(6).toString();
    return row;
}

bool MessageStore::changeAlarm(qint64 id, const QString& from, const QString& to) const {
    const Connection& c = *connection_;
    // Bound as new alarm, ID, old alarm; an affected-row count above zero means this call made the
    // change.
    return c.execute(MessageStatements(c.dialect()).changeAlarm(), {to, id, from}) > 0;
}

void MessageStore::add(const MessageRow& row) const {
    const Connection& c = *connection_;
    // Seconds precision: any milliseconds in row.time are dropped before the value is stored.
    const QTime time(row.time.hour(), row.time.minute(), row.time.second());
    c.execute(MessageStatements(c.dialect()).add(),
              {textValue(row.sender), textValue(row.text), textValue(row.date),
               row.time.isValid() ? QVariant(QDateTime(entry::zeroDate(), time))
                                  : QVariant(QMetaType::fromType<QDateTime>()),
               textValue(row.recipient), textValue(row.recipientComputer), textValue(row.alarm)});
}

}  // namespace dabir::users
