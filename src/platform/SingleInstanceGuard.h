#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace dabir::platform {

// Keeps one running copy per program path and site folder. On Linux one installed binary serves many site
// folders, so the key combines the program's absolute path with the absolute current folder: a second start
// from the same folder hands over to the first copy, a start from another folder runs on its own.
//
// The first copy listens on a local socket named after a hash of the key. A later copy connects, asks it to
// come to the front, and is told to end. A socket left behind by a crashed copy is taken over.
//
// The socket lives in a folder only the user may enter (privateFolder()), so no other local user can
// listen in its place and keep the program from starting; a folder that is not the user's own, or that
// others may enter, is not used. Each side also asks the kernel who is at the other end and trusts only the
// same user: a listener of anyone else is no running copy, and its socket is taken over.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // `key` is any text naming what must run once; keyFor() builds the usual one. The socket goes into
    // `folder` (privateFolder() when empty).
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    SingleInstanceGuard(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // The program's absolute path and the absolute current folder, joined.
    static QString keyFor(const QString& programPath, const QString& folder);
    static QString currentKey();
    // The local-socket name used for a key, without its folder.
    static QString serverNameFor(const QString& key);
    // Where the sockets go: the session's runtime folder (XDG_RUNTIME_DIR) when it is private, otherwise
    // a folder of the user's own in the temporary folder, made owner-only when missing.
    static QString privateFolder();
    // Whether `path` is a folder (not a link to one) owned by this user that nobody else may enter.
    static bool isPrivateFolder(const QString& path);

    // True when this copy may run: it is the first (it now listens), or no private place for the socket
    // could be had and it runs unguarded. False when another copy of this user runs and has been asked to
    // come to the front, so this one should end.
    bool tryRunFirst();
    bool isFirst() const { return server_ != nullptr; }
    // The socket's full path (on Unix).
    const QString& serverName() const { return serverName_; }

    // Brings the application's visible top-level window to the front and un-minimises it. Connected to
    // activationRequested() unless the owner disconnects it.
    static void raiseVisibleWindow();

signals:
    // Another copy started from the same place.
    void activationRequested();

private:
    void onNewConnection();
    bool handOverToRunningCopy();

    QString folder_;
    QString serverName_;
    QLocalServer* server_ = nullptr;
};

}  // namespace dabir::platform
