// The login window against a real site folder and database: recognising names while typing, the presence
// rows it deletes and writes, the password colours, the built-in account, hashed and legacy passwords, the
// refused password, the failure notice and the brake on guessing.

#include "support/SiteFolder.h"
#include "support/StoredRows.h"

#include "app/Application.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "app/login/GuessBrake.h"
#include "app/login/SlidingNotice.h"
#include "data/Dataset.h"
#include "data/security/PasswordHash.h"
#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "platform/Prompter.h"
#include "ui/AccountSettings.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"

#include <QApplication>
#include <QCalendar>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using dabir::app::LoginWindow;
using dabir::platform::ScriptedPrompter;
using dabir::test::SiteFolder;
using dabir::test::StoredRows;

namespace {

const QString kBuiltinName = QStringLiteral("ناویلک");
const QString kBuiltinPassword = QStringLiteral("ک527384");
const QString kRefused = QStringLiteral("harbor4.kit_mavel");
const QString kAdministrator = QStringLiteral("مدير سيستم");

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

struct Program {
    Program()
        : clock(QDateTime(QCalendar(QCalendar::System::Jalali).dateFromParts(1405, 9, 21),
                          QTime(10, 30, 15))) {}
    ScriptedPrompter prompter;
    dabir::platform::FixedClock clock;
    dabir::ui::AppContext context{prompter, clock};
    dabir::app::ShellForms forms{context};

    LoginWindow* login() const { return forms.loginWindow(); }

    // Start-up up to the login window waiting for a name.
    bool reachLogin() {
        forms.startWindow()->show();
        return QTest::qWaitFor([this] { return login()->isVisible(); }, 10000) &&
               QTest::qWaitForWindowActive(login());
    }

    // Types as a person does: each character goes wherever the focus is at that moment.
    void type(const QString& text) const {
        for (const QChar ch : text) typeInto(login()->focusWidget(), QString(ch));
    }
};

void addUser(SiteFolder& site, const QVariant& name, const QString& password, const QString& unit = {}) {
    StoredRows(site.db().connect(), QStringLiteral("user_pas"))
        .insert({{QStringLiteral("user name"), name},
                 {QStringLiteral("password"), password},
                 {QStringLiteral("shahrstan"), unit},
                 {QStringLiteral("insert"), QStringLiteral("true")}});
}

void addPresence(SiteFolder& site, const QString& user) {
    StoredRows(site.db().connect(), QStringLiteral("user2"))
        .insert({{QStringLiteral("user"), user}, {QStringLiteral("vahed"), QStringLiteral("old")}});
}

QStringList presenceUsers(SiteFolder& site) {
    QStringList users =
        StoredRows(site.db().connect(), QStringLiteral("user2")).texts(QStringLiteral("user"));
    users.sort();
    return users;
}

// `vahed` of a user's presence row; "<no row>" when there is none.
QStringList sorted(QStringList users) {
    users.sort();
    return users;
}

QString presenceUnit(SiteFolder& site, const QString& user) {
    return StoredRows(site.db().connect(), QStringLiteral("user2"))
        .where({{QStringLiteral("user"), user}})
        .text(QStringLiteral("vahed"));
}

QString storedPassword(SiteFolder& site, const QString& name) {
    return StoredRows(site.db().connect(), QStringLiteral("user_pas"))
        .where({{QStringLiteral("user name"), name}})
        .text(QStringLiteral("password"));
}

QColor textColour(const QLineEdit* box) {
    return box->palette().color(QPalette::Text);
}

}  // namespace

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void recognisingWhileTyping_data();
    void recognisingWhileTyping();
    void shorterNameWaitsForAPauseOrAKey_data();
    void shorterNameWaitsForAPauseOrAKey();
    void presenceRowsGoOnlyWithThePassword_data();
    void presenceRowsGoOnlyWithThePassword();
    void leavingRemovesTheOwnPresenceRow_data();
    void leavingRemovesTheOwnPresenceRow();
    void guessBrakeWaits();
    void guessingIsSlowedAfterFiveFailures_data();
    void guessingIsSlowedAfterFiveFailures();
    void loggingIn_data();
    void loggingIn();
    void switchingUser_data() { dabir::test::addEngineRows(); }
    void switchingUser();
    void namelessUsersGoOnShow_data() { dabir::test::addEngineRows(); }
    void namelessUsersGoOnShow();
    void menuKeysActOnTheNameBox();
    void accountSettingsMissingKeysMatchNothing();
    void screenshot();
};

