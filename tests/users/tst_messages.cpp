// Messages between workstations: the poll of each workstation, the new-message window, the send-message
// window and the network-users window, with two programs logged in as two users on one database.

#include "support/SiteFolder.h"
#include "support/StoredRows.h"
#include "support/WindowClick.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "app/main/CategoryPanel.h"
#include "data/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"
#include "users/MessageNoticeWindow.h"
#include "users/MessageSendWindow.h"
#include "users/NetworkUsersWindow.h"
#include "windows/WindowCatalog.h"

#include <QAction>
#include <QCalendar>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::test::clickThroughWindow;
using dabir::test::SiteFolder;
using dabir::test::StoredRows;
using dabir::ui::bound::DatasetGrid;
using dabir::users::MessageNoticeWindow;
using dabir::users::MessageSendWindow;
using dabir::users::NetworkUsersWindow;

namespace {

// The user names the tests log in as or write rows for; kAbsent never starts a workstation here,
// so its rows show how a poll treats messages and presence rows of a user who is not running.
const QString kAli = QStringLiteral("علی");
const QString kReza = QStringLiteral("رضا");
const QString kAbsent = QStringLiteral("غایب");

// A scripted prompter whose boxes can stay open for a while, as a person reading them would keep them: the
// events that arrive meanwhile (timer ticks) are handled inside the box. It remembers how many boxes were
// open at once.
class ReadingPrompter : public ScriptedPrompter {
public:
    // Milliseconds each box stays open before it is answered; 0 answers at once, with no events
    // handled in between.
    int readingMs = 0;
    // Boxes open right now; it goes above 1 only when a box is shown from inside another box's
    // wait.
    int open = 0;
    int mostOpen = 0;

