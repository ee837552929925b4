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
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // `key` is any text naming what must run once; keyFor() builds the usual one.
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // The program's absolute path and the absolute current folder, joined.
    static QString keyFor(const QString& programPath, const QString& folder);
    static QString currentKey();
    // The local-socket name used for a key.
    static QString serverNameFor(const QString& key);

    // True when this is the first copy (it now listens); false when another copy runs and has been asked
    // to come to the front, so this one should end.
    bool tryRunFirst();
    bool isFirst() const { return server_ != nullptr; }
    const QString& serverName() const { return serverName_; }

    // Brings the application's visible top-level window to the front and un-minimises it. Connected to
    // activationRequested() unless the owner disconnects it.
    static void raiseVisibleWindow();

signals:
    // Another copy started from the same place.
    void activationRequested();

private:
    void onNewConnection();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

}  // namespace dabir::platform