void LoginTest::recognisingWhileTyping_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("presence");  // users of the rows in user2 before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nameBox");  // what Edit1 holds afterwards
    QTest::addColumn<QString>("passwordBox");
    QTest::addColumn<bool>("recognised");

    const QString ali = QStringLiteral("علی");
    const QString alireza = QStringLiteral("علیرضا");
    const QString obrien = QStringLiteral("O'Brien");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        // A name that begins a longer one does not cut the typing short: the longer one goes in in one go,
        // and the shorter one typed alone waits for a pause (shorterNameWaitsForAPauseOrAKey).
        row("prefix of another name") << QStringList{alireza, ali} << QStringList{ali, alireza, ali}
                                      << alireza << alireza << QString() << true;
        row("shorter name typed alone")
            << QStringList{alireza, ali} << QStringList{ali} << ali << ali << QString() << false;
        row("longer name only") << QStringList{alireza} << QStringList{ali, alireza} << alireza << alireza
                                << QString() << true;
        row("unknown name") << QStringList{ali} << QStringList{ali} << QStringLiteral("حسن")
                            << QStringLiteral("حسن") << QString() << false;
        row("letter case matters") << QStringList{QStringLiteral("Sara")}
                                   << QStringList{QStringLiteral("Sara")} << QStringLiteral("sara")
                                   << QStringLiteral("sara") << QString() << false;
        row("built-in name") << QStringList{} << QStringList{kAdministrator, kBuiltinName, ali}
                             << kBuiltinName << kBuiltinName << QString() << true;
        row("apostrophe in the name")
            << QStringList{obrien}
            << QStringList{obrien, QStringLiteral("O"), QStringLiteral("Brien"), obrien} << obrien << obrien
            << QString() << true;
    }
}

void LoginTest::recognisingWhileTyping() {
    QFETCH(QString, engine);
    QFETCH(QStringList, users);
    QFETCH(QStringList, presence);
    QFETCH(QString, typed);
    QFETCH(QString, nameBox);
    QFETCH(QString, passwordBox);
    QFETCH(bool, recognised);

    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    for (const QString& user : users) addUser(site, user, QStringLiteral("pw"));
    for (const QString& user : presence) addPresence(site, user);

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    QCOMPARE(login->focusWidget(), login->userNameBox());
    program.type(typed);

    QCOMPARE(login->userNameBox()->text(), nameBox);
    QCOMPARE(login->passwordBox()->text(), passwordBox);
    QCOMPARE(textColour(login->userNameBox()),
             recognised ? LoginWindow::kRecognisedColour : LoginWindow::kUnrecognisedColour);
    QCOMPARE(login->focusWidget(), recognised ? login->passwordBox() : login->userNameBox());
    QCOMPARE(program.prompter.boxTexts(), QStringList());
    // A name alone, without its password, deletes nobody's presence rows.
    QCOMPARE(presenceUsers(site), sorted(presence));
    if (recognised && nameBox != kBuiltinName)
        QCOMPARE(login->usersTable()->text(QStringLiteral("user name")), nameBox);
}

void LoginTest::shorterNameWaitsForAPauseOrAKey_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");  // what ends the wait: "pause", "Enter" or "Tab"
    for (const QString& engine : dabir::test::engines()) {
        for (const char* how : {"pause", "Enter", "Tab"})
            QTest::newRow(qPrintable(engine + u'/' + QLatin1String(how)))
                << engine << QString::fromLatin1(how);
    }
}

// "علی" beside "علیرضا": the shorter name is taken once the typing pauses, or at once on Enter or Tab, and
// the login then goes on as any other.
void LoginTest::shorterNameWaitsForAPauseOrAKey() {
    QFETCH(QString, engine);
    QFETCH(QString, how);
    const QString ali = QStringLiteral("علی");
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    addUser(site, QStringLiteral("علیرضا"), QStringLiteral("pw"), QStringLiteral("واحد یک"));
    addUser(site, ali, QStringLiteral("pw"), QStringLiteral("واحد دو"));

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    program.type(ali);
    QCOMPARE(login->focusWidget(), login->userNameBox());
    QCOMPARE(textColour(login->userNameBox()), LoginWindow::kUnrecognisedColour);
    if (how == QLatin1String("pause")) {
        QTest::qWait(LoginWindow::kNamePauseMs / 2);
        QCOMPARE(login->focusWidget(), login->userNameBox());
        QTRY_COMPARE(login->focusWidget(), login->passwordBox());
    } else {
        QTest::keyClick(login->userNameBox(), how == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Tab);
        QCOMPARE(login->focusWidget(), login->passwordBox());
        QVERIFY(!login->failureNotice());
        QCOMPARE(login->state(), LoginWindow::State::Waiting);
    }
    QCOMPARE(login->userNameBox()->text(), ali);
    QCOMPARE(textColour(login->userNameBox()), LoginWindow::kRecognisedColour);

    program.type(QStringLiteral("pw"));
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(login->state(), LoginWindow::State::Hidden);
    QCOMPARE(login->currentUserName(), ali);
    QCOMPARE(presenceUnit(site, ali), QStringLiteral("واحد دو"));
    QCOMPARE(program.prompter.boxTexts(), QStringList());
}

