/*
 * Shows windows either without waiting or modally, where the modal form runs a local event loop
 * until the window is hidden or destroyed. HideWatcher is the helper that ends that loop.
 */
#include "WindowShow.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace dabir::app {

namespace {

// Quits a local event loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    // Parenting the watcher to the window makes it die with the window. The destroyed connection
    // then ends the loop even though the Hide filter is gone.
    HideWatcher(QWidget* window, QEventLoop& loop) : QObject(window), loop_(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

}  // namespace

void showModeless(QWidget* window) {
    window->setWindowModality(Qt::NonModal);
    window->show();
    window->raise();
    window->activateWindow();
}

void showModal(QWidget* window) {
    const Qt::WindowModality before = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QPointer<QWidget> guard(window);
    // QPointer, because the watcher is destroyed along with the window when the window goes while
    // the loop runs.
    QPointer<HideWatcher> watcher = new HideWatcher(window, loop);
    window->show();
    window->raise();
    window->activateWindow();
    // A window hidden during its own show has already sent Hide. A loop started after that quit
    // would never end, so the loop only runs while the window is visible.
    if (window->isVisible())
        loop.exec();
    // Null after the window was destroyed, and deleting null does nothing.
    delete watcher;
    if (guard)
        guard->setWindowModality(before == Qt::ApplicationModal ? Qt::NonModal : before);
}

}  // namespace dabir::app
