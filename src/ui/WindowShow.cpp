#include "WindowShow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace dabir::ui {

namespace {

// Quits a local event loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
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

// Keeps a window's show and hide events from the window and from every filter installed before it, while it
// is hidden and shown again only to change its modality.
class QuietReshow : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Show || event->type() == QEvent::Hide;
    }
};

// True while the modal window on top is another one than `window` and than any window `window` belongs to:
// `window` then takes no input unless it is shown modal itself.
bool anotherWindowIsModal(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    for (const QWidget* w = window; w && modal; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return modal != nullptr;
}

// Shows `window` with `modality`. Qt takes a new modality only when a window is shown, so a window already
// on screen is hidden and shown again, quietly.
void showWith(QWidget* window, Qt::WindowModality modality) {
    if (!window->isVisible()) {
        window->setWindowModality(modality);
        window->show();
    } else if (window->windowModality() != modality || anotherWindowIsModal(window)) {
        QuietReshow quiet;
        window->installEventFilter(&quiet);
        window->hide();
        window->setWindowModality(modality);
        window->show();
        window->removeEventFilter(&quiet);
    }
    window->raise();
    window->activateWindow();
}

}  // namespace

void showModeless(QWidget* window) {
    const bool overModal = anotherWindowIsModal(window);
    if (window->isVisible() && !overModal) {
        // On screen and taking input already, modal or not.
        window->raise();
        window->activateWindow();
        return;
    }
    showWith(window, overModal ? Qt::ApplicationModal : Qt::NonModal);
}

void showModal(QWidget* window) {
    const Qt::WindowModality before = window->windowModality();
    showWith(window, Qt::ApplicationModal);
    QEventLoop loop;
    QPointer<QWidget> guard(window);
    QPointer<HideWatcher> watcher = new HideWatcher(window, loop);
    if (window->isVisible())
        loop.exec();
    delete watcher;
    if (guard)
        guard->setWindowModality(before == Qt::ApplicationModal ? Qt::NonModal : before);
}

}  // namespace dabir::ui
