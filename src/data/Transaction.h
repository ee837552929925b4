#pragma once

#include "Connection.h"
#include "DataError.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace dabir {

// Runs `work` inside one transaction of `connection`; any failure rolls everything back and goes on.
template <typename Work>
void inTransaction(Connection& connection, Work work) {
    QSqlDatabase db = connection.database();
    connection.countRoundTrips(1);
    if (!db.transaction())
        throwSqlError(QStringLiteral("Cannot start a transaction"), db.lastError());
    try {
        work();
    } catch (...) {
        connection.countRoundTrips(1);
        db.rollback();
        throw;
    }
    connection.countRoundTrips(1);
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throwSqlError(QStringLiteral("Cannot commit"), error);
    }
}

}  // namespace dabir
