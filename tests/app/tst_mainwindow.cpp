// The main window after a login: the insert gate of the action list, the password change, the picture
// buttons and a show whose background picture cannot be loaded.

#include "support/ProgramShell.h"
#include "support/SiteFolder.h"
#include "support/StoredRows.h"

#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "app/main/CategoryPanel.h"
#include "app/main/MonitorPower.h"
#include "data/Dataset.h"
#include "data/security/PasswordHash.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/HandOvers.h"
#include "ui/WindowNames.h"

#include <QAction>
#include <QCalendar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using dabir::Dataset;
using dabir::app::MainWindow;
using dabir::platform::ScriptedPrompter;
using dabir::test::SiteFolder;
using dabir::test::StoredRows;

namespace {

// Runs the main window through a real program start on each database engine that
// dabir::test::engines() lists, checking what a clerk sees after logging in. Each test first
// builds a SiteFolder and seeds its office, settings row, accounts and user_pas rows, and only
// then constructs a Program, whose registry makes GatedWindow objects for the five gated names. A
// login either fills the login window's boxes and moves its users table onto a chosen row, or
// types at the window and presses Enter. The test then triggers actions, clicks panel entries or
// buttons, and compares the ScriptedPrompter's record, the `opened` list of shown windows, and the
// user_pas table as read back from the database.
const QString kAdministrator = QStringLiteral("مدير سيستم");
// A typed password that keeps the gated tables writable even when the user row's insert right is
// "false"; the insertGate rows that use it all expect readOnly to be false.
const QString kGatePassword = QStringLiteral("ک527384960");

// One user_pas row as the tests write it. `insert` defaults to "true" so rows that do not test the
// right still have it granted. `password` is written verbatim, so a caller that wants a hashed row
// passes hashPassword's output, as passwordChange does.
struct UserRow {
    QString name;
    QString password;  // as stored
    QString insert = QStringLiteral("true");
    QString unit;
    QString image;
};

// Opens a connection to the site's database on each call and inserts one row, with `unit` going to
// the "shahrstan" column. Every test adds its users before constructing Program, so the rows are
// already there when the program starts.
void addUser(SiteFolder& site, const UserRow& u) {
    StoredRows(site.db().connect(), QStringLiteral("user_pas"))
        .insert({{QStringLiteral("user name"), u.name},
                 {QStringLiteral("password"), u.password},
                 {QStringLiteral("insert"), u.insert},
                 {QStringLiteral("shahrstan"), u.unit},
                 {QStringLiteral("image"), u.image}});
}

// Reads `column` of the row whose "user name" equals `user` straight from the database rather than
// through the program's datasets, so the checks see only what the program actually wrote back.
QString storedColumn(SiteFolder& site, const QString& user, const QString& column) {
    return StoredRows(site.db().connect(), QStringLiteral("user_pas"))
        .where({{QStringLiteral("user name"), user}})
        .text(column);
}

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    // Example: 'a' becomes Qt::Key_A through toUpper (0x41), and '5' stays 0x35, which is
    // Qt::Key_5. A Persian letter is 0x80 or above and is sent as Qt::Key_unknown, with the letter
    // itself carried in the event text.
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        // Press and release are sent separately, so the widget receives a whole keystroke for
        // every character.
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Stands for a window the main window gates before opening it (the shell alone has none of its own): a
// table the gate is applied to.
class GatedWindow : public QWidget, public dabir::ui::InsertGated {
public:
    // Made as a parentless top-level window. The Dataset, named goroh_havale, is a child of the
    // window and is deleted with it.
    explicit GatedWindow(const QString& objectName)
        : QWidget(nullptr, Qt::Window), table_(new Dataset(QStringLiteral("goroh_havale"), this)) {
        // The object name is what program.forms->window() looks the window up by, so it must match
        // the registry name exactly.
        setObjectName(objectName);
    }
    // Returns the same Dataset on every call, so a read-only flag that insertGate sets before an
    // action can be read back afterwards.
    Dataset* gatedTable() const override { return table_; }

private:
    Dataset* table_;
};

// The registry factory for Program: it returns a GatedWindow for any of the five names and nullptr
// for every other name. The Forms argument is not used.
std::unique_ptr<QWidget> makeGatedWindows(const QString& objectName, dabir::ui::Forms&) {
    namespace names = dabir::ui::names;
    // Each name is compared with objectName in turn, and the first match returns at once.
    for (const QLatin1String gated : {names::kSubjectPicker, names::kCompaniesPicker, names::kSubjectGroups,
                                      names::kPettyCash, names::kOfficials})
        if (objectName == gated)
            return std::make_unique<GatedWindow>(objectName);
    return nullptr;
}

// One run of the program up to the login window, the shell with stand-ins for the gated windows.
struct Program : dabir::test::ProgramShell {
    // The factory has to be in place before start() runs, so it is installed in the constructor.
    Program() { buildRegistry(makeGatedWindows); }