    // The count goes up before the wait, so a timer tick handled inside qWait that shows a second
    // box raises open to 2 and mostOpen records it. The answer and any record of the box come from
    // ScriptedPrompter::show, reached only after the wait.
    Button show(const Box& box) override {
        ++open;
        mostOpen = qMax(mostOpen, open);
        // qWait runs the event loop, so poll ticks and other queued events are handled while the
        // box is "read".
        if (readingMs > 0)
            QTest::qWait(readingMs);
        --open;
        return ScriptedPrompter::show(box);
    }
};

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    // Each character is pressed and released on its own, so the text arrives as a person would
    // type it, one key event pair per letter.
    for (const QChar ch : text) {
        // Qt's key codes for Latin letters, digits and space equal their upper-case ASCII codes,
        // e.g. 'a' (0x61) becomes 'A' (0x41), Qt::Key_A, and ' ' (0x20) becomes Qt::Key_Space. Any
        // other letter gets Key_unknown and travels only in the event's text.
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Searches every descendant button, not only direct children, and returns the first whose caption
// matches exactly, '&' included; nullptr when none does.
QPushButton* button(QWidget* window, const QString& caption) {
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// On a missing button QVERIFY2 fails the test with the caption as its message and leaves this
// helper before any click.
void clickButton(QWidget* window, const QString& caption) {
    QPushButton* b = button(window, caption);
    QVERIFY2(b, qPrintable(caption));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks grid row `row` as a person selects a recipient.
void clickRow(DatasetGrid* grid, int row) {
    // A view that is not yet laid out has no cell rectangles, so the click waits until the grid is
    // shown and its viewport has height.
    QVERIFY(QTest::qWaitFor([grid] { return grid->isVisible() && grid->viewport()->height() > 0; }));
    // Column 1 is used only to find a point on the row; clicking any cell of the row moves the
    // current row.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QVERIFY(cell.isValid());
    // The position is in viewport coordinates, where visualRect gives them.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Runs `during` once `window` is shown modally by `open`, which returns when the window closes.
void whileModal(QWidget* window, const std::function<void()>& open, const std::function<void()>& during) {
    // ran tells whether the timer fired before open() returned, that is, whether open() really
    // entered an event loop for the window.
    bool ran = false;
    // A zero-delay timer fires inside the event loop that open() starts; with window as its
    // context, the callback is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [&] {
        // If the window does not show within 5000 ms the steps are skipped, and the QVERIFY2 below
        // still passes because ran is set either way.
        if (QTest::qWaitFor([window] { return window->isVisible(); }, 5000))
            during();
        ran = true;
        window->hide();  // a failed step must not leave the test waiting
    });
    // Returns only once the window is hidden, which the callback above always does after the
    // steps.
    open();
    QVERIFY2(ran, "the modal window's steps did not run");
}

// One office: a site and its database, on which any number of workstations run.
class Office {
public:
    // Builds the site and its database for the given engine, then writes the accounts and a
    // settings row; later rows are added with StoredRows on fresh connections.
    explicit Office(const QString& engine) : site(engine) {
        site.makeOffice();
        site.writeAccounts();
        site.seedSettingsRow(QStringLiteral("05"));
    }

    SiteFolder site;

    // A presence row as an accepted login writes it (after the workstation started: recognising a name at
    // the login window deletes that user's rows).
    void addPresence(const QString& user, const QString& computer, QTime at = QTime(8, 0)) {
        // Each call opens its own connection, so the row is in the database before any workstation
        // reads it.
        StoredRows(site.db().connect(), QStringLiteral("user2"))
            .insert({{QStringLiteral("user"), user},
                     {QStringLiteral("date_sabt"), QStringLiteral("05/09/21")},
                     {QStringLiteral("time_sabt"), QDateTime(QDate(1899, 12, 30), at)},
                     {QStringLiteral("computer-name"), computer},
                     {QStringLiteral("vahed"), QStringLiteral("north")}});
    }

    // A message row as another workstation leaves it.
    void addMessage(const QString& sender, const QString& recipient, const QString& alarm,
                    const QString& text) {
        // No sendto_comp is written, and the date and time are fixed; the poll tests compare only
        // alarm, text and recipient of these rows.
        StoredRows(site.db().connect(), QStringLiteral("Message"))
            .insert({{QStringLiteral("user"), sender},
                     {QStringLiteral("text"), text},
                     {QStringLiteral("data"), QStringLiteral("05/09/20")},
                     {QStringLiteral("time"), QDateTime(QDate(1899, 12, 30), QTime(9, 15, 40))},
                     {QStringLiteral("sendto_user"), recipient},
                     {QStringLiteral("alarm"), alarm}});
    }

    // One column of every message row, in the order they were written.
    QStringList messages(const QString& column) {
        // Ordered by ID, so the list follows the order the rows were written, whichever
        // workstation or helper wrote them.
        return StoredRows(site.db().connect(), QStringLiteral("Message"))
            .orderBy({QStringLiteral("ID")})
            .texts(column);
    }

    QStringList presentUsers() {
        // Sorted, so comparisons do not depend on the order the engine returns rows in.
        QStringList users =
            StoredRows(site.db().connect(), QStringLiteral("user2")).texts(QStringLiteral("user"));
        users.sort();
        return users;
    }
};

// One workstation of the office: the whole program started and logged in, its main window hidden unless a
// test shows it; tick() is one beat of the main window's message poll.
class Workstation {
public:
    // A fixed clock, so every time the program writes or shows reads 10:30:00, as the tests
    // compare.
    Workstation()
        : clock(QDateTime(QCalendar(QCalendar::System::Jalali).dateFromParts(1405, 9, 21), QTime(10, 30))) {}

    // Members are built in declaration order, so prompter and clock exist before context takes
    // them.
    ReadingPrompter prompter;
    dabir::platform::FixedClock clock;
    dabir::ui::AppContext context{prompter, clock};
    std::unique_ptr<dabir::app::ShellForms> forms;
    // Filled by the opener set in start(), which records each window instead of showing it.
    QStringList opened;  // windows the main window opened: "TForm15 modeless", ...

    // Fails after 10 s if the login window never appears; a new call replaces any ShellForms built
    // before.
    bool start(const QString& user) {
        forms = std::make_unique<dabir::app::ShellForms>(context, dabir::windows::makeWindow);
        // The main window's windows are recorded, not shown, and its quit does nothing, so a test
        // can trigger entries without the program showing windows or ending.
        main()->setOpener([this](QWidget* w, bool modal) {
            opened << w->objectName() + (modal ? QStringLiteral(" modal") : QStringLiteral(" modeless"));
        });
        main()->setQuitter([] {});
        forms->startWindow()->show();
        if (!QTest::qWaitFor([this] { return forms->loginWindow()->isVisible(); }, 10000))
            return false;
        auto* login = forms->loginWindow();
        dabir::Dataset* users = login->usersTable();
        // The user's row is added only when locate() finds no row with that user name, so a second
        // start with the same name adds no duplicate.
        if (!users->isOpen())
            users->open();
        if (!users->locate(QStringLiteral("user name"), user)) {
            users->append();
            users->setValue(QStringLiteral("user name"), user);
            users->post();
        }
        // The name is set in the box and the window hidden without pressing accept, so no login
        // step runs here.
        login->userNameBox()->setText(user);
        login->hide();
        return true;
    }

    dabir::app::MainWindow* main() const { return forms->mainWindow(); }
    MessageNoticeWindow* notice() const {
        return forms->find<MessageNoticeWindow>(QStringLiteral("TForm20"));
    }
    MessageSendWindow* sender() const { return forms->find<MessageSendWindow>(QStringLiteral("TForm19")); }
    NetworkUsersWindow* networkUsers() const {
        return forms->find<NetworkUsersWindow>(QStringLiteral("TForm15"));
    }
    QString workDate() const { return forms->startWindow()->workDate(); }

    // Emits the poll signal directly, so each call is exactly one poll beat, independent of the
    // main window's timer; mainWindowTimerDrivesThePoll checks the timer emits it too.
    void tick() { emit main()->messagePollDue(); }

    // The network-users window opened, its presence rows listed.
    NetworkUsersWindow* openNetworkUsers() {
        // Shown modeless, so the call returns at once with the window still open.
        NetworkUsersWindow* window = networkUsers();
        window->show();
        return window;
    }

    // Sends `text` from the send-message window, opened by the network-users window's "ارسال پيام", to the
    // presence row `row` (-1: leave the grid as it opened).
    void sendFromNetworkUsers(const QString& text, int row) {
        // The send window opens modally from the list's button; whileModal runs the steps inside
        // that modal loop and closes the window if a step fails.
        NetworkUsersWindow* list = openNetworkUsers();
        MessageSendWindow* send = sender();
        whileModal(
            send, [&] { clickButton(list, QStringLiteral("ارسال پيام")); },
            [&] {
                // The focus must start in the text box, since typeInto sends keys to that widget
                // directly.
                QCOMPARE(send->focusWidget(), static_cast<QWidget*>(send->textBox()));
                typeInto(send->textBox(), text);
                // With row -1 the recipient stays on the grid's current row at opening: in
                // replyGoesToTheSelectedRow that is the first presence row, kAbsent's.
                if (row >= 0)
                    clickRow(send->recipientGrid(), row);
                clickButton(send, QStringLiteral("ارسال پيام"));
            });
    }
};

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void pollLooksAtTheCurrentUsersOldestWaitingRow_data();
    void pollLooksAtTheCurrentUsersOldestWaitingRow();
    // addEngineRows supplies the engine column these tests fetch, one row per engine.
    void messageTravelsBetweenWorkstations_data() { dabir::test::addEngineRows(); }
    void messageTravelsBetweenWorkstations();
    void messageToOneself_data() { dabir::test::addEngineRows(); }
    void messageToOneself();
    void replyGoesToTheSelectedRow_data();
    void replyGoesToTheSelectedRow();
    void noticeOverAModalLetterWindowTakesClicks_data() { dabir::test::addEngineRows(); }
    void noticeOverAModalLetterWindowTakesClicks();
    void laterMessageWaitsWhileTheNoticeIsOpen_data() { dabir::test::addEngineRows(); }
    void laterMessageWaitsWhileTheNoticeIsOpen();
    void leavingTheSendWindowWritesNothing_data() { dabir::test::addEngineRows(); }
    void leavingTheSendWindowWritesNothing();
    void disconnectNoticeIsConsumed_data() { dabir::test::addEngineRows(); }
    void disconnectNoticeIsConsumed();
    void networkUsersListsAndDeletesPresenceRows_data();
    void networkUsersListsAndDeletesPresenceRows();
    void refreshShowsCompaniesAndRereads_data() { dabir::test::addEngineRows(); }
    void refreshShowsCompaniesAndRereads();
    void mainWindowTimerDrivesThePoll_data() { dabir::test::addEngineRows(); }
    void mainWindowTimerDrivesThePoll();
    // No data function: these two run once, on sqlite only.
    void lastingFaultShowsOneBoxAtATime();
    void noticeWindowPicture();
};

// Alarm values as these rows use them: "y" waits to be shown, "msg" is a disconnect notice; a poll
// turns the current user's oldest "y" into "n" and shows it, and its oldest "msg" into "no"
// without showing anything.
void MessagesTest::pollLooksAtTheCurrentUsersOldestWaitingRow_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("rows");    // "recipient|alarm|text", oldest first
    QTest::addColumn<QStringList>("alarms");  // after one tick of the current user's (علی) poll
    QTest::addColumn<QString>("shown");  // text in the new-message window; empty: the window stays hidden
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine;
        };
        // Each row string is "recipient|alarm|text"; these prefixes supply the recipient and its
        // separator.
        const QString me = kAli + QLatin1Char('|');
        const QString absent = kAbsent + QLatin1Char('|');
        const QString other = kReza + QLatin1Char('|');
        row("message for me") << QStringList{me + "y|سلام"} << QStringList{"n"} << "سلام";
        row("notice for me") << QStringList{me + "msg|"} << QStringList{"no"} << "";
        // The poll passes rows of other recipients: kAbsent's "y" stays "y" and kAli's "b" is
        // shown and becomes "n".
        row("absent user's message first")
            << QStringList{absent + "y|a", me + "y|b"} << QStringList{"y", "n"} << "b";
        row("absent user's notice first")
            << QStringList{absent + "msg|", me + "y|b"} << QStringList{"msg", "n"} << "b";
        row("oldest of mine first") << QStringList{me + "y|a", me + "y|b"} << QStringList{"n", "y"} << "a";
        // One row per tick: the first tick consumes the oldest row, the "msg", which shows
        // nothing, so "b" is still "y" and the window stays hidden.
        row("one row per tick") << QStringList{me + "msg|", me + "y|b"} << QStringList{"no", "y"} << "";
        row("delivered rows stay") << QStringList{me + "n|a", me + "no|"} << QStringList{"n", "no"} << "";
        row("another user's message") << QStringList{other + "y|a"} << QStringList{"y"} << "";
    }
}

