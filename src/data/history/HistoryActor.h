#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace dabir {
class Connection;
}

namespace dabir::history {

// Who makes this process's changes: the user signed in (empty before), the workstation, and the program's
// clock. The engine's triggers write them into the history rows of every change made on this process's
// connections; a connection that names none is recorded as a change made outside the program.
struct Actor {
    QString user;
    QString station;
    std::function<QDateTime()> clock;  // the program's local time; the system clock when empty
};

// Names this process's actor; connections take it before their next statement.
void setActor(Actor actor);
// Whether an actor was named, and how many times (connections compare to know when to take it again).
bool hasActor();
int actorGeneration();

// Has every connection tell the engine again before its next statement: after the history's tables were
// made, a SQLite connection that found none can now mark its rows.
void retellActor();

// Tells the engine, on one connection, who makes its changes (on SQLite, only where the register keeps its
// history). Run by Connection when it opens and when the actor changed.
void applyActor(const Connection& connection);

}  // namespace dabir::history
