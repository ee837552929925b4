/*
 * Runs the real program inside one process as a clerk would use it, driven only through input
 * events. LoggingPrompter counts every message box and writes it to the log before the scripted
 * answer is given. OfficeWorkstation builds the shell forms over its context, shows the start
 * window, then types the name and password and clicks accept. The hands functions send QTest key
 * and mouse events, and their waits keep the event loop running.
 */
#include "OfficeWorkstation.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/StartWindow.h"
#include "data/DataError.h"
#include "windows/WindowCatalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace dabir::reliability {

// The count rises before the box is answered, so a caller compares boxesShown() before and after
// an action to learn whether any box appeared.
platform::Prompter::Button LoggingPrompter::show(const Box& box) {
    ++boxes_;
    if (log_)
        log_->write(QStringLiteral("box"), {box.text});
    return ScriptedPrompter::show(box);
}

// With a null log, boxes are only counted.
OfficeWorkstation::OfficeWorkstation(WorkstationLog* log) {
    prompter_.setLog(log);
}

OfficeWorkstation::~OfficeWorkstation() = default;

void OfficeWorkstation::start(const QString& user, const QString& password) {
    // The main window's opener and quitter are replaced by lambdas that do nothing, so calls to
    // them have no effect in this process.
    forms_ = std::make_unique<app::ShellForms>(context_, windows::makeWindow);
    forms_->mainWindow()->setOpener([](QWidget*, bool) {});
    forms_->mainWindow()->setQuitter([] {});
    forms_->startWindow()->show();
    // Many workstations start at once on a small machine: the start window is given time.
    if (!hands::waitUntil([this] { return forms_->loginWindow()->isVisible(); }, 120000))
        throw DataError(QStringLiteral("the program did not reach its login window"));
    app::LoginWindow* login = forms_->loginWindow();
    hands::type(login->userNameBox(), user);
    hands::type(login->passwordBox(), password);
    // Found by object name; without it the login is never sent, so this throws.
    auto* accept = login->findChild<QAbstractButton*>(QStringLiteral("acceptButton"));
    if (!accept)
        throw DataError(QStringLiteral("the login window has no accept button"));
    hands::click(accept);
    if (!hands::waitUntil([this] { return forms_->mainWindow()->isVisible(); }, 120000))
        throw DataError(QStringLiteral("the login of %1 was not accepted").arg(user));
}

namespace hands {

// A QLineEdit is emptied by selecting all and pressing Backspace, while other widgets keep their
// text. ASCII characters go through QTest::keyClick; any other character is sent as a press and
// release with Qt::Key_unknown that carries the character as its text. An empty text only empties
// the box.
void type(QWidget* box, const QString& text) {
    box->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, c.toLatin1());
            continue;
        }
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &down);
        QApplication::sendEvent(box, &up);
    }
}

void press(QWidget* widget, int key) {
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key(key));
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// qWaitFor processes events between checks and returns true as soon as done holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

void pause(int ms) {
    QTest::qWait(ms);
}

}  // namespace hands

}  // namespace dabir::reliability
