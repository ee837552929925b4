#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace dabir::ui {

class AppContext;

// Every window of the program, created once, hidden, in the start-up order, and alive until the registry
// goes (last created, first destroyed). Windows reach each other only through it, by the names of
// WindowNames.h.
class Forms {
public:
    // Makes a window by object name; nullptr for a name it does not know, which then stays a placeholder.
    // The shell (app::ShellForms) hands in its own windows followed by the catalog of the rooms; a registry
    // made with no maker holds placeholders only.
    using WindowMaker = std::function<std::unique_ptr<QWidget>(const QString& objectName, Forms& forms)>;

    explicit Forms(AppContext& context, WindowMaker maker = {});
    virtual ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Object names of the windows in the order they are created.
    static const QStringList& startupOrder();

    AppContext& context() const { return context_; }

    // Any window by its object name; nullptr for a name not in the list (or not made yet, while the
    // registry is being built).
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
};

}  // namespace dabir::ui
