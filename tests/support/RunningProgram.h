#pragma once

// The whole program on a fresh site, started as a person would start it and logged in, with every window
// of the catalog in the registry: what the window-room tests drive. Header only: it needs the window
// libraries, which the test support library does not link.

#include "support/ProgramShell.h"
#include "support/RecordingViewer.h"
#include "support/SiteFolder.h"

#include "app/Application.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "data/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "windows/WindowCatalog.h"

#include <QApplication>
#include <QCalendar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace dabir::test {

class RunningProgram : public ProgramShell {
public:
    // The work date is 1405/09/21 at 10:30 unless the test gives another moment.
    explicit RunningProgram(const QString& engine, QDateTime now = testMoment())
        : ProgramShell(now), site(engine) {
        context.setReportViewer(printed);
        site.makeOffice();
        site.writeAccounts();
    }

    SiteFolder site;
    RecordingViewer printed;  // what the windows printed

    // Inserts the settings row (working year `sal`, letter counter `total`) before the program starts.
    void seedSettings(const QString& sal = QStringLiteral("05"), const QVariant& total = QVariant()) {
        auto c = site.db().connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                       .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("sal")),
                            c->q(QStringLiteral("date")), c->q(QStringLiteral("total"))),
                   {sal, QStringLiteral("00/00/00"), total});
    }

    // Starts the program up to its login window (the settings row must exist), then logs `user` in as the
    // login window leaves things: its name typed, the users table on its row (the row is added when
    // missing, with every right "true"). The main window is not shown, so tests open windows themselves.
    bool start(const QString& user = QStringLiteral("کاربر نمونه")) {
        buildRegistry(windows::makeWindow);
        if (!reachLogin())
            return false;
        auto* login = forms->loginWindow();
        Dataset* users = login->usersTable();
        if (!users->isOpen())
            users->open();
        if (!users->locate(QStringLiteral("user name"), user)) {
            users->append();
            users->setValue(QStringLiteral("user name"), user);
            for (const char* right : {"insert", "delet", "read", "all"})
                if (users->hasColumn(QString::fromLatin1(right)))
                    users->setValue(QString::fromLatin1(right), QStringLiteral("true"));
            users->post();
        }
        login->userNameBox()->setText(user);
        login->hide();
        return true;
    }

    // Runs `during` once the window is shown modally by `open` (which returns when the window closes):
    // how a test acts inside a modal window.
    static void whileModal(QWidget* window, const std::function<void()>& open,
                           const std::function<void()>& during) {
        bool ran = false;
        QTimer::singleShot(0, window, [&] {
            (void)QTest::qWaitFor([window] { return window->isVisible(); }, 5000);
            during();
            ran = true;
        });
        open();
        QVERIFY2(ran || !window->isVisible(), "the modal window's steps did not run");
    }

    // Types `text` into a widget key by key, as a keyboard would: ASCII through QTest, other letters
    // (Persian) as key events carrying the letter, which QTest::keyClicks cannot send.
    static void typeText(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(widget, c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }

    // A push button of `window` by its caption.
    static QPushButton* button(QWidget* window, const QString& caption) {
        for (auto* b : window->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

}  // namespace dabir::test