    MainWindow* main() const { return forms->mainWindow(); }
    // Returns whatever reachLogin reports. Every test checks this before it logs in.
    bool start() { return reachLogin(); }

    // The current user as an accepted login leaves it: the two boxes filled, the users table on the row of
    // `rowName`; then the main window is shown.
    bool logIn(const QString& name, const QString& typedPassword, const QString& rowName) {
        auto* login = forms->loginWindow();
        login->userNameBox()->setText(name);
        login->passwordBox()->setText(typedPassword);
        Dataset* users = login->usersTable();
        // The users table is opened only when it is closed, so a login after an earlier one does
        // not reopen it and lose its position.
        if (!users->isOpen())
            users->open();
        // Returns false when no row has that user name, and in that case the main window is not
        // shown.
        if (!users->locate(QStringLiteral("user name"), rowName))
            return false;
        login->hide();
        main()->show();
        // True only when show() actually left the main window visible; the tests QVERIFY this
        // result.
        return main()->isVisible();
    }

    // A login as a person makes it at the login window: the name and password typed, then Enter; true once
    // the main window has taken over.
    bool logInAtTheWindow(const QString& name, const QString& password) {
        auto* login = forms->loginWindow();
        // Waits until the login window is active so the typed keys arrive in a live window, and
        // returns false if it never becomes active.
        if (!QTest::qWaitForWindowActive(login))
            return false;
        typeInto(login->userNameBox(), name);
        typeInto(login->passwordBox(), password);
        // Enter in the password box submits the login, just as a clerk would do it.
        QTest::keyClick(login->passwordBox(), Qt::Key_Return);
        // Polls for up to 5000 ms until the main window is visible, which is the sign that the
        // login was accepted.
        return QTest::qWaitFor([this] { return main()->isVisible(); }, 5000);
    }

    // Searches every QPushButton under the main window, visible or not, and returns the first
    // whose caption matches exactly, or nullptr when none does.
    QPushButton* entry(const QString& caption) const {
        for (auto* b : main()->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // Clicks an entry of an opened panel once the panel has been laid out.
    bool click(const QString& caption) const {
        QPushButton* b = entry(caption);
        // A panel that has only just been opened may still have a zero-height entry. Clicking it
        // then could miss, so the click waits until the button is visible and laid out, up to
        // qWaitFor's default timeout.
        if (!b || !QTest::qWaitFor([b] { return b->isVisible() && b->height() > 0; }))
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
};

// Writes an 8 by 8 JPEG in one colour. A failed QVERIFY inside this void helper returns only from
// the helper, marking the test as failed, and the caller goes on.
void savePicture(const QString& path, QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPG"));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, so every test's windows are built under the same
    // application setup.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void insertGate_data();
    void insertGate();
    void passwordChange_data();
    void passwordChange();
    void pictureButtons_data();
    void pictureButtons();
    void unreadableBackgroundStillShowsEverything_data();
    void unreadableBackgroundStillShowsEverything();
    void accordionAndLeave();
    void leavingAsksOnce();
    void aboutBoxNamesTheEngine_data();
    void aboutBoxNamesTheEngine();
};

// Builds one row per case on every engine, and the engine is prefixed to each row name to keep
// names unique across engines. readOnly is the state the gated tables must end in. For example,
// "false" with "pw" gives read-only, while "false" with the gate password, or with the
// administrator name plus the built-in password, stays writable.
void MainWindowTest::insertGate_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readOnly");
    for (const QString& engine : dabir::test::engines()) {
        // Streams the engine first and returns the row, so the << that follow fill insert, name,
        // typed and readOnly in column order.
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("insert true, other user") << "true"
                                       << "ali"
                                       << "pw" << false;
        row("insert false, other user") << "false"
                                        << "ali"
                                        << "pw" << true;
        row("insert false, administrator")
            << "false" << kAdministrator << SiteFolder::kBuiltinPassword << false;
        // The administrator's name with a password of its own is a user like any other.
        row("insert false, administrator's name alone") << "false" << kAdministrator << "pw" << true;
        row("insert false, gate password") << "false"
                                           << "ali" << kGatePassword << false;
        row("insert true, administrator") << "true" << kAdministrator << "pw" << false;
        row("insert true, gate password") << "true"
                                          << "ali" << kGatePassword << false;
        // An empty right is expected to leave the tables writable, the same as "true".
        row("insert empty, other user") << ""
                                        << "ali"
                                        << "pw" << false;
        // The right is read in any letter case, as older programs and older rows wrote it.
        row("insert True, other user") << "True"
                                       << "ali"
                                       << "pw" << false;
        row("insert TRUE, other user") << "TRUE"
                                       << "ali"
                                       << "pw" << false;
        row("insert False, other user") << "False"
                                        << "ali"
                                        << "pw" << true;
        row("insert FALSE, other user") << "FALSE"
                                        << "ali"
                                        << "pw" << true;
        row("insert False, gate password") << "False"
                                           << "ali" << kGatePassword << false;
    }
}

// Only ali's row exists here, so every case logs in on that row and changes only the name and
// password shown in the login boxes.
void MainWindowTest::insertGate() {
    QFETCH(QString, engine);
    QFETCH(QString, insert);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, readOnly);
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("1405"));
    site.writeAccounts();
    // The insert value comes straight from the data row, including the empty string and the
    // mixed-case spellings.
    addUser(site, {QStringLiteral("ali"), QStringLiteral("pw"), insert, QStringLiteral("north"), {}});

    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(name, typed, QStringLiteral("ali")));

