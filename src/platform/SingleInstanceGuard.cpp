/*
 * Lets only one copy of the program run per key by having the first copy listen on a local socket
 * and each later copy connect to it. tryRunFirst() tries handOverToRunningCopy() first: if a copy
 * of this user answers, it is sent the activation line and this copy should end. Otherwise this
 * copy takes the socket and listens. onNewConnection() checks each peer's user, reads the line and
 * emits activationRequested(), which the constructor connects to raiseVisibleWindow(). On Unix the
 * socket is a file inside a folder that must pass isPrivateFolder().
 */
#include "SingleInstanceGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace dabir::platform {

namespace {

// Bounds each blocking wait in handOverToRunningCopy(), so a listener that stalls delays startup
// by at most about three seconds: connect, write, disconnect.
constexpr int kWaitMs = 1000;
// The receiver looks for the trimmed text, so the newline is not needed for a match.
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// Whether the process at the other end of a connected local socket runs as this user, as the kernel tells.
bool peerIsThisUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // Compared with the effective user, the same id that privateFolder() and isPrivateFolder()
    // use.
    return credentials.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(descriptor), &uid, &gid) == 0 && uid == ::geteuid();
#else
    Q_UNUSED(descriptor);
    return true;  // a named pipe made with UserAccessOption admits this user only
#endif
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent)
    : SingleInstanceGuard(key, QString(), parent) {}

SingleInstanceGuard::SingleInstanceGuard(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent) {
#ifdef Q_OS_UNIX
    folder_ = folder.isEmpty() ? privateFolder() : folder;
    // The name is a full path inside the folder, for example "<folder>/dabirkhane-<32 hex>".
    serverName_ = QDir(folder_).filePath(serverNameFor(key));
#else
    Q_UNUSED(folder);
    serverName_ = serverNameFor(key);
#endif
    // Connected here, so a first copy comes to the front with no setup by its owner; the owner may
    // disconnect it.
    connect(this, &SingleInstanceGuard::activationRequested, this, &SingleInstanceGuard::raiseVisibleWindow);
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_)
        server_->close();
}

QString SingleInstanceGuard::keyFor(const QString& programPath, const QString& folder) {
    // "/opt/d/dabir" with "/srv/site" gives "/opt/d/dabir\n/srv/site". Relative inputs are made
    // absolute first, so different spellings of one place give one key.
    return QFileInfo(programPath).absoluteFilePath() + QLatin1Char('\n') + QDir(folder).absolutePath();
}

QString SingleInstanceGuard::currentKey() {
    return keyFor(QCoreApplication::applicationFilePath(), QDir::currentPath());
}

QString SingleInstanceGuard::serverNameFor(const QString& key) {
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The first 32 of the 64 hex digits keep the name, and so the socket path, short.
    return QStringLiteral("dabirkhane-") + QString::fromLatin1(hash.left(32));
}

QString SingleInstanceGuard::privateFolder() {
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Used only when it passes the same ownership and permission check as any other folder.
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    // A user with effective id 1000 gets "<temp>/dabirkhane-1000".
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("dabirkhane-%1").arg(::geteuid()));
    // Made owner-only; when it is there already, tryRunFirst() checks whose it is before using it.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return own;
#else
    return QDir::tempPath();
#endif
}

bool SingleInstanceGuard::isPrivateFolder(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    // lstat does not follow links, so a link to a directory fails the S_ISDIR test below.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Mode 0700 passes; 0755 fails because group and others have bits set.
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
#else
    return QFileInfo(path).isDir();
#endif
}

bool SingleInstanceGuard::handOverToRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    // No listener, or no answer in time: no running copy, so the caller goes on to listen.
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // The kernel-reported peer user is the check here; a socket file's owner alone is not used.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        // Someone else listens here: no copy of ours, and nothing to tell them.
        socket.abort();
        return false;
    }
    socket.write(kActivate);
    socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    // Waits only while still connected, so the line has left before this process ends.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

bool SingleInstanceGuard::tryRunFirst() {
    // Calling it again after it succeeded changes nothing and still allows running.
    if (server_)
        return true;
#ifdef Q_OS_UNIX
    if (!isPrivateFolder(folder_)) {
        // Another user could listen there in our place: better unguarded than kept from starting.
        qWarning("single-instance guard: %s is not a folder of this user's alone; running unguarded",
                 qPrintable(folder_));
        return true;
    }
#endif
    if (handOverToRunningCopy())
        return false;

    // Nobody of ours answers: a socket file left is a crashed copy's, or a stranger's, and is taken over.
    auto* server = new QLocalServer(this);
    // Limits the socket's access to this user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName_)) {
        // A stale socket file makes the first listen fail; removing it allows one retry.
        QLocalServer::removeServer(serverName_);
        if (!server->listen(serverName_)) {
            // Without a socket the guard cannot work; running unguarded beats refusing to start.
            qWarning("single-instance guard: cannot listen on %s: %s", qPrintable(serverName_),
                     qPrintable(server->errorString()));
            delete server;
            return true;
        }
    }
    // server_ is set only once listening works, so isFirst() is true exactly then.
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::onNewConnection);
    return true;
}

void SingleInstanceGuard::onNewConnection() {
    // Drains every pending connection, since one signal can stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Sockets delete themselves once the peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        });
        // Data already buffered before the readyRead connection is checked here; readAll()
        // consumes it, so the lambda does not count it again.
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
            // Windows without an object name are skipped.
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
