/*
 * Ties a fixed list of a window's tables to one shared connection. connect hands that connection
 * to each table, close takes it away again, and connection() throws while none is held.
 */
#include "WindowConnection.h"

#include "Session.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"

namespace dabir::ui {

WindowConnection::WindowConnection(const Session& session, std::initializer_list<Dataset*> tables)
    : session_(session), tables_(tables) {}

WindowConnection::~WindowConnection() = default;

Connection& WindowConnection::connect() {
    // Closing first means no table keeps the old connection while the new one is made. It also
    // clears connection_, so if shared() throws the window is left disconnected.
    close();
    connection_ = Connection::shared(session_.connectionString());
    for (Dataset* table : tables_) table->setConnection(connection_);
    return *connection_;
}

void WindowConnection::reopen() {
    connect();
    for (Dataset* table : tables_) table->open();
}

void WindowConnection::close() {
    // Reverse order: the first table given is the last one closed.
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
        (*it)->close();
        (*it)->setConnection(nullptr);
    }
    connection_.reset();
}

Connection& WindowConnection::connection() const {
    if (!connection_)
        throw errors::internal(QStringLiteral("The window has no connection open"));
    return *connection_;
}

}  // namespace dabir::ui
