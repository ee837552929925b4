// The platform stand-ins: today's solar date text, the error guard, the single-instance guard, the real
// message boxes' default and escape answers.

#include "app/StartWindow.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SingleInstanceGuard.h"
#include "platform/SolarDate.h"
#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

using dabir::platform::FixedClock;
using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::platform::SingleInstanceGuard;

// Tests the program's platform layer with Qt Test data-driven slots, where each _data slot fills a
// table and its partner runs once per row; the metatype declaration lets a std::function be a
// column. A FixedClock pins the date so the solar date text and its month and day split can be
// checked. guarded runs failures against a ScriptedPrompter that records boxes instead of showing
// them. DialogPrompter tests show real modal boxes and answer them from a zero-delay timer.
// SingleInstanceGuard pairs on one key check that a second start hands over to the first, and
// StrangersListener lets a root run put a socket under another user.
Q_DECLARE_METATYPE(std::function<void()>)

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void printNormal_data();
    void printNormal();
    void monthAndDay_data();
    void monthAndDay();
    void errorGuard_data();
    void errorGuard();
    void errorBoxKeepsDetails();
    void dialogDefaults_data();
    void dialogDefaults();
    void inputBoxEcho_data();
    void inputBoxEcho();
    void singleInstance();
    void staleSocketIsTakenOver();
    void secondStartRaisesTheMinimisedWindow();
    void strangersEndpointDoesNotStopTheStart_data();
    void strangersEndpointDoesNotStopTheStart();
};

void PlatformTest::printNormal_data() {
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<QString>("tail");
    // Each tail is the date's last eight characters: two-digit year, month and day, so 2026-12-12
    // ends "05/09/21". The rows for 2024-03-19 and 2024-03-20 straddle a year change, where month
    // 12 day 29 becomes 01/01.
    QTest::newRow("autumn 1405") << QDate(2026, 12, 12) << QStringLiteral("05/09/21");
    QTest::newRow("new year 1403") << QDate(2024, 3, 20) << QStringLiteral("03/01/01");
    QTest::newRow("last day of 1402") << QDate(2024, 3, 19) << QStringLiteral("02/12/29");
    QTest::newRow("leap day of 1403") << QDate(2025, 3, 20) << QStringLiteral("03/12/30");
    // A year ending in 00 must still print two year digits, not a single 0.
    QTest::newRow("first year of a century") << QDate(2021, 9, 1) << QStringLiteral("00/06/10");
}

void PlatformTest::printNormal() {
    QFETCH(QDate, gregorian);
    QFETCH(QString, tail);
    // Late in the evening: the date must not move with the time of day.
    FixedClock clock(QDateTime(gregorian, QTime(23, 59, 59)));
    // printNormal may put text before the date, so only its last eight characters are checked,
    // while solarDateText alone must equal the whole tail.
    const QString text = dabir::platform::printNormal(clock);
    QCOMPARE(text.right(8), tail);
    QCOMPARE(dabir::platform::solarDateText(gregorian), tail);
    // What precedes the tail must not hold a "/" that would shift the month and day pieces.
    const dabir::app::MonthDay md = dabir::app::monthAndDay(text);
    // For a tail of "05/09/21", mid(3, 2) is "09" and mid(6, 2) is "21", the pieces monthAndDay
    // must pull out of the full text.
    QCOMPARE(md.month, tail.mid(3, 2));
    QCOMPARE(md.day, tail.mid(6, 2));
}

void PlatformTest::monthAndDay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    // The last two slash-separated pieces are month and day, each padded to two digits: "1405/9/1"
    // gives "09" and "01". Anything before them, a weekday or a year, is ignored.
    QTest::newRow("two-digit pieces") << "1405/09/21"
                                      << "09"
                                      << "21";
    QTest::newRow("one-digit pieces padded") << "1405/9/1"
                                             << "09"
                                             << "01";
    QTest::newRow("weekday before the date") << "Mon 05/12/07"
                                             << "12"
                                             << "07";
    // With a single slash the first piece is the month and the second the day, so "9/5" gives "09"
    // and "05".
    QTest::newRow("one separator") << "9/5"
                                   << "09"
                                   << "05";
    // With no slash the whole text is the day and the month stays empty, so "7" gives an empty
    // month and day "07".
    QTest::newRow("no separator") << "7"
                                  << ""
                                  << "07";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Padding never invents a zero for an empty piece, so "1405//" leaves both month and day
    // empty.
    QTest::newRow("empty pieces") << "1405//"
                                  << ""
                                  << "";
}