void LoginTest::presenceRowsGoOnlyWithThePassword_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("presence");  // users of the rows in user2 before, from every workstation
    QTest::addColumn<QStringList>("presenceAfter");  // after the name, the password and Enter

    const QString ali = QStringLiteral("علی");
    const QString alireza = QStringLiteral("علیرضا");
    const QString obrien = QStringLiteral("O'Brien");
    const QString widening = QStringLiteral("x' or user <> '");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("wrong password") << ali << QStringLiteral("pass") << QStringList{ali, alireza, ali}
                              << QStringList{ali, ali, alireza};
        // The rows of earlier logins go, and the new one is written.
        row("right password") << ali << QStringLiteral("pw") << QStringList{ali, alireza, ali}
                              << QStringList{ali, alireza};
        // The built-in name clears the administrator's rows, not its own.
        row("built-in account") << kBuiltinName << kBuiltinPassword
                                << QStringList{kAdministrator, kBuiltinName, ali, kAdministrator}
                                << QStringList{ali, kBuiltinName, kAdministrator};
        row("built-in name, wrong password")
            << kBuiltinName << QStringLiteral("pw") << QStringList{kAdministrator, ali}
            << QStringList{ali, kAdministrator};
        // An apostrophe in the name is a letter like any other: only that user's rows go.
        row("apostrophe in the name")
            << obrien << QStringLiteral("pw")
            << QStringList{obrien, QStringLiteral("O"), QStringLiteral("Brien"), obrien}
            << QStringList{QStringLiteral("Brien"), QStringLiteral("O"), obrien};
        row("apostrophe that would widen a filter")
            << widening << QStringLiteral("pw") << QStringList{widening, ali, alireza}
            << QStringList{ali, alireza, widening};
    }
}

void LoginTest::presenceRowsGoOnlyWithThePassword() {
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QStringList, presence);
    QFETCH(QStringList, presenceAfter);
    SiteFolder site(engine);
    site.makeOffice();
    site.writeAccounts();
    site.seedSettingsRow(QStringLiteral("05"));
    for (const QString& user : {QStringLiteral("علی"), QStringLiteral("علیرضا"), QStringLiteral("O'Brien"),
                                QStringLiteral("x' or user <> '")})
        addUser(site, user, QStringLiteral("pw"));
    Program program;
    QVERIFY(program.reachLogin());
    // Rows written by other workstations after this one opened its tables count as much as earlier ones.
    for (const QString& user : presence) addPresence(site, user);
    LoginWindow* login = program.login();
    typeInto(login->userNameBox(), name);
    login->passwordBox()->setFocus();
    typeInto(login->passwordBox(), password);
    QTest::keyClick(login->passwordBox(), Qt::Key_Return);
    QCOMPARE(presenceUsers(site), sorted(presenceAfter));
    // Only the row just written is left of the user who came in, and it is the new one.
    if (login->state() != LoginWindow::State::Waiting)
        QCOMPARE(presenceUnit(site, login->currentUserName()) == QStringLiteral("old"), false);
}

void LoginTest::leavingRemovesTheOwnPresenceRow_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");  // "switch user", "leave" (the question), "close" (the main window)
    QTest::addColumn<bool>("signedInElsewhere");  // the same user came in at another workstation meanwhile
    for (const QString& engine : dabir::test::engines()) {
        for (const char* how : {"switch user", "leave", "close"}) {
            for (const bool elsewhere : {false, true})
                QTest::newRow(qPrintable(engine + u'/' + QLatin1String(how) +
                                         (elsewhere ? QStringLiteral(", signed in elsewhere") : QString())))
                    << engine << QString::fromLatin1(how) << elsewhere;
        }
    }
}

