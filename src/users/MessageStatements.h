#pragma once

#include <QString>

namespace dabir {
class Dialect;
}

namespace dabir::users {

// The statements of the message store, written for one engine; each binds its values in the order given.
class MessageStatements {
public:
    explicit MessageStatements(const Dialect& dialect) : dialect_(dialect) {}

    // ID and alarm of the oldest row for a recipient (bound first) in either of two waiting states.
    QString firstWaiting() const;
    // The columns of MessageRow, in its order, of the row with the bound ID.
    QString read() const;
    // Sets the alarm (bound first) of the row with the bound ID while it still holds the bound last alarm.
    QString changeAlarm() const;
    // A new row from the columns of MessageRow after its ID, in its order.
    QString add() const;

private:
    QString rowColumns() const;

    const Dialect& dialect_;
};

}  // namespace dabir::users