void PlatformTest::monthAndDay() {
    QFETCH(QString, text);
    QFETCH(QString, month);
    QFETCH(QString, day);
    const dabir::app::MonthDay md = dabir::app::monthAndDay(text);
    QCOMPARE(md.month, month);
    QCOMPARE(md.day, day);
}

void PlatformTest::errorGuard_data() {
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("shown");    // empty: the handler ran through, no box
    QTest::addColumn<QString>("details");  // the box's details part
    const QString internal = dabir::errors::internalErrorText();
    // A DataError's first text is what the box shows, and its second goes into the box's details
    // part.
    QTest::newRow("data layer") << std::function<void()>([] {
        throw dabir::DataError(QStringLiteral("جدول خالی است"), QStringLiteral("masolin: row 3 \"x\" gone"));
    }) << QStringLiteral("جدول خالی است")
                                << QStringLiteral("masolin: row 3 \"x\" gone");
    QTest::newRow("data layer without detail")
        << std::function<void()>([] { throw dabir::DataError(QStringLiteral("masolin: خطا \"x\"")); })
        << QStringLiteral("masolin: خطا \"x\"") << QString();
    // A standard exception shows the shared internal error text, and its what() string becomes the
    // details.
    QTest::newRow("standard library") << std::function<void()>([] { throw std::out_of_range("index 7"); })
                                      << internal << QStringLiteral("index 7");
    // A throw of something that is not an exception still ends in a box, with the fixed details
    // text "Unexpected failure".
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; }) << internal
                                   << QStringLiteral("Unexpected failure");
    // When nothing throws, guarded finishes and no box is recorded.
    QTest::newRow("no failure") << std::function<void()>([] {}) << QString() << QString();
}

void PlatformTest::errorGuard() {
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, shown);
    QFETCH(QString, details);
    ScriptedPrompter prompter;
    bool reachedEnd = false;
    // reachedEnd is set only after failure() returns, so it proves that a throw stopped the rest
    // of the callable.
    const bool finished = dabir::ui::guarded(prompter, [&] {
        failure();
        reachedEnd = true;
    });
    // guarded reports true exactly when no box is expected, which is also when the callable ran to
    // its end.
    QCOMPARE(finished, shown.isEmpty());
    QCOMPARE(reachedEnd, shown.isEmpty());
    if (shown.isEmpty()) {
        QVERIFY(prompter.shown().isEmpty());
        return;
    }
    // Each caught failure leads to exactly one error box with an Ok button.
    QCOMPARE(prompter.shown().size(), 1);
    const auto& box = prompter.shown().constFirst();
    QCOMPARE(box.icon, Prompter::Icon::Error);
    QCOMPARE(box.buttons, Prompter::Buttons::Ok);
    QCOMPARE(box.title, QStringLiteral("زاروک"));
    QCOMPARE(box.text, shown);
    QCOMPARE(box.details, details);
}

// The real error box offers the refusal's detail as its details part, behind the Persian text.
void PlatformTest::errorBoxKeepsDetails() {
    dabir::platform::DialogPrompter prompter;
    QString detailed;
    QString text;
    // error blocks in the box's own event loop, so this zero-delay timer fires while the box is
    // up. QTRY_VERIFY waits until it is the active modal widget, and Return closes it so error can
    // return.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        detailed = box->detailedText();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The third argument becomes the box's detailedText, while the first is its main text.
    prompter.error(QStringLiteral("پایگاه داده فقط خواندنی است"), {},
                   QStringLiteral("attempt to write a readonly database"));
    QCOMPARE(text, QStringLiteral("پایگاه داده فقط خواندنی است"));
    QCOMPARE(detailed, QStringLiteral("attempt to write a readonly database"));
}

