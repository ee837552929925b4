#pragma once

#include <QApplication>

namespace dabir::platform {
class Prompter;
}

namespace dabir::app {

// Right-to-left layout, the application's title, Persian fonts in place of the families the original
// screens and templates name, and Qt's own Persian texts for standard buttons. Tests call it too, so that
// what they grab looks like the program.
void configureApplication(QApplication& app);

// The application object. A failure that escapes a handler (one that did not use the error guard) still
// reaches the error box instead of ending the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    void setPrompter(platform::Prompter* prompter) { prompter_ = prompter; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    platform::Prompter* prompter_ = nullptr;
};

}  // namespace dabir::app