void MessagesTest::pollLooksAtTheCurrentUsersOldestWaitingRow() {
    QFETCH(QString, engine);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, alarms);
    QFETCH(QString, shown);
    Office office(engine);
    for (const QString& row : rows) {
        // split keeps empty parts, so "علی|msg|" yields three parts with an empty text and
        // parts[2] is valid.
        const QStringList parts = row.split(QLatin1Char('|'));
        // Every row is written before the workstation starts, so the single tick sees them all.
        office.addMessage(kReza, parts[0], parts[1], parts[2]);
    }
    Workstation ali;
    QVERIFY(ali.start(kAli));

    ali.tick();

    QCOMPARE(office.messages(QStringLiteral("alarm")), alarms);
    QCOMPARE(ali.notice()->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(ali.notice()->messageText(), shown);
    // A poll that finds rows must show no prompter box at all.
    QCOMPARE(ali.prompter.boxTexts(), QStringList());
}

void MessagesTest::messageTravelsBetweenWorkstations() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    Workstation reza;
    QVERIFY(ali.start(kAli));
    QVERIFY(reza.start(kReza));
    // Presence rows are written after both starts, since recognising a name at the login window
    // deletes that user's rows.
    office.addPresence(kAli, QStringLiteral("PC-A"));
    office.addPresence(kReza, QStringLiteral("PC-B"));

    // Row 1 of the grid is kReza's presence row, written second, so the message goes to kReza on
    // PC-B.
    ali.sendFromNetworkUsers(QStringLiteral("جلسه ساعت ده"), 1);
    QVERIFY(!ali.sender()->isVisible());
    QCOMPARE(ali.sender()->gauge()->value(), 100);
    QCOMPARE(office.messages(QStringLiteral("user")), QStringList{kAli});
    QCOMPARE(office.messages(QStringLiteral("text")), QStringList{QStringLiteral("جلسه ساعت ده")});
    // Normal messages are dated with the start window's work date, whereas the disconnect notice
    // below takes the clock's date in the system locale's short format.
    QCOMPARE(office.messages(QStringLiteral("data")), QStringList{ali.workDate()});
    QCOMPARE(office.messages(QStringLiteral("sendto_user")), QStringList{kReza});
    // The computer name comes from the chosen presence row, not from anything typed.
    QCOMPARE(office.messages(QStringLiteral("sendto_comp")), QStringList{QStringLiteral("PC-B")});
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("y")});

    // The sender's own poll passes it by; the recipient's shows it once and marks it delivered.
    ali.tick();
    QVERIFY(!ali.notice()->isVisible());
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("y")});
    // The recipient's first tick shows the message and marks it "n"; later ticks find no waiting
    // row.
    reza.tick();
    MessageNoticeWindow* notice = reza.notice();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->senderText(), kAli);
    QCOMPARE(notice->dateText(), ali.workDate());
    QCOMPARE(notice->timeText(), QStringLiteral("10:30:00"));
    QCOMPARE(notice->messageText(), QStringLiteral("جلسه ساعت ده"));
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("n")});

    clickButton(notice, QStringLiteral("بازگشت"));
    QVERIFY(!notice->isVisible());
    for (int i = 0; i < 3; ++i) reza.tick();
    QVERIFY(!notice->isVisible());
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("n")});
    // Neither workstation may have shown any box during the exchange.
    QCOMPARE(ali.prompter.boxTexts() + reza.prompter.boxTexts(), QStringList());
}