// The row an accepted login wrote goes when its user leaves, and only that row: another user's row stays,
// and so does the row another workstation wrote for the same user since.
void LoginTest::leavingRemovesTheOwnPresenceRow() {
    QFETCH(QString, engine);
    QFETCH(QString, how);
    QFETCH(bool, signedInElsewhere);
    const QString ali = QStringLiteral("علی");
    const QString sara = QStringLiteral("سارا");
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    addUser(site, ali, QStringLiteral("a1"), QStringLiteral("واحد دو"));

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    bool quit = false;
    program.forms.mainWindow()->setQuitter([&] { quit = true; });
    typeInto(login->userNameBox(), ali);
    typeInto(login->passwordBox(), QStringLiteral("a1"));
    QTest::keyClick(login->passwordBox(), Qt::Key_Return);
    QTRY_COMPARE(login->state(), LoginWindow::State::Hidden);
    QVERIFY(program.forms.mainWindow()->isVisible());
    addPresence(site, sara);
    if (signedInElsewhere) {
        // What a login of the same user at another workstation does: its row replaces this one's.
        auto c = site.db().connect();
        c->execute(QStringLiteral("DELETE FROM %1").arg(c->q(QStringLiteral("user2"))));
        addPresence(site, sara);
        addPresence(site, ali);
    }
    QCOMPARE(presenceUsers(site), sorted({ali, sara}));

    if (how == QLatin1String("switch user")) {
        program.forms.mainWindow()->switchUser();
        QVERIFY(QTest::qWaitForWindowActive(login));
        QCOMPARE(login->state(), LoginWindow::State::Waiting);
    } else if (how == QLatin1String("leave")) {
        program.prompter.queueButton(dabir::platform::Prompter::Button::Yes);
        program.forms.mainWindow()->leaveWithQuestion();
        QVERIFY(quit);
    } else {
        program.prompter.queueButton(dabir::platform::Prompter::Button::Yes);
        program.forms.mainWindow()->close();
        QVERIFY(quit);
    }
    QCOMPARE(presenceUsers(site), signedInElsewhere ? sorted({ali, sara}) : QStringList{sara});
    if (signedInElsewhere)
        QCOMPARE(presenceUnit(site, ali), QStringLiteral("old"));
    // No box but the question to leave.
    QCOMPARE(program.prompter.shown().size(), how == QLatin1String("switch user") ? 0 : 1);
}

void LoginTest::guessBrakeWaits() {
    using dabir::app::login::GuessBrake;
    // The wait after n failures in a row: none for the first five, then doubling up to a minute.
    const QList<qint64> waits{0, 0, 0, 0, 0, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (int n = 0; n < waits.size(); ++n) QCOMPARE(GuessBrake::waitAfter(n), waits[n]);
    QCOMPARE(GuessBrake::waitAfter(1000), 60000);

    dabir::platform::FixedClock clock;
    GuessBrake brake(clock);
    for (int i = 0; i < 5; ++i) brake.failed();
    QCOMPARE(brake.waitLeftMs(), 2000);
    clock.advance(1500);
    QCOMPARE(brake.waitLeftMs(), 500);
    clock.advance(500);
    QCOMPARE(brake.waitLeftMs(), 0);
    brake.failed();
    QCOMPARE(brake.waitLeftMs(), 4000);
    clock.advance(-10000);  // a clock set back does not cut the wait short
    QCOMPARE(brake.waitLeftMs(), 4000);
    brake.accepted();
    QCOMPARE(brake.waitLeftMs(), 0);
    QCOMPARE(brake.failuresInARow(), 0);
}

void LoginTest::guessingIsSlowedAfterFiveFailures_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("byEnter");  // each guess tried with Enter, or only typed for the box's colour
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/by Enter"))) << engine << true;
        QTest::newRow(qPrintable(engine + QStringLiteral("/by the box's colour"))) << engine << false;
    }
}