    // Each gated action sets its target's table before opening it; the opposite state first shows the gate
    // is really applied.
    const struct {
        const char* action;
        const char* window;
        const char* how;
    } targets[] = {{"a_fosol", "TForm11", "modeless"},
                   {"a_sarfasl", "TForm13", "modeless"},
                   {"v_sabt", "Tform1", "modal"},
                   {"v_sabt_asnad", "TForm30", "modal"},
                   {"v_tozie", "TForm23", "modal"}};
    for (const auto& t : targets) {
        auto* target =
            dynamic_cast<dabir::ui::InsertGated*>(program.forms->window(QString::fromLatin1(t.window)));
        QVERIFY(target);
        Dataset* table = target->gatedTable();
        // Set to the opposite of the expected state.
        table->setReadOnly(!readOnly);
        // Cleared for each action, so the comparison below sees only the one "window mode" entry
        // this trigger adds.
        program.opened.clear();
        auto* action = program.main()->findChild<QAction*>(QString::fromLatin1(t.action));
        QVERIFY(action);
        action->trigger();
        QCOMPARE(table->readOnly(), readOnly);
        QCOMPARE(program.opened,
                 QStringList{QString::fromLatin1(t.window) + QLatin1Char(' ') + QLatin1String(t.how)});
    }
    // Applying the gate never shows a message box, in any row.
    QVERIFY(program.prompter.boxTexts().isEmpty());
}

namespace {
// An input box answer that stands for pressing Cancel.
const QString kCancel = QStringLiteral("<cancel>");
}  // namespace