void MessagesTest::messageToOneself() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    QVERIFY(ali.start(kAli));
    office.addPresence(kReza, QStringLiteral("PC-B"));
    // kReza's presence row is written first here, so row 1 is kAli's own row and the message goes
    // to its sender.
    office.addPresence(kAli, QStringLiteral("PC-A"));

    ali.sendFromNetworkUsers(QStringLiteral("یادآوری"), 1);
    QCOMPARE(office.messages(QStringLiteral("sendto_user")), QStringList{kAli});

    // The sender's own poll shows it, since the poll picks rows by recipient alone.
    ali.tick();
    QVERIFY(ali.notice()->isVisible());
    QCOMPARE(ali.notice()->senderText(), kAli);
    QCOMPARE(ali.notice()->messageText(), QStringLiteral("یادآوری"));
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("n")});
}

void MessagesTest::replyGoesToTheSelectedRow_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("row");  // the presence row clicked; -1: none
    QTest::addColumn<QString>("recipient");
    for (const QString& engine : dabir::test::engines()) {
        // No click leaves the grid on its first row, kAbsent's, written first in the test; the
        // reply does not preselect the original sender.
        QTest::newRow(qPrintable(engine + QStringLiteral(" no row chosen"))) << engine << -1 << kAbsent;
        QTest::newRow(qPrintable(engine + QStringLiteral(" sender chosen"))) << engine << 2 << kAli;
    }
}