// Five wrong guesses in a row, by Enter or by watching the password box's colour; then even the right
// password waits, with the wait in the notice, the box tells nothing meanwhile, and each failure after that
// doubles the wait. Once waited out, the right password comes in and the count starts again.
void LoginTest::guessingIsSlowedAfterFiveFailures() {
    QFETCH(QString, engine);
    QFETCH(bool, byEnter);
    const QString ali = QStringLiteral("علی");
    const QString good = QStringLiteral("a1");
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    // Kept plain, the password is checked at each keystroke, so the colour answers without a pause.
    addUser(site, ali, good, QStringLiteral("واحد دو"));

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    QLineEdit* box = login->passwordBox();
    auto retype = [&](const QString& text) {
        box->selectAll();
        typeInto(box, text);
    };
    auto enter = [&] { QTest::keyClick(box, Qt::Key_Return); };
    auto notice = [&] { return login->failureNotice() ? login->failureNotice()->text() : QString(); };
    typeInto(login->userNameBox(), ali);
    QCOMPARE(login->focusWidget(), box);
    for (int guess = 1; guess <= 5; ++guess) {
        retype(QStringLiteral("g%1").arg(guess));
        QCOMPARE(textColour(box), LoginWindow::kUnrecognisedColour);
        if (byEnter) {
            enter();
            QCOMPARE(login->state(), LoginWindow::State::Waiting);
            QCOMPARE(notice().contains(QStringLiteral("ثانیه")), guess == 5);
        }
    }
    // The fifth guess typed for its colour counts once it is given up for the next text.
    retype(good);
    const qint64 wait = 2000;
    QCOMPARE(login->guessBrake().waitLeftMs(), wait);
    QCOMPARE(textColour(box), LoginWindow::kUnrecognisedColour);
    enter();
    QCOMPARE(login->state(), LoginWindow::State::Waiting);
    QVERIFY2(notice().contains(QStringLiteral("۲ ثانیه")), qPrintable(notice()));
    QCOMPARE(presenceUsers(site), QStringList());

    // Not yet: a refused try is no further failure.
    program.clock.advance(wait - 1);
    enter();
    QCOMPARE(login->state(), LoginWindow::State::Waiting);
    QVERIFY2(notice().contains(QStringLiteral("۱ ثانیه")), qPrintable(notice()));
    // Waited out: a wrong password now doubles the wait.
    program.clock.advance(1);
    retype(QStringLiteral("g6"));
    enter();
    QCOMPARE(login->guessBrake().waitLeftMs(), 2 * wait);
    QVERIFY2(notice().contains(QStringLiteral("جنين كاربري وجود ندارد")), qPrintable(notice()));
    program.clock.advance(2 * wait);
    retype(good);
    QCOMPARE(textColour(box), LoginWindow::kRecognisedColour);
    enter();
    QTRY_COMPARE(login->state(), LoginWindow::State::Hidden);
    QCOMPARE(login->guessBrake().failuresInARow(), 0);
    QCOMPARE(presenceUsers(site), QStringList{ali});
}

namespace {
enum class Stored { Hash, Plain };
}
Q_DECLARE_METATYPE(Stored)

void LoginTest::loggingIn_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("accounts");  // [accounts] with the hashes of the usual secrets, or no section
    QTest::addColumn<Stored>("stored");  // how user_pas keeps the users' passwords
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("blue");             // colour of the password box before Enter
    QTest::addColumn<QString>("presenceUser");  // the row written; empty: none
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("notice");

    const QString ali = QStringLiteral("علی");
    const QString good = QStringLiteral("رمز 12");
    for (const QString& engine : dabir::test::engines()) {
        for (const bool accounts : {true, false}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + (accounts ? "/accounts/" : "/no accounts section/") +
                                                QLatin1String(name)))
                       << engine << accounts;
            };
            if (accounts) {
                // The built-in account has no unit of its own: none of the user whose row the table stands
                // on.
                row("built-in account") << Stored::Hash << kBuiltinName << kBuiltinPassword << true
                                        << kAdministrator << QString() << false;
                row("built-in password, other name")
                    << Stored::Hash << QStringLiteral("حسن") << kBuiltinPassword << true << QString()
                    << QString() << true;
                row("refused password") << Stored::Plain << QStringLiteral("کاوه") << kRefused << true
                                        << QString() << QString() << false;
            } else {
                // The program knows no secret of its own: without the section there is no built-in account
                // and no refused password, which is then a password like any other.
                row("built-in account") << Stored::Hash << kBuiltinName << kBuiltinPassword << false
                                        << QString() << QString() << true;
                row("built-in password, other name")
                    << Stored::Hash << QStringLiteral("حسن") << kBuiltinPassword << false << QString()
                    << QString() << true;
                row("refused password") << Stored::Plain << QStringLiteral("کاوه") << kRefused << true
                                        << QStringLiteral("کاوه") << QStringLiteral("واحد یک") << false;
                continue;
            }
            row("hashed password") << Stored::Hash << ali << good << true << ali << QStringLiteral("واحد دو")
                                   << false;
            row("wrong password") << Stored::Hash << ali << QStringLiteral("رمز 1") << false << QString()
                                  << QString() << true;
            row("unknown name") << Stored::Hash << QStringLiteral("حسن") << good << false << QString()
                                << QString() << true;
            row("legacy plain password")
                << Stored::Plain << ali << good << true << ali << QStringLiteral("واحد دو") << false;
            row("legacy plain, wrong")
                << Stored::Plain << ali << QStringLiteral("رمز") << false << QString() << QString() << true;
        }
    }
}

