#pragma once

#include <QObject>

class QTimer;

namespace dabir::ui {
class AppContext;
}

namespace dabir::app {

// Seals the register's new history rows every half minute while the main window is up, so that a later
// change to any of them shows in verify-history. A register without a history is left alone; a seal that
// fails is tried again at the next turn (another workstation may be sealing).
class HistorySealer : public QObject {
    Q_OBJECT

public:
    HistorySealer(const ui::AppContext& context, QObject* parent);
    void start();
    void stop();
    // One turn now; the number of rows sealed.
    int sealNow();

private:
    const ui::AppContext& context_;
    QTimer* timer_;
    QString checkedFor_;  // the connection string whose register was found to keep a history
    bool keepsHistory_ = false;
};

}  // namespace dabir::app