void MessagesTest::replyGoesToTheSelectedRow() {
    QFETCH(QString, engine);
    QFETCH(int, row);
    QFETCH(QString, recipient);
    Office office(engine);
    office.addMessage(kAli, kReza, QStringLiteral("y"), QStringLiteral("نامه رسید؟"));
    Workstation reza;
    QVERIFY(reza.start(kReza));
    office.addPresence(kAbsent, QStringLiteral("PC-C"));
    office.addPresence(kReza, QStringLiteral("PC-B"));
    office.addPresence(kAli, QStringLiteral("PC-A"));
    reza.tick();
    MessageNoticeWindow* notice = reza.notice();
    QVERIFY(notice->isVisible());

    MessageSendWindow* send = reza.sender();
    // The reply button hides the notice and opens the send window modally; its boxes start with
    // the current user, the work date, the clock time, an empty text and an empty gauge.
    whileModal(
        send, [&] { clickButton(notice, QStringLiteral("پاسخ دادن")); },
        [&] {
            QVERIFY(!notice->isVisible());
            QCOMPARE(send->senderBox()->text(), kReza);
            QCOMPARE(send->dateBox()->text(), reza.workDate());
            QCOMPARE(send->timeBox()->text(), QStringLiteral("10:30:00"));
            QCOMPARE(send->textBox()->text(), QString());
            QCOMPARE(send->gauge()->value(), 0);
            typeInto(send->textBox(), QStringLiteral("بله"));
            if (row >= 0)
                clickRow(send->recipientGrid(), row);
            clickButton(send, QStringLiteral("ارسال پيام"));
        });

    QCOMPARE(office.messages(QStringLiteral("text")),
             (QStringList{QStringLiteral("نامه رسید؟"), QStringLiteral("بله")}));
    QCOMPARE(office.messages(QStringLiteral("user")), (QStringList{kAli, kReza}));
    QCOMPARE(office.messages(QStringLiteral("sendto_user")), (QStringList{kReza, recipient}));
    // The answered message is "n" after the tick; the reply waits as "y" for its recipient.
    QCOMPARE(office.messages(QStringLiteral("alarm")),
             (QStringList{QStringLiteral("n"), QStringLiteral("y")}));
}

// A message that arrives while a letter window is open modally: the new-message window and the reply's
// send-message window come up over it and take a person's clicks; the letter window waits underneath.
void MessagesTest::noticeOverAModalLetterWindowTakesClicks() {
    QFETCH(QString, engine);
    Office office(engine);
    office.addMessage(kAli, kReza, QStringLiteral("y"), QStringLiteral("اول"));
    Workstation reza;
    QVERIFY(reza.start(kReza));
    office.addPresence(kAli, QStringLiteral("PC-A"));
    // The letter window runs a modal loop of its own; the notice and the nested send window must
    // work inside it.
    QWidget* letters = reza.forms->window(QStringLiteral("TForm5"));
    MessageNoticeWindow* notice = reza.notice();
    MessageSendWindow* send = reza.sender();

    bool replied = false;
    whileModal(
        letters, [&] { dabir::ui::showModal(letters); },
        [&] {
            reza.tick();
            QVERIFY(notice->isVisible());
            QCOMPARE(notice->messageText(), QStringLiteral("اول"));
            clickThroughWindow(button(notice, QStringLiteral("بازگشت")));
            QVERIFY(!notice->isVisible());

            // Written after the first notice is closed, so the next tick shows it.
            office.addMessage(kAli, kReza, QStringLiteral("y"), QStringLiteral("دوم"));
            reza.tick();
            QVERIFY(notice->isVisible());
            // The inner whileModal's timer fires inside the send window's loop, nested in the
            // letter window's loop; replied carries its result out to the QVERIFY below.
            whileModal(
                send, [&] { clickThroughWindow(button(notice, QStringLiteral("پاسخ دادن"))); },
                [&] {
                    QVERIFY(!notice->isVisible());
                    typeInto(send->textBox(), QStringLiteral("بله"));
                    clickThroughWindow(button(send, QStringLiteral("ارسال پيام")));
                    replied = !send->isVisible();
                });
            QVERIFY(replied);
            QVERIFY(letters->isVisible());
        });

    QCOMPARE(office.messages(QStringLiteral("text")),
             (QStringList{QStringLiteral("اول"), QStringLiteral("دوم"), QStringLiteral("بله")}));
    // The reply goes to kAli because kAli's presence row is the only one and no row is clicked.
    QCOMPARE(office.messages(QStringLiteral("sendto_user")), (QStringList{kReza, kReza, kAli}));
    QCOMPARE(office.messages(QStringLiteral("alarm")),
             (QStringList{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("y")}));
    QCOMPARE(reza.prompter.boxTexts(), QStringList());
}