// Worked cases: in "right old, new one" the answers old1 and new2 give two masked prompts, the
// success box, and a stored hash of new2. A wrong first answer stops after a single prompt with no
// box. An empty or cancelled second answer shows the refusal box and leaves the old password in
// place.
void MainWindowTest::passwordChange_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");    // the current user name, as the login window holds it
    QTest::addColumn<QString>("typed");   // the current password, as typed at login
    QTest::addColumn<QString>("stored");  // `password` of the current user row, as plain text
    QTest::addColumn<bool>("storedAsHash");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("prompts");  // the input boxes' captions
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("newPassword");  // empty: the old one still holds
    QTest::addColumn<QStringList>("opened");
    const QString current = QStringLiteral("رمز فعلي را وارد كنيد");
    const QString fresh = QStringLiteral("رمز جديد را وارد كنيد");
    const QString done = QStringLiteral("تغيير رمز عبور با موفقيت انجام شد");
    const QString refused = QStringLiteral("رمز مورد قبول نيست");
    const QString ali = QStringLiteral("ali");
    const QString old = QStringLiteral("old1");
    // The built-in password and the access code come from SiteFolder, so these rows follow
    // whatever values it defines.
    const QString builtin = SiteFolder::kBuiltinPassword;
    const QString code = SiteFolder::kAccessCode;
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("wrong old password") << ali << old << old << true << QStringList{"wrong"} << QStringList{current}
                                  << QStringList{} << QString() << QStringList{};
        row("right old, new one") << ali << old << old << true << QStringList{old, "new2"}
                                  << QStringList{current, fresh} << QStringList{done} << "new2"
                                  << QStringList{};
        row("right old, empty new") << ali << old << old << true << QStringList{old, ""}
                                    << QStringList{current, fresh} << QStringList{refused} << QString()
                                    << QStringList{};
        row("right old, new cancelled")
            << ali << old << old << true << QStringList{old, kCancel} << QStringList{current, fresh}
            << QStringList{refused} << QString() << QStringList{};
        row("legacy plain row") << ali << old << old << false << QStringList{old, "new2"}
                                << QStringList{current, fresh} << QStringList{done} << "new2"
                                << QStringList{};
        // An empty stored password is reached by cancelling the first box.
        row("empty stored password, cancel")
            << ali << QString() << QString() << false << QStringList{kCancel, "new2"}
            << QStringList{current, fresh} << QStringList{done} << "new2" << QStringList{};
        // The access code typed into the first box opens TForm21 modally and asks for nothing
        // further.
        row("access code opens users only")
            << ali << old << old << true << QStringList{code} << QStringList{current} << QStringList{}
            << QString() << QStringList{"TForm21 modal"};
        // Even when the code is the user's own password, no password change follows.
        row("access code is own password")
            << ali << code << code << true << QStringList{code} << QStringList{current} << QStringList{}
            << QString() << QStringList{"TForm21 modal"};
        // Only the administrator name with the built-in password goes straight to the users window.
        row("administrator, built-in password")
            << kAdministrator << builtin << old << true << QStringList{} << QStringList{} << QStringList{}
            << QString() << QStringList{"TForm21 modal"};
        row("other user, built-in password")
            << ali << builtin << old << true << QStringList{"wrong"} << QStringList{current} << QStringList{}
            << QString() << QStringList{};
        row("administrator, other password")
            << kAdministrator << old << old << true << QStringList{old, "new2"} << QStringList{current, fresh}
            << QStringList{done} << "new2" << QStringList{};
    }
}

// The row is stored hashed or as plain text, depending on storedAsHash. "legacy plain row" and
// "empty stored password, cancel" cover plain rows.
void MainWindowTest::passwordChange() {
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, storedAsHash);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, boxes);
    QFETCH(QString, newPassword);
    QFETCH(QStringList, opened);
    SiteFolder site(engine);
    site.makeOffice();
    site.writeAccounts();
    site.seedSettingsRow(QStringLiteral("1405"));
    addUser(site, {QStringLiteral("ali"),
                   storedAsHash ? dabir::security::hashPassword(stored) : stored,
                   QStringLiteral("true"),
                   QStringLiteral("north"),
                   {}});

    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(name, typed, QStringLiteral("ali")));
    // Anything recorded during login is dropped, so the comparisons below count only what the
    // password change showed.
    program.prompter.clear();
    for (const QString& a : answers)
        program.prompter.queueInput(a == kCancel ? std::optional<QString>() : std::optional<QString>(a));

    // As a person: open the panel, click its entry.
    auto* panel = program.main()->categoryPanels().at(2);
    // Guards the index: if the panel order changes, the test fails here rather than clicking some
    // other panel's entry.
    QCOMPARE(panel->caption(), QStringLiteral("امکانات"));
    QTest::mouseClick(panel->header(), Qt::LeftButton);
    QPushButton* entry = program.entry(QStringLiteral("معرفي كاربران"));
    QVERIFY(entry && entry->isVisible());
    // QTRY_VERIFY polls until the entry has a height before it is clicked.
    QTRY_VERIFY(entry->height() > 0);  // the opened panel has been laid out
    QTest::mouseClick(entry, Qt::LeftButton);

    QStringList shownPrompts;
    // Only input boxes count as prompts, and each one must mask what is typed; message boxes are
    // checked separately through boxTexts().
    for (const auto& s : program.prompter.shown())
        if (s.kind == ScriptedPrompter::Kind::Input) {
            shownPrompts << s.title;
            QVERIFY2(s.masked, qPrintable(s.title + QStringLiteral(": typed in clear text")));
        }
    QCOMPARE(shownPrompts, prompts);
    QCOMPARE(program.prompter.boxTexts(), boxes);
    QCOMPARE(program.opened, opened);
    // The password box keeps what was typed at login whatever happened.
    QCOMPARE(program.forms->loginWindow()->currentPassword(), typed);

    // Read back from the database after the flow has finished.
    const QString now = storedColumn(site, QStringLiteral("ali"), QStringLiteral("password"));
    if (newPassword.isEmpty()) {
        // With no change expected, a hashed row must still verify against the old text, and a
        // plain row must still equal it exactly.
        QVERIFY(storedAsHash ? dabir::security::verifyPassword(now, stored) : now == stored);
    } else {
        // After a change the row always holds a hash, even one that was plain before; it must
        // verify against the new password and no longer against the old one.
        QVERIFY2(dabir::security::looksLikePasswordHash(now), qPrintable(now));
        QVERIFY(dabir::security::verifyPassword(now, newPassword));
        QVERIFY(!dabir::security::verifyPassword(now, stored));
    }
}