void PlatformTest::singleInstance() {
    // keyFor takes the program's path and a site folder. Two sites of one program must get
    // different server names so that each can run its own copy.
    const QString here = SingleInstanceGuard::keyFor(QStringLiteral("/opt/dabir/dabirkhane"),
                                                     QDir::tempPath() + QStringLiteral("/site-a"));
    const QString elsewhere = SingleInstanceGuard::keyFor(QStringLiteral("/opt/dabir/dabirkhane"),
                                                          QDir::tempPath() + QStringLiteral("/site-b"));
    QVERIFY(SingleInstanceGuard::serverNameFor(here) != SingleInstanceGuard::serverNameFor(elsewhere));

    SingleInstanceGuard first(here);
    QSignalSpy asked(&first, &SingleInstanceGuard::activationRequested);
    // The first guard on a key wins and listens; the spy counts the handovers it receives.
    QVERIFY(first.tryRunFirst());

    SingleInstanceGuard second(here);
    // A second guard on the same key loses and signals the first one. QTRY_COMPARE polls, because
    // the request reaches the first guard through the event loop.
    QVERIFY(!second.tryRunFirst());
    QVERIFY(!second.isFirst());
    QTRY_COMPARE(asked.count(), 1);

    // A guard for another site also starts first, and the 50 ms wait gives any stray request time
    // to arrive before checking that the first guard saw no second one.
    SingleInstanceGuard other(elsewhere);
    QVERIFY(other.tryRunFirst());
    QTest::qWait(50);
    QCOMPARE(asked.count(), 1);
}