void MessagesTest::laterMessageWaitsWhileTheNoticeIsOpen() {
    QFETCH(QString, engine);
    Office office(engine);
    office.addMessage(kReza, kAli, QStringLiteral("y"), QStringLiteral("اول"));
    Workstation ali;
    QVERIFY(ali.start(kAli));
    // The first tick shows "اول" and marks it "n".
    ali.tick();
    QCOMPARE(ali.notice()->messageText(), QStringLiteral("اول"));

    // A second message while the first is on screen is not marked delivered unseen.
    office.addMessage(kReza, kAli, QStringLiteral("y"), QStringLiteral("دوم"));
    // While the notice is visible the poll leaves waiting rows alone: after two ticks "دوم" is
    // still "y" and the text on screen is unchanged.
    ali.tick();
    ali.tick();
    QCOMPARE(ali.notice()->messageText(), QStringLiteral("اول"));
    QCOMPARE(office.messages(QStringLiteral("alarm")),
             (QStringList{QStringLiteral("n"), QStringLiteral("y")}));

    clickButton(ali.notice(), QStringLiteral("بازگشت"));
    // Once the notice is closed, one tick shows the next waiting row and marks it.
    ali.tick();
    QVERIFY(ali.notice()->isVisible());
    QCOMPARE(ali.notice()->messageText(), QStringLiteral("دوم"));
    QCOMPARE(office.messages(QStringLiteral("alarm")),
             (QStringList{QStringLiteral("n"), QStringLiteral("n")}));
}

void MessagesTest::leavingTheSendWindowWritesNothing() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    QVERIFY(ali.start(kAli));
    office.addPresence(kReza, QStringLiteral("PC-B"));
    NetworkUsersWindow* list = ali.openNetworkUsers();
    MessageSendWindow* send = ali.sender();
    // Back closes the send window without writing, even with text typed.
    whileModal(
        send, [&] { clickButton(list, QStringLiteral("ارسال پيام")); },
        [&] {
            typeInto(send->textBox(), QStringLiteral("پیش نویس"));
            clickButton(send, QStringLiteral("بازگشت"));
        });
    QVERIFY(!send->isVisible());
    // Closing also closes the window's presence table.
    QVERIFY(!send->presenceTable()->isOpen());
    QCOMPARE(office.messages(QStringLiteral("text")), QStringList());

    // The next opening starts a fresh message.
    whileModal(
        send, [&] { clickButton(list, QStringLiteral("ارسال پيام")); },
        [&] {
            QCOMPARE(send->textBox()->text(), QString());
            QCOMPARE(send->textBox()->maxLength(), 50);
            clickButton(send, QStringLiteral("بازگشت"));
        });
    QCOMPARE(ali.prompter.boxTexts(), QStringList());
}

void MessagesTest::disconnectNoticeIsConsumed() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    Workstation reza;
    QVERIFY(ali.start(kAli));
    QVERIFY(reza.start(kReza));
    office.addPresence(kAli, QStringLiteral("PC-A"));
    office.addPresence(kReza, QStringLiteral("PC-B"));

    NetworkUsersWindow* list = ali.openNetworkUsers();
    // Selects kReza's row, written second, as the notice's recipient.
    clickRow(list->grid(), 1);
    QWidget* companies = ali.forms->window(QStringLiteral("Tform3"));
    QString captionWhileShown;
    // The disconnect button opens the companies window modally; the steps note its caption while
    // shown and close it.
    whileModal(
        companies, [&] { clickButton(list, QStringLiteral("قطع اتصال")); },
        [&] {
            captionWhileShown = companies->windowTitle();
            companies->hide();
        });
    QCOMPARE(captionWhileShown, QStringLiteral("ارسال اخطار"));
    // After it closes, the window has its other caption again.
    QCOMPARE(companies->windowTitle(), QStringLiteral("بروز رساني"));
    QCOMPARE(office.messages(QStringLiteral("user")), QStringList{kAli});
    QCOMPARE(office.messages(QStringLiteral("sendto_user")), QStringList{kReza});
    QCOMPARE(office.messages(QStringLiteral("sendto_comp")), QStringList{QStringLiteral("PC-B")});
    // A disconnect notice carries no text; the column reads back as "<null>".
    QCOMPARE(office.messages(QStringLiteral("text")), QStringList{QStringLiteral("<null>")});
    QCOMPARE(office.messages(QStringLiteral("data")),
             QStringList{QLocale::system().toString(ali.clock.now().date(), QLocale::ShortFormat)});
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("msg")});

    // The recipient's poll only consumes it; the program goes on as before.
    reza.tick();
    // The recipient's poll marks the notice "no" and shows no window.
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("no")});
    QVERIFY(!reza.notice()->isVisible());
    // A second tick finds nothing left to consume, so "no" stays.
    reza.tick();
    QCOMPARE(office.messages(QStringLiteral("alarm")), QStringList{QStringLiteral("no")});
    QCOMPARE(reza.prompter.boxTexts(), QStringList());
}