// The counter starts with no picture, and either button then shows 1. Traces: "nnnppppp" goes 1,
// 2, 3, 2, 1 and stays at 1; "nnnnp" ends at 3; forty n stop at 36, and "pp" after them gives 34.
// With picture 2 missing, "nn" leaves the counter at 2 but keeps pics/1.jpg stored and shows one
// box.
void MainWindowTest::pictureButtons_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("presses");  // n = next, p = previous
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("missing");     // a numbered picture not in the folder; 0 for none
    QTest::addColumn<QString>("stored");  // `image` of ali afterwards
    QTest::addColumn<bool>("builtin");    // the built-in account logged in at the window, rather than ali
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("first next shows 1") << "n" << 1 << 0 << "pics/1.jpg" << false;
        row("first previous shows 1") << "p" << 1 << 0 << "pics/1.jpg" << false;
        row("previous stops at 1") << "nnnppppp" << 1 << 0 << "pics/1.jpg" << false;
        row("next steps") << "nnnnp" << 3 << 0 << "pics/3.jpg" << false;
        row("next stops at 36") << QString(40, QLatin1Char('n')) << 36 << 0 << "pics/36.jpg" << false;
        row("back from 36") << QString(40, QLatin1Char('n')) + "pp" << 34 << 0 << "pics/34.jpg" << false;
        row("missing picture stores nothing") << "nn" << 2 << 2 << "pics/1.jpg" << false;
        // The built-in account has no row: the users table stands on ali's, which keeps its own picture.
        row("built-in account stores nothing") << "nn" << 2 << 0 << "pics/5.jpg" << true;
    }
}

// Ali starts on pics/5.jpg and reza has no picture, so reza's column shows whether the program
// wrote anything to a row other than the current one.
void MainWindowTest::pictureButtons() {
    QFETCH(QString, engine);
    QFETCH(QString, presses);
    QFETCH(int, counter);
    QFETCH(int, missing);
    QFETCH(QString, stored);
    QFETCH(bool, builtin);
    SiteFolder site(engine);
    site.makeOffice();
    site.writeAccounts();
    site.seedSettingsRow(QStringLiteral("1405"));
    QDir(site.path()).mkpath(QStringLiteral("pics"));
    // Pictures 1 to 36 are written, all but `missing`, each in a hue of (i * 10) % 360, so i = 3
    // gets hue 30.
    for (int i = 1; i <= 36; ++i)
        if (i != missing)
            savePicture(site.filePath(QStringLiteral("pics/%1.jpg").arg(i)),
                        QColor::fromHsv((i * 10) % 360, 200, 200));
    // The stored values that the data rows expect begin with the text written here, for example
    // pics/3.jpg.
    site.write(QStringLiteral("data/image.txt"), "pics/");
    addUser(site, {QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("true"),
                   QStringLiteral("north"), QStringLiteral("pics/5.jpg")});
    addUser(
        site,
        {QStringLiteral("reza"), QStringLiteral("pw"), QStringLiteral("true"), QStringLiteral("north"), {}});

    Program program;
    QVERIFY(program.start());
    if (builtin) {
        // The built-in account has no user_pas row, yet the users table is expected to stand on
        // ali's row afterwards; that is why ali's stored picture has to stay pics/5.jpg.
        QVERIFY(program.logInAtTheWindow(SiteFolder::kBuiltinUser, SiteFolder::kBuiltinPassword));
        QCOMPARE(program.forms->loginWindow()->usersTable()->text(QStringLiteral("user name")),
                 QStringLiteral("ali"));
    } else {
        QVERIFY(program.logIn(QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("ali")));
    }
    auto* next = program.main()->findChild<QPushButton*>(QStringLiteral("NextPictureButton"));
    auto* previous = program.main()->findChild<QPushButton*>(QStringLiteral("PreviousPictureButton"));
    QVERIFY(next && previous);
    // Each character of `presses` is one click, 'n' on next and anything else on previous.
    for (QChar c : presses) QTest::mouseClick(c == QLatin1Char('n') ? next : previous, Qt::LeftButton);

    QCOMPARE(program.main()->pictureCounter(), counter);
    QCOMPARE(storedColumn(site, QStringLiteral("ali"), QStringLiteral("image")), stored);
    QCOMPARE(storedColumn(site, QStringLiteral("reza"), QStringLiteral("image")), QString());
    // A picture is expected on show in every row, including the one where the last requested
    // picture is missing.
    QVERIFY(program.main()->hasPicture());
    // Exactly one box appears when a numbered picture is missing, and none otherwise.
    QCOMPARE(program.prompter.boxTexts().size(), missing ? 1 : 0);
}

