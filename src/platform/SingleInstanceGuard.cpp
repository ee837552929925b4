#include "SingleInstanceGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace dabir::platform {

namespace {

constexpr int kWaitMs = 1000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent), serverName_(serverNameFor(key)) {
    connect(this, &SingleInstanceGuard::activationRequested, this, &SingleInstanceGuard::raiseVisibleWindow);
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_)
        server_->close();
}

QString SingleInstanceGuard::keyFor(const QString& programPath, const QString& folder) {
    return QFileInfo(programPath).absoluteFilePath() + QLatin1Char('\n') + QDir(folder).absolutePath();
}

QString SingleInstanceGuard::currentKey() {
    return keyFor(QCoreApplication::applicationFilePath(), QDir::currentPath());
}

QString SingleInstanceGuard::serverNameFor(const QString& key) {
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("dabirkhane-") + QString::fromLatin1(hash.left(32));
}

bool SingleInstanceGuard::tryRunFirst() {
    if (server_)
        return true;

    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(kWaitMs)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(kWaitMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kWaitMs);
        return false;
    }

    // Nobody answers: any socket file left is a crashed copy's.
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName_)) {
        QLocalServer::removeServer(serverName_);
        if (!server->listen(serverName_)) {
            // Without a socket the guard cannot work; running unguarded beats refusing to start.
            qWarning("single-instance guard: cannot listen on %s: %s", qPrintable(serverName_),
                     qPrintable(server->errorString()));
            delete server;
            return true;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::onNewConnection);
    return true;
}

void SingleInstanceGuard::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        });
        if (socket->bytesAvailable() > 0 && socket->readAll().contains(kActivate.trimmed()))
            emit activationRequested();
    }
}

void SingleInstanceGuard::raiseVisibleWindow() {
    QWidget* target = QApplication::activeWindow();
    if (!target || !target->isVisible()) {
        target = nullptr;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isWindow() && w->isVisible() && !w->objectName().isEmpty()) {
                target = w;
                break;
            }
        }
    }
    if (!target)
        return;
    if (target->isMinimized())
        target->setWindowState((target->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    target->raise();
    target->activateWindow();
}

}  // namespace dabir::platform