void MessagesTest::networkUsersListsAndDeletesPresenceRows_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("left");  // the users whose rows stay
    for (const QString& engine : dabir::test::engines()) {
        // Answering Yes deletes kReza's row, the one clicked; No keeps all three.
        QTest::newRow(qPrintable(engine + QStringLiteral(" yes")))
            << engine << true << QStringList{kAbsent, kAli};
        QTest::newRow(qPrintable(engine + QStringLiteral(" no")))
            << engine << false << QStringList{kAbsent, kReza, kAli};
    }
}

void MessagesTest::networkUsersListsAndDeletesPresenceRows() {
    QFETCH(QString, engine);
    QFETCH(bool, yes);
    QFETCH(QStringList, left);
    Office office(engine);
    Workstation ali;
    QVERIFY(ali.start(kAli));
    // Written first though its time is not the earliest, and it is listed first.
    office.addPresence(kAli, QStringLiteral("PC-A"), QTime(8, 5, 9));
    office.addPresence(kReza, QStringLiteral("PC-B"), QTime(9, 0));
    office.addPresence(kAbsent, QStringLiteral("PC-C"), QTime(7, 45));
    NetworkUsersWindow* list = ali.openNetworkUsers();
    QCOMPARE(list->windowTitle(), QStringLiteral("ليست كاربران متصل به شبكه"));

    const QAbstractItemModel* model = list->grid()->model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("نام کامپيوتر"), QStringLiteral("نام كاربر نرم افزار"),
                                   QStringLiteral("تاريخ ورود"), QStringLiteral("ساعت ورود")}));
    QCOMPARE(model->rowCount(), 3);
    QStringList first;
    for (int c = 0; c < model->columnCount(); ++c) first << model->index(0, c).data().toString();
    QCOMPARE(first, (QStringList{QStringLiteral("PC-A"), kAli, QStringLiteral("05/09/21"),
                                 QStringLiteral("08:05:09")}));

    clickRow(list->grid(), 1);
    // Queued before the trigger, since the prompter answers the question at the moment the box
    // shows.
    ali.prompter.queueButton(yes ? Prompter::Button::Yes : Prompter::Button::No);
    QAction* remove = nullptr;
    for (QAction* action : list->popupMenu()->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("حذف ركورد"))
            remove = action;
    QVERIFY(remove);
    remove->trigger();

    QCOMPARE(ali.prompter.boxTexts(), QStringList{QStringLiteral("آيا رکورد فعلي حذف شود ؟")});
    QCOMPARE(ali.prompter.shown().first().buttons, Prompter::Buttons::YesNo);
    // presentUsers() returns sorted names, so the expectation is sorted too.
    left.sort();
    QCOMPARE(office.presentUsers(), left);
    // The grid follows the table: it loses the deleted row and keeps all three otherwise.
    QCOMPARE(model->rowCount(), left.size());

    // Esc closes the window and its table.
    list->activateWindow();
    // Key events go to the active window, so the test waits until the list is active before
    // pressing Esc.
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTest::keyClick(list->grid(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(!list->presenceTable()->isOpen());
}

void MessagesTest::refreshShowsCompaniesAndRereads() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    QVERIFY(ali.start(kAli));
    office.addPresence(kAli, QStringLiteral("PC-A"));
    NetworkUsersWindow* list = ali.openNetworkUsers();
    QCOMPARE(list->grid()->model()->rowCount(), 1);

    office.addPresence(kReza, QStringLiteral("PC-B"));
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    // The grid does not take the Enter; it presses the refresh button, which shows the companies
    // window and rereads the presence rows.
    QTest::keyClick(list->grid(), Qt::Key_Return);  // Enter presses "بروز رساني"

    QVERIFY(ali.forms->window(QStringLiteral("Tform3"))->isVisible());
    // The rereading picks up kReza's row written after the window opened: 1 row becomes 2.
    QCOMPARE(list->grid()->model()->rowCount(), 2);
    ali.forms->window(QStringLiteral("Tform3"))->hide();
}