void LoginTest::loggingIn() {
    QFETCH(QString, engine);
    QFETCH(bool, accounts);
    QFETCH(Stored, stored);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, blue);
    QFETCH(QString, presenceUser);
    QFETCH(QString, unit);
    QFETCH(bool, notice);

    const QString ali = QStringLiteral("علی");
    const QString good = QStringLiteral("رمز 12");
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    if (accounts)
        site.writeAccounts();
    auto keep = [&](const QString& plain) {
        return stored == Stored::Hash ? dabir::security::hashPassword(plain) : plain;
    };
    addUser(site, QStringLiteral("کاوه"), keep(kRefused), QStringLiteral("واحد یک"));
    addUser(site, ali, keep(good), QStringLiteral("واحد دو"));
    const QString storedBefore = storedPassword(site, ali);

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    typeInto(login->userNameBox(), name);
    typeInto(login->passwordBox(), password);
    QTRY_COMPARE(textColour(login->passwordBox()),
                 blue ? LoginWindow::kRecognisedColour : LoginWindow::kUnrecognisedColour);
    QTest::keyClick(login->passwordBox(), Qt::Key_Return);

    if (presenceUser.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(login->isVisible());
        QCOMPARE(login->state(), LoginWindow::State::Waiting);
        QCOMPARE(presenceUsers(site), QStringList());
        QCOMPARE(login->progressBar()->value(), 0);
        QCOMPARE(login->failureNotice() && login->failureNotice()->isVisible(), notice);
        if (notice) {
            QCOMPARE(login->failureNotice()->title(), QStringLiteral("زاروک"));
            QCOMPARE(login->failureNotice()->text(), QStringLiteral("جنين كاربري وجود ندارد"));
            QCOMPARE(login->failureNotice()->pos().x() + login->failureNotice()->width(),
                     login->screen()->availableGeometry().right() + 1 - 18);
        }
        QCOMPARE(storedPassword(site, ali), storedBefore);
        QCOMPARE(program.prompter.boxTexts(), QStringList());
        return;
    }

    QTRY_VERIFY(!login->isVisible());
    QCOMPARE(login->state(), LoginWindow::State::Hidden);
    QCOMPARE(login->progressBar()->value(), 100);
    QTRY_VERIFY(program.forms.mainWindow()->isVisible());
    QVERIFY(!login->failureNotice());
    QCOMPARE(login->currentUserName(), presenceUser);
    QCOMPARE(login->currentPassword(), password);
    if (presenceUser == kAdministrator) {
        // The users table stands on another user's row, which is no row of the built-in account's.
        QCOMPARE(login->usersTable()->text(QStringLiteral("shahrstan")), QStringLiteral("واحد یک"));
        QCOMPARE(login->currentUserRow(), nullptr);
    } else {
        QCOMPARE(login->currentUserRow(), login->usersTable());
        QCOMPARE(login->currentUserRow()->text(QStringLiteral("shahrstan")), unit);
    }

    const QList<QVariantList> presence =
        StoredRows(site.db().connect(), QStringLiteral("user2"))
            .rows({QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("date_sabt"),
                   QStringLiteral("time_sabt"), QStringLiteral("computer-name"), QStringLiteral("vahed")});
    QCOMPARE(presence.size(), 1);
    const QVariantList& row = presence.first();
    QCOMPARE(row[0].toString(), presenceUser);
    QVERIFY2(row[1].toString().isEmpty(), "the typed password must not be recorded");
    QCOMPARE(row[2].toString(), QStringLiteral("05/09/21"));
    QCOMPARE(row[3].toDateTime().time(), QTime(10, 30, 15));
    QCOMPARE(row[4].toString(), dabir::platform::computerName());
    QCOMPARE(row[5].toString(), unit);

    // Whatever was stored, a user's password is now kept only as a hash of what was typed.
    if (presenceUser == ali) {
        const QString now = storedPassword(site, ali);
        QVERIFY(dabir::security::looksLikePasswordHash(now));
        QVERIFY(dabir::security::verifyPassword(now, good));
        if (stored == Stored::Hash)
            QCOMPARE(now, storedBefore);
    }
}

