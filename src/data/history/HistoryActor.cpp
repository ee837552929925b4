/*
 * Keeps the process's one actor behind a mutex, with a generation counter beside it, and writes
 * the actor into a database session. setActor replaces the actor and bumps the counter. applyActor
 * takes a copy under the lock and hands it to the engine: on PostgreSQL as three session settings,
 * on SQLite as a one-row temporary table read by a temporary trigger, and on SQL Server not at
 * all. The counter starts at 0, so hasActor is false until the first setActor.
 */
#include "HistoryActor.h"

#include "HistoryTables.h"

#include "../Connection.h"

#include <QMutex>
#include <QSqlQuery>
#include <atomic>

namespace dabir::history {

namespace {

QMutex actorLock;
Actor current;
// Counts calls of setActor and of retellActor made after one; any value above zero means an actor
// was named.
std::atomic<int> generation{0};

Actor currentActor() {
    QMutexLocker hold(&actorLock);
    return current;
}

// How far the program's clock stands from the machine's, in seconds.
qint64 clockOffset(const Actor& actor) {
    // Without a clock the program's time is the machine's, so the offset is 0.
    if (!actor.clock)
        return 0;
    // Positive when the program's clock is ahead; a clock 90 seconds ahead gives 90.
    return QDateTime::currentDateTime().secsTo(actor.clock());
}

void applyOnPostgres(const Connection& connection, const Actor& actor) {
    // The third setting is computed by the server: this time minus its localtimestamp, in seconds,
    // stored as text.
    const QDateTime now = actor.clock ? actor.clock() : QDateTime::currentDateTime();
    connection.exec(
        QStringLiteral("SELECT set_config('dabir.karbar', ?, false), set_config('dabir.istgah', ?, false), "
                       "set_config('dabir.saat', CAST(EXTRACT(EPOCH FROM (CAST(? AS timestamp) - "
                       "localtimestamp)) AS text), false)"),
        {actor.user, actor.station, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

// SQLite has no session settings its triggers can read: the program's connection keeps its actor in a table
// of its own, and a trigger of its own marks each history row it writes as the program's.
void applyOnSqlite(const Connection& connection, const Actor& actor) {
    QSqlQuery present = connection.exec(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
        {kHistoryTable});
    // No history table on this database: nothing is created, and a later retellActor makes the
    // connection try again.
    if (!present.next() || present.value(0).toInt() == 0)
        return;
    connection.exec(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tarikhche_karbar (karbar TEXT, istgah TEXT, "
                       "saat TEXT)"));
    // Emptied before each insert, so the trigger's subqueries always read the one latest actor.
    connection.exec(QStringLiteral("DELETE FROM temp.tarikhche_karbar"));
    connection.exec(QStringLiteral("INSERT INTO temp.tarikhche_karbar VALUES (?, ?, ?)"),
                    {actor.user, actor.station, QString::number(clockOffset(actor))});
    // IF NOT EXISTS keeps a trigger already made. It reads the temp table on each insert, so a new
    // actor needs no new trigger. zaman is local time moved by the stored offset, e.g. '90
    // seconds'.
    connection.exec(
        QStringLiteral(
            "CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON main.tarikhche FOR EACH ROW "
            "BEGIN UPDATE tarikhche SET birooni = 0, karbar = (SELECT karbar FROM tarikhche_karbar), "
            "istgah = (SELECT istgah FROM tarikhche_karbar), "
            "zaman = datetime('now', 'localtime', (SELECT saat FROM tarikhche_karbar) || ' seconds') "
            "WHERE \"ID\" = NEW.\"ID\"; END")
            .arg(kActorTrigger));
}

}  // namespace

void setActor(Actor actor) {
    {
        QMutexLocker hold(&actorLock);
        current = std::move(actor);
    }
    // Bumped after the lock is released. A connection comparing actorGeneration with the value it
    // last applied sees the change.
    ++generation;
}

void retellActor() {
    // Before any actor is named there is nothing to retell, so the counter stays at zero.
    if (hasActor())
        ++generation;
}

bool hasActor() {
    return generation.load() > 0;
}

int actorGeneration() {
    return generation.load();
}

void applyActor(const Connection& connection) {
    if (!hasActor())
        return;
    const Actor actor = currentActor();
    switch (connection.settings().backend) {
        case Backend::PostgreSQL:
            applyOnPostgres(connection, actor);
            break;
        case Backend::SQLite:
            applyOnSqlite(connection, actor);
            break;
        case Backend::SqlServer:
            break;
    }
}

}  // namespace dabir::history
