#pragma once

#include <QVector>
#include <initializer_list>
#include <memory>

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {

class Session;

// The connection a window keeps for its own tables: made afresh from the session's connection string at
// every showing and let go when the window closes, so each showing reads what other workstations wrote.
// The window owns it; its tables share it.
class WindowConnection {
public:
    WindowConnection(const Session& session, std::initializer_list<Dataset*> tables);
    ~WindowConnection();
    WindowConnection(const WindowConnection&) = delete;
    WindowConnection& operator=(const WindowConnection&) = delete;

    // Closes the tables, connects afresh and hands every table the new connection, leaving them closed for
    // the window to open in its own order. Throws the data layer's error.
    Connection& connect();
    // connect(), then opens the tables in the order given.
    void reopen();
    // Closes the tables, the last given first (give a master before its details, so that its closing does
    // not make them follow), and lets the connection go; the tables keep no connection.
    void close();

    bool isConnected() const { return connection_ != nullptr; }
    // The connection of the last connect(); only while connected.
    Connection& connection() const;

private:
    const Session& session_;
    QVector<Dataset*> tables_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace dabir::ui
