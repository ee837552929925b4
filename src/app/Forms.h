#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace dabir::app {

class AboutWindow;
class AppContext;
class BackgroundWindow;
class LoginWindow;
class MainWindow;
class SavingNotice;
class StartWindow;

// Every window of the program, created once, hidden, in the start-up order, and alive until the registry
// goes (last created, first destroyed). Windows reach each other only through it.
class Forms {
public:
    // Makes the windows that live outside the shell (letters, reference lists, users, finance) by object
    // name; nullptr for a name it does not know, which then stays a placeholder. The program passes the
    // whole catalog; a test of the shell alone passes none.
    using WindowMaker = std::function<std::unique_ptr<QWidget>(const QString& objectName, Forms& forms)>;

    explicit Forms(AppContext& context, WindowMaker maker = {});
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Object names of the windows in the order they are created.
    static const QStringList& startupOrder();

    AppContext& context() const { return context_; }

    StartWindow* startWindow() const { return startWindow_; }
    MainWindow* mainWindow() const { return mainWindow_; }
    LoginWindow* loginWindow() const { return loginWindow_; }
    BackgroundWindow* backgroundWindow() const { return backgroundWindow_; }
    AboutWindow* aboutWindow() const { return aboutWindow_; }
    SavingNotice* savingNotice() const { return savingNotice_; }

    // Any window by its object name; nullptr for a name not in the list.
    QWidget* window(const QString& objectName) const;
    // A window by its object name as its own class; nullptr when absent or of another class.
    template <typename Window>
    Window* find(const QString& objectName) const {
        return qobject_cast<Window*>(window(objectName));
    }
    // All windows in creation order.
    std::vector<QWidget*> windows() const;
    // Before the program ends or changes user: every visible window that holds typed work asks what to do
    // with it (see UnsavedWork). False as soon as one of them stays.
    bool settleUnsavedWork() const;

private:
    std::unique_ptr<QWidget> create(const QString& objectName);

    AppContext& context_;
    WindowMaker maker_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    StartWindow* startWindow_ = nullptr;
    MainWindow* mainWindow_ = nullptr;
    LoginWindow* loginWindow_ = nullptr;
    BackgroundWindow* backgroundWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
    SavingNotice* savingNotice_ = nullptr;
};

}  // namespace dabir::app