// `picture` is whether a background is shown. The administrator name with the built-in password,
// and the built-in password alone, take data/Image/1.jpg, which this test never creates, so they
// expect none. The administrator's name with "pw" uses the row's readable pics/1.jpg. The
// administrator row also expects its own unit text, not the row's "north".
void MainWindowTest::unreadableBackgroundStillShowsEverything_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("picture");
    const QString pw = QStringLiteral("pw");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* label) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(label))) << engine;
        };
        row("empty image") << "ali" << pw << ""
                           << "north" << false;
        row("missing file") << "ali" << pw << "pics/none.jpg"
                            << "north" << false;
        row("not a picture") << "ali" << pw << "data/site.ini"
                             << "north" << false;
        row("readable picture") << "ali" << pw << "pics/1.jpg"
                                << "north" << true;
        // Both take data/Image/1.jpg, missing here, instead of the row's readable picture.
        row("administrator without data/Image")
            << kAdministrator << SiteFolder::kBuiltinPassword << "pics/1.jpg"
            << "واحد مركزي" << false;
        row("administrator's name alone") << kAdministrator << pw << "pics/1.jpg"
                                          << "north" << true;
        row("built-in password without data/Image") << "ali" << SiteFolder::kBuiltinPassword << "pics/1.jpg"
                                                    << "north" << false;
    }
}

void MainWindowTest::unreadableBackgroundStillShowsEverything() {
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, image);
    QFETCH(QString, unit);
    QFETCH(bool, picture);
    SiteFolder site(engine);
    site.makeOffice();
    site.writeAccounts();
    site.seedSettingsRow(QStringLiteral("1405"));
    QDir(site.path()).mkpath(QStringLiteral("pics"));
    // pics/1.jpg is the only readable picture; "data/site.ini" in the rows is a file that exists
    // but is not an image.
    savePicture(site.filePath(QStringLiteral("pics/1.jpg")), Qt::darkCyan);
    addUser(site, {QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("true"),
                   QStringLiteral("north"), image});

    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(name, typed, QStringLiteral("ali")));
    MainWindow* main = program.main();

    // Whatever the picture outcome, the checks below must still pass, and no box may report the
    // failure.
    QCOMPARE(main->hasPicture(), picture);
    QVERIFY(program.prompter.boxTexts().isEmpty());
    QVERIFY(main->clockTimer()->isActive());
    // Ticks every 250 ms, so a change of clock second shows up within a quarter second.
    QCOMPARE(main->clockTimer()->interval(), 250);
    QVERIFY(main->messagePollTimer()->isActive());
    // The three named datasets must be open even when the background could not be loaded.
    for (const char* table : {"ADOTable1", "ADOTable2", "ADOTable3"})
        QVERIFY(main->findChild<Dataset*>(QString::fromLatin1(table))->isOpen());
    // The year shown comes from the settings row seeded with 1405.
    QCOMPARE(main->yearLabel()->text(), QStringLiteral(" سال 1405"));
    QCOMPARE(main->statusText(0), QStringLiteral("F1  : راهنما"));
    QCOMPARE(main->statusText(1), QStringLiteral(" واحد : ") + unit);
    // The shell's clock reads 10:30:00 at this point.
    QCOMPARE(main->statusText(2), QStringLiteral(" ساعت :  10:30:00"));
    QCOMPARE(main->statusText(3), QStringLiteral(" تاريخ :  ") + program.forms->startWindow()->workDate());
    QCOMPARE(main->statusText(4), QStringLiteral(" نام کاربر :  ") + name);

    // Moving the test clock on by 2000 ms must appear as 10:30:02; QTRY_COMPARE waits for the next
    // timer tick to redraw the status text.
    program.clock.advance(2000);
    QTRY_COMPARE(main->statusText(2), QStringLiteral(" ساعت :  10:30:02"));
}

