#include "DelayedLink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <stdexcept>

namespace dabir::test {

namespace {

// libpq's Terminate message, sent as a session closes: no answer is waited for, so it is no turn.
const QByteArray kTerminate("X\0\0\0\4", 5);

// One client's connection: bytes from either side wait in their queue until their time has come.
class Pipe : public QObject {
public:
    Pipe(QTcpSocket* client, const QString& serverSocket, const QElapsedTimer& clock,
         std::atomic<int>& delayMs, std::atomic<qint64>& turns, QObject* parent)
        : QObject(parent),
          client_(client),
          server_(new QLocalSocket(this)),
          clock_(clock),
          delayMs_(delayMs),
          turns_(turns) {
        client_->setParent(this);
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { deliver(); });
        QObject::connect(client_, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = client_->readAll();
            // A turn is counted only on the first client read after the server last spoke, or on
            // the very first read, so client reads in a row share one turn; a read that is exactly
            // the Terminate message adds none.
            if (!fromClientLast_ && bytes != kTerminate)
                turns_.fetch_add(1);
            fromClientLast_ = true;
            hold(toServer_, bytes);
        });
        QObject::connect(server_, &QLocalSocket::readyRead, this, [this] {
            fromClientLast_ = false;
            hold(toClient_, server_->readAll());
        });
        QObject::connect(client_, &QTcpSocket::disconnected, this, [this] { end(); });
        QObject::connect(server_, &QLocalSocket::disconnected, this, [this] { end(); });
        server_->connectToServer(serverSocket);
        // If the socket does not connect within 5 s, the pipe ends at once, closing the client and
        // deleting itself.
        if (!server_->waitForConnected(5000))
            end();
    }

private:
    struct Chunk {
        qint64 dueNs;
        QByteArray bytes;
    };

    void hold(std::deque<Chunk>& queue, const QByteArray& bytes) {
        if (bytes.isEmpty())
            return;
        // The due time is fixed on arrival with the delay in force then, so setDelayMs changes
        // only later chunks: a 50 ms delay on bytes read at 1.200 s makes them due at 1.250 s.
        queue.push_back({clock_.nsecsElapsed() + qint64(delayMs_.load()) * 1000000, bytes});
        schedule();
    }

    void schedule() {
        qint64 due = -1;
        for (const auto* queue : {&toServer_, &toClient_})
            if (!queue->empty() && (due < 0 || queue->front().dueNs < due))
                due = queue->front().dueNs;
        if (due < 0)
            return;
        const qint64 waitNs = std::max<qint64>(0, due - clock_.nsecsElapsed());
        // Rounds up to whole milliseconds so the timer never fires early: 1.5 ms left waits 2 ms.
        // Restarting the single-shot timer replaces any earlier wait, so one timer serves both
        // queues.
        timer_.start(int((waitNs + 999999) / 1000000));
    }

    void deliver() {
        const qint64 now = clock_.nsecsElapsed();
        // Only the front is checked, so a chunk behind one not yet due waits for it and each
        // direction keeps its byte order.
        while (!toServer_.empty() && toServer_.front().dueNs <= now) {
            server_->write(toServer_.front().bytes);
            toServer_.pop_front();
        }
        while (!toClient_.empty() && toClient_.front().dueNs <= now) {
            client_->write(toClient_.front().bytes);
            toClient_.pop_front();
        }
        server_->flush();
        client_->flush();
        schedule();
    }

    // Either side went: what is still held goes out, then the other side is closed.
    void end() {
        // Both disconnect signals and a failed connect can call this; only the first does the
        // work.
        if (ended_)
            return;
        ended_ = true;
        timer_.stop();
        // Held bytes go out at once, without waiting out their delay.
        for (const Chunk& c : toServer_) server_->write(c.bytes);
        for (const Chunk& c : toClient_) client_->write(c.bytes);
        toServer_.clear();
        toClient_.clear();
        server_->disconnectFromServer();
        client_->disconnectFromHost();
        // Deferred, because end runs inside a signal of a socket this Pipe owns.
        deleteLater();
    }

    QTcpSocket* client_;
    QLocalSocket* server_;
    const QElapsedTimer& clock_;
    std::atomic<int>& delayMs_;
    std::atomic<qint64>& turns_;
    QTimer timer_;
    std::deque<Chunk> toServer_;
    std::deque<Chunk> toClient_;
    bool fromClientLast_ = false;
    bool ended_ = false;
};

}  // namespace

class DelayedLinkWorker : public QObject {
public:
    DelayedLinkWorker(DelayedLink& link, QString serverSocket)
        : link_(link), serverSocket_(std::move(serverSocket)) {
        clock_.start();
    }

    quint16 listen() {
        server_ = new QTcpServer(this);
        // Port 0 tells the DelayedLink constructor that listening failed.
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_->nextPendingConnection()) {
                // Counted on acceptance, even if the pipe then cannot reach the server.
                link_.connections_.fetch_add(1);
                // Parented to the worker, so deleting the worker deletes every pipe still open.
                new Pipe(client, serverSocket_, clock_, link_.delayMs_, link_.turns_, this);
            }
        });
        return server_->serverPort();
    }

private:
    DelayedLink& link_;
    QString serverSocket_;
    QElapsedTimer clock_;
    QTcpServer* server_ = nullptr;
};

DelayedLink::DelayedLink(const QString& serverSocket, int delayMs) : delayMs_(delayMs) {
    thread_.setObjectName(QStringLiteral("delayed link"));
    thread_.start();
    worker_ = new DelayedLinkWorker(*this, serverSocket);
    worker_->moveToThread(&thread_);
    QSemaphore listening;
    // listen runs in the worker's thread so the server and its sockets belong to that thread; the
    // semaphore holds the constructor until port_ is set.
    QMetaObject::invokeMethod(worker_, [this, &listening] {
        port_ = worker_->listen();
        listening.release();
    });
    listening.acquire();
    if (port_ == 0) {
        QMetaObject::invokeMethod(
            worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the delayed link cannot listen on 127.0.0.1");
    }
}

DelayedLink::~DelayedLink() {
    // Blocks until the worker and its pipes are deleted in their thread; only then is the thread
    // stopped.
    QMetaObject::invokeMethod(
        worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString DelayedLink::testServerSocket() {
    // A host folder of "/tmp" and port "5432" give "/tmp/.s.PGSQL.5432".
    return QDir(qEnvironmentVariable("DABIR_TEST_PGHOST"))
        .filePath(QStringLiteral(".s.PGSQL.") + qEnvironmentVariable("DABIR_TEST_PGPORT"));
}

QString DelayedLink::dataSource() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

}  // namespace dabir::test