void PlatformTest::staleSocketIsTakenOver() {
    const QString key = SingleInstanceGuard::keyFor(QStringLiteral("/opt/dabir/dabirkhane"),
                                                    QDir::tempPath() + QStringLiteral("/crashed-site"));
    // A crashed copy leaves its socket file behind with nobody listening.
    SingleInstanceGuard guard(key);
    // The server name is a file path inside privateFolder(), so a plain file can be put where the
    // socket goes.
    QVERIFY(guard.serverName().startsWith(SingleInstanceGuard::privateFolder() + u'/'));
    {
        // An empty regular file now takes the socket's place, with nothing listening on it.
        QFile file(guard.serverName());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // tryRunFirst still wins over the leftover file, so a crash never blocks later starts.
    QVERIFY(guard.tryRunFirst());
    QVERIFY(guard.isFirst());
    // Once the leftover is taken over, the guard listens, so a new guard on the same key is
    // second.
    SingleInstanceGuard again(key);
    QVERIFY(!again.tryRunFirst());
}

void PlatformTest::secondStartRaisesTheMinimisedWindow() {
    const QString key = SingleInstanceGuard::keyFor(QStringLiteral("/opt/dabir/dabirkhane"),
                                                    QDir::tempPath() + QStringLiteral("/raise-site"));
    // The only window in the test starts minimised. After the second start hands over to the
    // first, the window must be restored and visible.
    QWidget window;
    window.setObjectName(QStringLiteral("TForm10"));
    window.showMinimized();
    QVERIFY(window.isMinimized());

    SingleInstanceGuard first(key);
    QVERIFY(first.tryRunFirst());
    SingleInstanceGuard second(key);
    QVERIFY(!second.tryRunFirst());
    // Polls, because restoring the window follows the handover through the event loop.
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

namespace {

constexpr uid_t kStranger = 65534;  // "nobody"

// A process of another user listening on a local socket at `path`: the socket is made here, then the child
// becomes the stranger before it listens, which is whom the kernel names to anyone who connects. Needs root.
class StrangersListener {
public:
    // The ready pipe tells the parent the child is listening. The stop_ pipe keeps the child
    // waiting until the destructor closes its write end, so the child's read returns.
    explicit StrangersListener(const QString& path) {
        int ready[2];
        // If a pipe cannot be made, pid_ stays -1 and listening_ false, so listening() reports the
        // failure.
        if (::pipe(ready) != 0 || ::pipe(stop_) != 0)
            return;
        const QByteArray where = QFile::encodeName(path);
        pid_ = ::fork();
        // The child closes the pipe ends it does not use.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop_[1]);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The zero-filled address keeps its last byte as the terminator, because at most
            // size-1 bytes are copied.
            std::strncpy(address.sun_path, where.constData(), sizeof address.sun_path - 1);
            // Any failed step exits without writing to the ready pipe, so the parent's read sees
            // end of file and listening_ stays false.
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::setresuid(kStranger, kStranger, kStranger) != 0 || ::listen(fd, 4) != 0)
                ::_exit(1);
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(1);
            (void)::read(stop_[0], &c, 1);  // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop_[0]);
        char c = 0;
        // A child that died early has closed its write end, so the read returns 0 rather than 1.
        listening_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    // Closing the stop pipe ends the child's blocking read, and waitpid then reaps it so no zombie
    // stays behind.
    ~StrangersListener() {
        ::close(stop_[1]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool listening() const { return listening_; }

private:
    int stop_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool listening_ = false;
};

}  // namespace

// Another local user must not keep the program from starting by listening where it looks for a running
// copy. Each row puts an answering listener where the guard's socket goes, in a folder that is not the
// user's alone or under a process of another user; the start goes on and tells that listener nothing.
void PlatformTest::strangersEndpointDoesNotStopTheStart_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("guarded");  // the start listens itself, so a later start of ours hands over to it
    // In the three folder rows the folder fails the privacy check, so the guard must not listen
    // there, and guarded is false. In the foreign peer row the folder is private, so the guard
    // listens itself even with a stranger already on the path.
    QTest::newRow("folder of another user") << "foreign folder" << false;
    QTest::newRow("folder others may enter") << "open folder" << false;
    QTest::newRow("link to a private folder") << "link" << false;
    QTest::newRow("listener of another user in our folder") << "foreign peer" << true;
}

void PlatformTest::strangersEndpointDoesNotStopTheStart() {
    QFETCH(QString, place);
    QFETCH(bool, guarded);
    // chown to another user and setresuid both need root; the open folder and link rows run under
    // any user.
    if (::geteuid() != 0 &&
        (place == QLatin1String("foreign folder") || place == QLatin1String("foreign peer")))
        QSKIP("only root can act as another user here");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString key = SingleInstanceGuard::keyFor(QStringLiteral("/opt/dabir/dabirkhane"),
                                                    scratch.filePath(QStringLiteral("site")));
    // The real folder starts at mode 0700 and is checked private first, so only the row's later
    // change makes it fail.
    const QString real = scratch.filePath(QStringLiteral("sockets"));
    QVERIFY(QDir().mkdir(real));
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0700) == 0);
    QVERIFY(SingleInstanceGuard::isPrivateFolder(real));
    QString folder = real;
    if (place == QLatin1String("link")) {
        folder = scratch.filePath(QStringLiteral("link"));
        // The link points at the private folder, yet the link path itself must not pass the
        // privacy check.
        QVERIFY(QFile::link(real, folder));
    }
    const QString socket = QDir(folder).filePath(SingleInstanceGuard::serverNameFor(key));

    QLocalServer listener;
    std::unique_ptr<StrangersListener> stranger;
    if (place == QLatin1String("foreign peer")) {
        stranger = std::make_unique<StrangersListener>(socket);
        QVERIFY(stranger->listening());
    } else {
        // Our own server listens on the socket path, so the test can later see whether the guard
        // tried to talk to it.
        QVERIFY(listener.listen(socket));
    }
    // The owner and mode change after listen, so the socket already sits in a folder that has
    // become unsafe.
    if (place == QLatin1String("foreign folder"))
        QVERIFY(::chown(QFile::encodeName(real).constData(), kStranger, kStranger) == 0);
    if (place == QLatin1String("open folder"))
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0777) == 0);
    QVERIFY(!SingleInstanceGuard::isPrivateFolder(folder) || place == QLatin1String("foreign peer"));

    SingleInstanceGuard first(key, folder);
    QSignalSpy asked(&first, &SingleInstanceGuard::activationRequested);
    // Every row lets the start go on; isFirst tells whether the guard also listens.
    QVERIFY(first.tryRunFirst());
    QCOMPARE(first.isFirst(), guarded);
    QTest::qWait(50);
    // After 50 ms, no connection must have reached the listener. This holds trivially in the
    // foreign peer row, where listener never listened.
    QVERIFY(!listener.hasPendingConnections());

    SingleInstanceGuard second(key, folder);
    // Where the first guard listens, the second hands over and the first is asked once. Elsewhere
    // nobody listens, so the second start also goes on.
    QCOMPARE(second.tryRunFirst(), !guarded);
    if (guarded)
        QTRY_COMPARE(asked.count(), 1);
}