// Runs on SQLite only. The five category panels behave as an accordion, where opening one closes
// the one that was open, and the test also covers leaving by Esc, by the leave button and by the
// system's close.
void MainWindowTest::accordionAndLeave() {
    SiteFolder site(QStringLiteral("sqlite"));
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("1405"));
    site.writeSettings(QStringLiteral("ذيحسابي"));
    QDir(site.path()).mkpath(QStringLiteral("data/Image"));
    savePicture(site.filePath(QStringLiteral("data/Image/1.jpg")), QColor(70, 110, 160));
    addUser(
        site,
        {QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("true"), QStringLiteral("north"), {}});

    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(kAdministrator, QStringLiteral("pw"), QStringLiteral("ali")));
    MainWindow* main = program.main();
    const auto& panels = main->categoryPanels();
    QCOMPARE(panels.size(), size_t(5));
    for (auto* p : panels) QVERIFY(!p->isExpanded());

    // Panel 0 is opened and then panel 3, which must leave only panel 3 expanded; opening panel 1
    // next must close panel 3 in turn.
    QTest::mouseClick(panels[0]->header(), Qt::LeftButton);
    QTest::mouseClick(panels[3]->header(), Qt::LeftButton);
    QVERIFY(!panels[0]->isExpanded());
    QVERIFY(panels[3]->isExpanded());
    QTest::mouseClick(panels[1]->header(), Qt::LeftButton);
    QVERIFY(panels[1]->isExpanded() && !panels[3]->isExpanded());

    // Modal and modeless entries open their windows.
    QVERIFY(program.click(QStringLiteral("نامه هاي وارده")));
    QVERIFY(program.click(QStringLiteral("جستجو")));
    // Entries are recorded in the order they were clicked, each with the mode its window was shown
    // in.
    QCOMPARE(program.opened, (QStringList{"TForm5 modal", "TForm22 modeless"}));

    // Screenshots are taken only when DABIR_SCREENSHOT_DIR is set; without it the test does not
    // touch the file system here.
    const QString shots = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        main->resize(1280, 800);
        QTest::qWait(50);  // the resized layout settles
        main->grab().save(QDir(shots).filePath(QStringLiteral("mainwindow.png")));
    }

    // Esc asks; No keeps the program, Yes ends it.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Answering No must leave program.quit false, which proves Esc only asks and ends nothing by
    // itself.
    program.prompter.queueButton(dabir::platform::Prompter::Button::No);
    QTest::keyClick(main, Qt::Key_Escape);
    QCOMPARE(program.prompter.boxTexts(), QStringList{QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")});
    QVERIFY(!program.quit);
    QTest::mouseClick(main->findChild<QToolButton*>(QStringLiteral("LeaveButton")), Qt::LeftButton);
    QVERIFY(program.quit);

    // Closed by the system: a box dismissed without its Yes only hides the window; Yes ends the program.
    // (The stand-in quitter ends nothing: the window is shown anew, as after a fresh start.)
    program.quit = false;
    main->hide();
    main->showFullScreen();
    program.prompter.clear();
    // Button::None stands for a box closed without any button being pressed.
    program.prompter.queueButton(dabir::platform::Prompter::Button::None);
    main->close();
    QCOMPARE(program.prompter.boxTexts(),
             QStringList{QStringLiteral("آيا ميخواهيد بصورت کامل از برنامه خارج شويد ؟")});
    // The close box offers Yes as its only button.
    QCOMPARE(program.prompter.shown().last().buttons, dabir::platform::Prompter::Buttons::Yes);
    QVERIFY(!main->isVisible());
    QVERIFY(!program.quit);
    // A second close with the window shown again must end the program this time.
    main->showFullScreen();
    main->close();
    QVERIFY(program.quit);

    // Switching user hides the main window and gives the login window empty boxes.
    main->showFullScreen();
    // Panel 4 holds the switch-user entry; opening it also closes whatever panel was expanded
    // before.
    QTest::mouseClick(panels[4]->header(), Qt::LeftButton);
    QVERIFY(program.click(QStringLiteral("كاربر جديد")));
    QVERIFY(!main->isVisible());
    QVERIFY(program.forms->loginWindow()->isVisible());
    QVERIFY(program.forms->loginWindow()->userNameBox()->text().isEmpty());
    QVERIFY(program.forms->loginWindow()->passwordBox()->text().isEmpty());

    if (!shots.isEmpty()) {
        main->show();
        // The action list is popped up 300 pixels in from the right edge and 90 down, only to take
        // its screenshot.
        auto* actions = main->findChild<QMenu*>(QStringLiteral("ActionList"));
        actions->popup(main->mapToGlobal(QPoint(main->width() - 300, 90)));
        QTest::qWait(50);
        actions->grab().save(QDir(shots).filePath(QStringLiteral("mainwindow-actions.png")));
        actions->hide();
    }
}

// Quitting closes every window, the main window too: the clerk who said yes to leaving is not asked again by
// its close box. The blank-screen entry, where the screen cannot be blanked, says so.
void MainWindowTest::leavingAsksOnce() {
    // The quitter is replaced so that quitting sends a close event to every top-level window.
    // Exactly one leave question must appear, so the main window's close handling must not ask
    // again once leaving has been confirmed.
    SiteFolder site(QStringLiteral("sqlite"));
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("1405"));
    site.writeSettings(QStringLiteral("ذيحسابي"));
    addUser(
        site,
        {QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("true"), QStringLiteral("north"), {}});

    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(kAdministrator, QStringLiteral("pw"), QStringLiteral("ali")));
    MainWindow* main = program.main();
    // As QCoreApplication::quit() does: every top-level window gets its close event.
    main->setQuitter([&program] {
        program.quit = true;
        QApplication::closeAllWindows();
    });

    QTest::mouseClick(main->categoryPanels()[4]->header(), Qt::LeftButton);
    QVERIFY(program.click(QStringLiteral("خاموشي موقت")));
    // On this platform the blank-screen entry only reports that it is unavailable, in a single
    // box.
    QCOMPARE(program.prompter.boxTexts(), QStringList{dabir::app::kMonitorOffUnavailable});
    // Cleared so the comparison below counts only the leave question.
    program.prompter.clear();

    QVERIFY(program.click(QStringLiteral("خروج كامل از برنامه")));
    QVERIFY(program.quit);
    QCOMPARE(program.prompter.boxTexts(), QStringList{QStringLiteral("آبا مايل به خروج از برنامه هستيد ؟")});
}

