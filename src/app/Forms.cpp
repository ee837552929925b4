/*
 * Builds every window once, in start-up order, keeps each as an owned pointer, and records the
 * shell's own windows in typed pointers as they are made. Names it does not build itself go to the
 * window maker, and any name still unknown becomes a placeholder. Once all windows exist, the
 * background chooser is pointed at the main window's picture functions. Lookups walk the list by
 * object name.
 */
#include "Forms.h"

#include "UnsavedWork.h"

#include "AboutWindow.h"
#include "BackgroundWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "PlaceholderWindow.h"
#include "SavingNotice.h"
#include "StartWindow.h"

namespace dabir::app {

// This order is the creation order, and the destructor tears windows down in reverse of it.
const QStringList& Forms::startupOrder() {
    static const QStringList order{
        QStringLiteral("TForm9"),  QStringLiteral("TForm8"),    QStringLiteral("Tform1"),
        QStringLiteral("Tform2"),  QStringLiteral("Tform3"),    QStringLiteral("TForm4"),
        QStringLiteral("TForm5"),  QStringLiteral("TForm6"),    QStringLiteral("TForm7"),
        QStringLiteral("TForm10"), QStringLiteral("TForm11"),   QStringLiteral("TForm12"),
        QStringLiteral("TForm13"), QStringLiteral("TForm14"),   QStringLiteral("TForm15"),
        QStringLiteral("TForm19"), QStringLiteral("TForm20"),   QStringLiteral("TForm21"),
        QStringLiteral("TForm26"), QStringLiteral("TForm27"),   QStringLiteral("TForm28"),
        QStringLiteral("TForm29"), QStringLiteral("TForm30"),   QStringLiteral("TForm31"),
        QStringLiteral("TForm32"), QStringLiteral("TForm16"),   QStringLiteral("TForm23"),
        QStringLiteral("TForm22"), QStringLiteral("TForm33"),   QStringLiteral("TForm34"),
        QStringLiteral("TForm25"), QStringLiteral("TFormMain"),
    };
    return order;
}

Forms::Forms(AppContext& context, WindowMaker maker) : context_(context), maker_(std::move(maker)) {
    const QStringList& order = startupOrder();
    windows_.reserve(order.size());
    for (const QString& name : order) windows_.push_back(create(name));
    // The background window puts its pictures through the main window's own functions.
    MainWindow* main = mainWindow_;
    // The main window is created before the background window, so it is destroyed after it and
    // outlives these captured functions.
    backgroundWindow_->setPictureTarget({[main](const QString& path) { return main->loadPicture(path); },
                                         [main](bool stretched) { main->setPictureStretched(stretched); },
                                         [main] { return main->pictureStretched(); }});
}

// Popping from the back destroys windows in reverse creation order, so the start and main windows
// go last.
Forms::~Forms() {
    while (!windows_.empty()) windows_.pop_back();
}

std::unique_ptr<QWidget> Forms::create(const QString& objectName) {
    // Windows take the registry and reach the others only when shown, so creation order alone matters.
    if (objectName == QLatin1String("TForm9")) {
        auto window = std::make_unique<StartWindow>(context_, *this);
        startWindow_ = window.get();
        return window;
    }
    if (objectName == QLatin1String("TForm8")) {
        auto window = std::make_unique<MainWindow>(context_, *this);
        mainWindow_ = window.get();
        return window;
    }
    if (objectName == QLatin1String("TForm10")) {
        auto window = std::make_unique<LoginWindow>(context_, *this);
        loginWindow_ = window.get();
        return window;
    }
    if (objectName == QLatin1String("TForm14")) {
        auto window = std::make_unique<BackgroundWindow>(context_, *this);
        backgroundWindow_ = window.get();
        return window;
    }
    if (objectName == QLatin1String("TForm7")) {
        auto window = std::make_unique<SavingNotice>();
        savingNotice_ = window.get();
        return window;
    }
    if (objectName == QLatin1String("TForm25")) {
        auto window = std::make_unique<AboutWindow>();
        // The connection string is read only when asked for; it is empty while no start window is
        // registered.
        window->setConnectionSource([this] { return startWindow() ? startWindow()->connectionString() : QString(); });
        aboutWindow_ = window.get();
        return window;
    }
    // A maker that returns nullptr, or no maker at all, leaves the name to a placeholder window.
    if (maker_) {
        if (auto window = maker_(objectName, *this))
            return window;
    }
    return std::make_unique<PlaceholderWindow>(objectName);
}

// Linear search over creation order; the first window with that object name wins.
QWidget* Forms::window(const QString& objectName) const {
    for (const auto& w : windows_) {
        if (w->objectName() == objectName)
            return w.get();
    }
    return nullptr;
}

std::vector<QWidget*> Forms::windows() const {
    std::vector<QWidget*> all;
    all.reserve(windows_.size());
    for (const auto& w : windows_) all.push_back(w.get());
    return all;
}

// Hidden windows and windows without typed work are skipped; the first window that refuses stops
// the walk, and later windows are not asked.
bool Forms::settleUnsavedWork() const {
    for (const auto& w : windows_) {
        auto* work = dynamic_cast<UnsavedWork*>(w.get());
        if (work && w->isVisible() && !work->settleUnsavedWork())
            return false;
    }
    return true;
}

}  // namespace dabir::app