void MessagesTest::mainWindowTimerDrivesThePoll() {
    QFETCH(QString, engine);
    Office office(engine);
    Workstation ali;
    QVERIFY(ali.start(kAli));
    ali.main()->show();
    // Shown, the main window runs its poll timer every 500 ms, so within the 3000 ms wait below
    // several polls can pass.
    QVERIFY(ali.main()->messagePollTimer()->isActive());
    QCOMPARE(ali.main()->messagePollTimer()->interval(), 500);

    office.addMessage(kReza, kAbsent, QStringLiteral("y"), QStringLiteral("برای غایب"));
    office.addMessage(kReza, kAli, QStringLiteral("y"), QStringLiteral("برای علی"));
    QTRY_VERIFY_WITH_TIMEOUT(ali.notice()->isVisible(), 3000);
    QCOMPARE(ali.notice()->messageText(), QStringLiteral("برای علی"));
    // kAbsent's row stays "y"; only kAli's is marked.
    QTRY_COMPARE(office.messages(QStringLiteral("alarm")),
                 (QStringList{QStringLiteral("y"), QStringLiteral("n")}));

    // The panel "امکانات" lists the network users.
    auto* panel = ali.main()->categoryPanels().at(2);
    QCOMPARE(panel->caption(), QStringLiteral("امکانات"));
    QTest::mouseClick(panel->header(), Qt::LeftButton);
    QPushButton* entry = button(ali.main(), QStringLiteral("ليست كاربران متصل به شبكه"));
    QVERIFY(entry);
    QTRY_VERIFY(entry->isVisible() && entry->height() > 0);
    QTest::mouseClick(entry, Qt::LeftButton);
    // The opener set in start() records the window instead of showing it.
    QCOMPARE(ali.opened, QStringList{QStringLiteral("TForm15 modeless")});
    ali.main()->hide();
}

void MessagesTest::lastingFaultShowsOneBoxAtATime() {
    // A table the poll cannot read: the error box comes back after each one is closed, never two at once.
    Office office(QStringLiteral("sqlite"));
    Workstation ali;
    QVERIFY(ali.start(kAli));
    ali.main()->show();
    QVERIFY(ali.prompter.boxTexts().isEmpty());
    {
        auto c = office.site.db().connect();
        c->execute(QStringLiteral("DROP TABLE %1").arg(c->q(QStringLiteral("Message"))));
    }
    // Each box stays open 1300 ms, longer than two 500 ms poll intervals, so ticks arrive while a
    // box is open; a second box opened meanwhile would raise mostOpen to 2.
    ali.prompter.readingMs = 1300;
    // A box is recorded only after its reading time, so two recorded boxes take at least 2600 ms;
    // the wait allows up to 8000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(ali.prompter.boxTexts().size() >= 2, 8000);
    ali.main()->hide();
    // The timer is stopped before the checks so no further box opens during them.
    ali.main()->messagePollTimer()->stop();
    QCOMPARE(ali.prompter.mostOpen, 1);
    QVERIFY(!ali.notice()->isVisible());
}

void MessagesTest::noticeWindowPicture() {
    // What a person sees; set DABIR_SCREENSHOT_DIR to keep the picture.
    const QString shots = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    // Skipped unless a folder is given, so ordinary runs write no files.
    if (shots.isEmpty())
        QSKIP("DABIR_SCREENSHOT_DIR not set");
    Office office(QStringLiteral("sqlite"));
    office.addMessage(kReza, kAli, QStringLiteral("y"), QStringLiteral("لطفا پرونده شماره ۱۲ را بفرستید"));
    Workstation ali;
    QVERIFY(ali.start(kAli));
    office.addPresence(kAli, QStringLiteral("PC-A"));
    office.addPresence(kReza, QStringLiteral("PC-B"));
    ali.tick();
    QVERIFY(ali.notice()->isVisible());
    // The short wait lets the window finish painting before it is grabbed.
    QTest::qWait(50);
    // Only this first picture's save is checked; the later saves are not.
    QVERIFY(ali.notice()->grab().save(QDir(shots).filePath(QStringLiteral("message-notice.png"))));
    MessageSendWindow* send = ali.sender();
    whileModal(
        send, [&] { clickButton(ali.notice(), QStringLiteral("پاسخ دادن")); },
        [&] {
            typeInto(send->textBox(), QStringLiteral("ارسال شد"));
            QTest::qWait(50);
            send->grab().save(QDir(shots).filePath(QStringLiteral("message-send.png")));
            clickButton(send, QStringLiteral("بازگشت"));
        });
    NetworkUsersWindow* list = ali.openNetworkUsers();
    QTest::qWait(50);
    list->grab().save(QDir(shots).filePath(QStringLiteral("network-users.png")));
}

// Creates the application and runs every private slot of MessagesTest in order.
QTEST_MAIN(MessagesTest)
#include "tst_messages.moc"