// Engine rows go through a real site and the about window. Rows with an empty engine test
// databaseLine on the given text alone: the full provider string gives SQL Server, and so do "Data
// Source=s" and an empty text.
void MainWindowTest::aboutBoxNamesTheEngine_data() {
    QTest::addColumn<QString>("engine");  // the site's database; empty: only the text below
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("line");
    const QString label = QStringLiteral("بانک اطلاعاتي :");
    for (const QString& engine : dabir::test::engines())
        QTest::newRow(qPrintable(engine + QStringLiteral(" site")))
            << engine << QString()
            << label + (engine == QLatin1String("sqlite") ? QStringLiteral(" SQLite")
                                                          : QStringLiteral(" PostgreSQL"));
    QTest::newRow("sql server")
        << QString()
        << "Provider=SQLOLEDB.1;Password=p;Persist Security Info=True;User ID=u;Initial Catalog=c;Data Source=s"
        << label + QStringLiteral(" SQL Server");
    // A text that cannot be read keeps the line as it always was.
    QTest::newRow("unreadable") << QString() << "Data Source=s"
                                << QStringLiteral("بانک اطلاعاتي : SQL Server");
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("بانک اطلاعاتي : SQL Server");
}

void MainWindowTest::aboutBoxNamesTheEngine() {
    QFETCH(QString, engine);
    QFETCH(QString, connectionString);
    QFETCH(QString, line);
    // No site and no program for text-only rows; the static call is the whole check.
    if (engine.isEmpty()) {
        QCOMPARE(dabir::app::AboutWindow::databaseLine(connectionString), line);
        return;
    }
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("1405"));
    addUser(
        site,
        {QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("true"), QStringLiteral("north"), {}});
    Program program;
    QVERIFY(program.start());
    QVERIFY(program.logIn(QStringLiteral("ali"), QStringLiteral("pw"), QStringLiteral("ali")));
    // Panel 3 holds the about entry, which must open TForm25 modally.
    QTest::mouseClick(program.main()->categoryPanels().at(3)->header(), Qt::LeftButton);
    QVERIFY(program.click(QStringLiteral("درباره برنامه")));
    QCOMPARE(program.opened, QStringList{QStringLiteral("TForm25 modal")});
    auto* about = program.forms->aboutWindow();
    // Shown directly because the shell only records the modal open; the label text is then read
    // and, when asked for, grabbed into a screenshot.
    about->show();
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label3"))->text(), line);
    const QString shots = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        about->grab().save(QDir(shots).filePath(QStringLiteral("about-%1.png").arg(engine)));
    about->close();
}

// Creates the application, runs every private slot of MainWindowTest in declaration order, and
// uses the generated moc file included below.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
