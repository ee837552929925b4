/*
 * Lends the history guard role on a PostgreSQL connection for the object's lifetime and ends the
 * loan through end() or, failing that, the destructor. On any other backend no connection is
 * opened, and end() returns an empty string.
 */
#include "GuardRoleLoan.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryTables.h"
#include "data/schema/SchemaCheck.h"

namespace dabir::admin {

GuardRoleLoan::GuardRoleLoan(const QString& connectionString) {
    if (ConnectionSettings::parse(connectionString).backend != Backend::PostgreSQL)
        return;
    connection_ = Connection::open(connectionString);
    history::lendGuardRole(*connection_);
}

GuardRoleLoan::~GuardRoleLoan() {
    try {
        end();
    } catch (const DataError&) {
        // The membership stays; the next upgrade or restore ends it, and `upgrade` says so.
    }
}

QString GuardRoleLoan::end() {
    if (!connection_)
        return {};
    // Moving the connection out first lets end() run only once, even if the transaction throws; a
    // later call or the destructor finds it empty.
    const std::shared_ptr<Connection> connection = std::move(connection_);
    history::GuardReport guard;
    inTransaction(*connection, [&] {
        if (schema::tablesOf(*connection).contains(history::kHistoryTable, Qt::CaseInsensitive))
            guard = history::guardHistory(*connection);
        else
            history::endGuardRoleLoan(*connection);
    });
    // A NoLogins report yields an empty string; any other state is described for the caller.
    return guard.state == history::GuardReport::State::NoLogins ? QString() : history::describe(guard);
}

}  // namespace dabir::admin
