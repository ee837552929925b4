#pragma once

// A slow network link in front of a PostgreSQL server on this machine: a TCP relay on 127.0.0.1 that
// forwards each connection to the server's unix socket and holds every chunk of bytes for a fixed delay in
// each direction, as a wide-area link would. It runs in a thread of its own, so the program under test,
// which waits for its answers on the main thread, does not hold the link up.
//
// It also counts the link's turns: each time a client sends after the server last spoke (or first sends at
// all). A client that waits for every answer before it speaks again pays one round trip per turn, which is
// what a slow link charges for; pipelined sends would share a turn.

#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace dabir::test {

class DelayedLinkWorker;

class DelayedLink {
public:
    // Relays to the server's socket file (a folder's ".s.PGSQL.<port>"); `delayMs` each way.
    DelayedLink(const QString& serverSocket, int delayMs);
    ~DelayedLink();
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    // For DABIR_TEST_PGHOST and DABIR_TEST_PGPORT: the socket file of the test server.
    static QString testServerSocket();

    // The relay's port on 127.0.0.1; a PostgreSQL "Data Source" of "127.0.0.1:<port>" goes through it.
    quint16 port() const { return port_; }
    QString dataSource() const;
    int delayMs() const { return delayMs_.load(); }
    void setDelayMs(int ms) { delayMs_.store(ms); }
    // Turns seen on all connections so far; connections accepted so far.
    qint64 turns() const { return turns_.load(); }
    qint64 connections() const { return connections_.load(); }

private:
    friend class DelayedLinkWorker;
    std::atomic<int> delayMs_;
    std::atomic<qint64> turns_{0};
    std::atomic<qint64> connections_{0};
    quint16 port_ = 0;
    QThread thread_;
    DelayedLinkWorker* worker_ = nullptr;  // lives in thread_, deleted there
};

}  // namespace dabir::test