void PlatformTest::dialogDefaults_data() {
    // Enums go into int columns and are cast back to Prompter types in the test.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shot");
    using B = Prompter::Button;
    using Bs = Prompter::Buttons;
    // Return and Escape answer as the buttons and default allow. With a default of No, both keep
    // the record, while with no default Return picks Yes. Rows that name a shot save a picture
    // only when DABIR_SCREENSHOT_DIR is set.
    QTest::newRow("delete: Enter keeps")
        << int(Bs::YesNo) << int(B::No) << int(Qt::Key_Return) << int(B::No) << "delete-question.png";
    QTest::newRow("delete: Esc keeps")
        << int(Bs::YesNo) << int(B::No) << int(Qt::Key_Escape) << int(B::No) << "";
    QTest::newRow("plain question: Enter says yes")
        << int(Bs::YesNo) << int(B::None) << int(Qt::Key_Return) << int(B::Yes) << "";
    QTest::newRow("unsaved: Enter saves") << int(Bs::SaveDiscardStay) << int(B::Save) << int(Qt::Key_Return)
                                          << int(B::Save) << "unsaved-question.png";
    QTest::newRow("unsaved: Esc stays")
        << int(Bs::SaveDiscardStay) << int(B::Save) << int(Qt::Key_Escape) << int(B::Stay) << "";
}

// The real boxes answer a reflex key as the box asked: a delete question's Enter and Esc keep, the unsaved
// question's Enter saves and its Esc stays.
void PlatformTest::dialogDefaults() {
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, shot);
    dabir::platform::DialogPrompter prompter;
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    // Same pattern as the error box: the timer fires inside the modal loop, optionally grabs the
    // box, then presses the row's key.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* box = QApplication::activeModalWidget();
        if (!folder.isEmpty() && !shot.isEmpty())
            box->grab().save(QDir(folder).filePath(shot));
        QTest::keyClick(box, Qt::Key(key));
    });
    const Prompter::Button pressed =
        prompter.show({Prompter::Icon::Warning, Prompter::applicationTitle(),
                       QStringLiteral("آيا رکورد فعلي حذف شود ؟\nنامه با شماره اندیکاتور 42 سال 05"),
                       Prompter::Buttons(buttons), Prompter::Button(defaultButton)});
    QCOMPARE(pressed, Prompter::Button(answer));
}

void PlatformTest::inputBoxEcho_data() {
    QTest::addColumn<bool>("secret");
    QTest::addColumn<int>("echo");
    QTest::newRow("plain input shows what is typed") << false << int(QLineEdit::Normal);
    QTest::newRow("a secret shows dots") << true << int(QLineEdit::Password);
}

// The real input box shows a secret (a password, an access code) as dots and still hands back what was typed.
void PlatformTest::inputBoxEcho() {
    QFETCH(bool, secret);
    QFETCH(int, echo);
    dabir::platform::DialogPrompter prompter;
    const QString typed = QStringLiteral("k527x");
    int shownEcho = -1;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* box = QApplication::activeModalWidget();
        // With no line edit, closing the box keeps the modal call from waiting forever. shownEcho
        // then stays -1, so the comparison below fails.
        auto* line = box->findChild<QLineEdit*>();
        if (!line) {
            box->close();
            return;
        }
        // The echo mode is read before typing, and Return then accepts what was typed.
        shownEcho = line->echoMode();
        QTest::keyClicks(line, typed);
        QTest::keyClick(line, Qt::Key_Return);
    });
    const QString title = QStringLiteral("رمز عبور را وارد كنيد");
    const QString prompt = QStringLiteral(": رمز عبور");
    const std::optional<QString> answer =
        secret ? prompter.inputSecret(title, prompt) : prompter.input(title, prompt, QString());
    QCOMPARE(shownEcho, echo);
    // A cancel yields no value, and value_or turns it into a text that can never equal typed.
    QCOMPARE(answer.value_or(QStringLiteral("<cancelled>")), typed);
}

// QTEST_MAIN sets up the application object that the real boxes and the guard's event loop need,
// then runs every slot.
QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