void LoginTest::switchingUser() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.makeOffice();
    site.writeAccounts();
    site.seedSettingsRow(QStringLiteral("05"));
    const QString ali = QStringLiteral("علی");
    const QString sara = QStringLiteral("سارا");
    addUser(site, ali, QStringLiteral("a1"), QStringLiteral("واحد دو"));
    addUser(site, sara, QStringLiteral("s1"), QStringLiteral("واحد سه"));

    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    auto logIn = [&](const QString& name, const QString& password) {
        program.type(name);
        program.type(password);
        QTest::keyClick(login->focusWidget(), Qt::Key_Return);
        return QTest::qWaitFor([&] { return login->state() == LoginWindow::State::Hidden; }, 5000);
    };
    QVERIFY(logIn(ali, QStringLiteral("a1")));

    // What the main window's switch-user entry does.
    program.forms.mainWindow()->hide();
    login->show();
    login->prepareForNextUser();
    QVERIFY(QTest::qWaitForWindowActive(login));
    QCOMPARE(login->state(), LoginWindow::State::Waiting);
    QCOMPARE(login->userNameBox()->text(), QString());
    QCOMPARE(login->passwordBox()->text(), QString());
    QCOMPARE(login->progressBar()->value(), 0);
    QCOMPARE(login->focusWidget(), login->userNameBox());

    // The previous user's row went with the switch; the next one is written.
    QCOMPARE(presenceUsers(site), QStringList());
    QVERIFY(logIn(sara, QStringLiteral("s1")));
    QCOMPARE(presenceUsers(site), QStringList{sara});
    QCOMPARE(login->usersTable()->text(QStringLiteral("shahrstan")), QStringLiteral("واحد سه"));
    QCOMPARE(presenceUnit(site, sara), QStringLiteral("واحد سه"));

    auto switchUser = [&] {
        program.forms.mainWindow()->hide();
        login->show();
        login->prepareForNextUser();
        return QTest::qWaitForWindowActive(login);
    };
    // The built-in account after a user: it takes over no row of the users table, and so no unit; the next
    // user has their own row again.
    QVERIFY(switchUser());
    QVERIFY(logIn(kBuiltinName, kBuiltinPassword));
    QCOMPARE(login->currentUserName(), kAdministrator);
    QCOMPARE(login->currentUserRow(), nullptr);
    QCOMPARE(presenceUnit(site, kAdministrator), QString());
    QVERIFY(switchUser());
    QVERIFY(logIn(sara, QStringLiteral("s1")));
    QCOMPARE(login->currentUserRow(), login->usersTable());
    QCOMPARE(login->currentUserRow()->text(QStringLiteral("user name")), sara);
    QCOMPARE(presenceUsers(site), QStringList{sara});

    // Each switch took the leaving user's row with it, whoever it was.
    QVERIFY(switchUser());
    QCOMPARE(presenceUsers(site), QStringList());
}

void LoginTest::namelessUsersGoOnShow() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    addUser(site, QStringLiteral("الف"), QStringLiteral("1"));
    addUser(site, QString(""), QStringLiteral("2"));
    addUser(site, QString(""), QStringLiteral("3"));
    addUser(site, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("4"));
    addUser(site, QStringLiteral("ب"), QStringLiteral("5"));

    Program program;
    QVERIFY(program.reachLogin());
    QCOMPARE(program.prompter.boxTexts(), QStringList());
    const QStringList names = StoredRows(site.db().connect(), QStringLiteral("user_pas"))
                                  .orderBy({QStringLiteral("password")})
                                  .texts(QStringLiteral("user name"));
    QCOMPARE(names, (QStringList{QStringLiteral("الف"), QStringLiteral("ب")}));
    QCOMPARE(program.login()->usersTable()->recNo(), 1);
    QCOMPARE(program.login()->progressBar()->value(), 0);
}

void LoginTest::menuKeysActOnTheNameBox() {
    SiteFolder site(QStringLiteral("sqlite"));
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    addUser(site, QStringLiteral("علی"), QStringLiteral("x"));
    Program program;
    QVERIFY(program.reachLogin());
    LoginWindow* login = program.login();
    login->passwordBox()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("علی"));
    // Pasting with the focus in the password box fills the name box, which recognises the name.
    QTest::keyClick(login->passwordBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(login->userNameBox()->text(), QStringLiteral("علی"));
    QCOMPARE(login->passwordBox()->text(), QString());
    QCOMPARE(textColour(login->userNameBox()), LoginWindow::kRecognisedColour);
    QTest::keyClick(login->passwordBox(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(login->userNameBox()->text(), QString());
}

void LoginTest::accountSettingsMissingKeysMatchNothing() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data")));
    using dabir::ui::AccountSettings;
    // No settings file at all, then a file without the [accounts] section: only the name has a default.
    for (const bool withFile : {false, true}) {
        if (withFile) {
            QSettings ini(QDir(folder.path()).filePath(QStringLiteral("data/site.ini")),
                          QSettings::IniFormat);
            ini.setValue(QStringLiteral("office/provider"), QStringLiteral("Dabir.SQLite"));
        }
        const AccountSettings none = AccountSettings::load(folder.path());
        QCOMPARE(none.builtinUser(), kBuiltinName);
        for (const QString& typed : {kBuiltinPassword, QStringLiteral("ک527384960"),
                                     QStringLiteral("67815_43"), kRefused, QString()}) {
            QVERIFY(!none.isBuiltinPassword(typed));
            QVERIFY(!none.isBuiltinAccount(kBuiltinName, typed));
            QVERIFY(!none.isGatePassword(typed));
            QVERIFY(!none.isAccessCode(typed));
            QVERIFY(!none.isRefusedPassword(typed));
            QVERIFY(!none.isAdministrator(kAdministrator, typed));
        }
    }
    {
        SiteFolder usual(QStringLiteral("sqlite"));
        usual.writeAccounts();
        const AccountSettings accounts = AccountSettings::load(usual.path());
        QVERIFY(accounts.isBuiltinAccount(kBuiltinName, kBuiltinPassword));
        QVERIFY(accounts.isGatePassword(QStringLiteral("ک527384960")));
        QVERIFY(accounts.isAccessCode(QStringLiteral("67815_43")));
        QVERIFY(accounts.isRefusedPassword(kRefused));
        QVERIFY(!accounts.isGatePassword(kBuiltinPassword));
        QVERIFY(accounts.isAdministrator(kAdministrator, kBuiltinPassword));
        QVERIFY(!accounts.isAdministrator(kBuiltinName, kBuiltinPassword));
    }
    // A site that changed its secrets: the old defaults no longer open anything.
    QSettings ini(QDir(folder.path()).filePath(QStringLiteral("data/site.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("accounts"));
    ini.setValue(QStringLiteral("builtin_password_hash"),
                 dabir::security::hashPassword(QStringLiteral("تازه")));
    ini.setValue(QStringLiteral("gate_password_hash"), dabir::security::hashPassword(QStringLiteral("در")));
    ini.setValue(QStringLiteral("access_code_hash"), QStringLiteral("not a hash"));
    ini.endGroup();
    ini.sync();
    const AccountSettings site = AccountSettings::load(folder.path());
    QVERIFY(!site.isBuiltinPassword(kBuiltinPassword));
    QVERIFY(site.isBuiltinAccount(kBuiltinName, QStringLiteral("تازه")));
    QVERIFY(site.isGatePassword(QStringLiteral("در")));
    QVERIFY(!site.isGatePassword(QStringLiteral("ک527384960")));
    QVERIFY(!site.isAccessCode(QStringLiteral("67815_43")));
    QVERIFY(!site.isAccessCode(QStringLiteral("not a hash")));
    // Answers already known come back without hashing; unknown ones say so when hashing is not allowed.
    QCOMPARE(site.check(AccountSettings::Secret::GatePassword, QStringLiteral("در"), false),
             std::optional<bool>(true));
    QCOMPARE(site.check(AccountSettings::Secret::GatePassword, QStringLiteral("دری"), false), std::nullopt);
}

void LoginTest::screenshot() {
    SiteFolder site(QStringLiteral("sqlite"));
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    addUser(site, QStringLiteral("علی"), QStringLiteral("x"));
    Program program;
    QVERIFY(program.reachLogin());
    typeInto(program.login()->userNameBox(), QStringLiteral("علی"));
    typeInto(program.login()->passwordBox(), QStringLiteral("y"));
    QTest::keyClick(program.login()->passwordBox(), Qt::Key_Return);
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        program.login()->grab().save(QDir(folder).filePath(QStringLiteral("login-window.png")));
        program.login()->failureNotice()->grab().save(
            QDir(folder).filePath(QStringLiteral("login-notice.png")));
    }
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
