// The start window against a real site folder and database: which files it reads, the connection string it
// assembles, the work date it writes, the hand-over and the server panel.

#include "support/SilentServer.h"
#include "support/SiteFolder.h"
#include "support/StoredRows.h"

#include "app/Application.h"
#include "app/BackgroundWindow.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/history/HistoryTables.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"

#include <QCalendar>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

using dabir::app::StartWindow;
using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::test::SiteFolder;
using dabir::test::StoredRows;

namespace {

// Builds an instant from parts of the Jalali solar calendar at a fixed 10:30, so rows differ only
// in the date. For example, solarDay(1405, 9, 21) is day 21 of month 9 of year 1405, and the
// work-date rows expect its month and day as "09/21".
QDateTime solarDay(int year, int month, int day) {
    return QDateTime(QCalendar(QCalendar::System::Jalali).dateFromParts(year, month, day), QTime(10, 30));
}

// One run of the program: prompter, clock and every window.
struct Program {
    // The clock returns `now` for the whole run, which makes the work date computed at start
    // predictable. Without an argument every window sees 1405/9/21.
    explicit Program(const QDateTime& now = solarDay(1405, 9, 21)) : clock(now) {}
    // Records every box the windows raise instead of showing it. The tests read the boxes back
    // through shown() and boxTexts().
    ScriptedPrompter prompter;
    dabir::platform::FixedClock clock;
    // Members are built in declaration order, and context keeps references to prompter and clock,
    // then forms takes context. Moving these declarations above the members they use would hand
    // over objects not yet constructed.
    dabir::ui::AppContext context{prompter, clock};
    dabir::app::ShellForms forms{context};

    // Every window is reached through forms, so the start window and the main, background and
    // login windows all belong to one run.
    StartWindow* start() const { return forms.startWindow(); }

    // Shows the start window and waits for its show sequence to end.
    bool runStart() {
        // Showing the window starts its show sequence; the rest runs from the event loop, which
        // qWaitFor keeps turning.
        start()->show();
        // Polls for up to 10000 ms until the state leaves Starting and returns false on timeout,
        // so a callers' QVERIFY fails rather than hangs.
        return QTest::qWaitFor([this] { return start()->state() != StartWindow::State::Starting; }, 10000);
    }
};

// FileError: the file named by `detail` is missing; TooLong: it holds 100 MB (the rest of the site as usual).
enum class Outcome { Opens, Unrecognised, FileError, TooLong };

// Saves only when DABIR_SCREENSHOT_DIR is set and not empty; otherwise the shots are skipped and
// the test still runs its checks. The result of save() is not checked.
void saveShot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name));
}

}  // namespace

// Lets Outcome be a test-data column added with addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(Outcome)

class StartWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test function, so each Program below starts inside an already
    // configured application.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void startupConfiguration_data();
    void startupConfiguration();
    void workDate_data();
    void workDate();
    // Each row supplies the engine column that the test fetches.
    void emptySettingsTableGainsItsRow_data() { dabir::test::addEngineRows(); }
    void emptySettingsTableGainsItsRow();
    void laterStartsOfTheDayWriteNothing_data() { dabir::test::addEngineRows(); }
    void laterStartsOfTheDayWriteNothing();
    void failedWorkDateStillHandsOver_data();
    void failedWorkDateStillHandsOver();
    void handOverAfterTheTimer_data() { dabir::test::addEngineRows(); }
    void handOverAfterTheTimer();
    void unreachableDatabaseShowsServerPanel_data() { dabir::test::addEngineRows(); }
    void unreachableDatabaseShowsServerPanel();
    void silentServerShowsServerPanel_data();
    void silentServerShowsServerPanel();
    void screenshots();
};

void StartWindowTest::startupConfiguration_data() {
    QTest::addColumn<QString>("engine");
    // When false, id.txt is never written, which is the case of the "no id.txt" row.
    QTest::addColumn<bool>("hasMarker");
    // Raw bytes written to id.txt; the rows show that only an exact marker is recognised.
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QString>("serverFile");  // gets the real server name; the other file a wrong one
    // Bytes appended after the real server name in serverFile, such as a trailing LF or CRLF.
    QTest::addColumn<QByteArray>("serverSuffix");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("detail");  // picture-list file handed over, or the file that is missing

    // The two places a server name is read from. Going by the rows, marker "darai" reads the root
    // file and hands over image.txt, while "develop" reads the one under data/ and hands over
    // data/image.txt.txt.
    const QString office = QStringLiteral("Server Name.txt");
    const QString development = QStringLiteral("data/Server Name.txt");
    for (const QString& engine : dabir::test::engines()) {
        // Names each row "engine/name" and streams the engine as the first column. It returns the
        // QTestData so the remaining columns can follow on.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("office") << true << QByteArray("darai") << office << QByteArray() << Outcome::Opens
                      << QStringLiteral("image.txt");
        row("development") << true << QByteArray("develop") << development << QByteArray() << Outcome::Opens
                           << QStringLiteral("data/image.txt.txt");
        // A line break after the server name is still accepted. The test expects it kept at the
        // end of the assembled connection string, since the suffix is part of the compared server
        // text.
        row("server name ending in LF") << true << QByteArray("darai") << office << QByteArray("\n")
                                        << Outcome::Opens << QStringLiteral("image.txt");
        row("server name ending in CRLF") << true << QByteArray("darai") << office << QByteArray("\r\n")
                                          << Outcome::Opens << QStringLiteral("image.txt");
        // These two rows carry the marker under a byte-order mark in the encoding named by each
        // row, and both must open.
        row("marker with UTF-8 BOM") << true << QByteArray::fromHex("efbbbf6461726169") << office
                                     << QByteArray() << Outcome::Opens << QStringLiteral("image.txt");
        row("marker in UTF-16LE") << true << QByteArray::fromHex("fffe64006100720061006900") << office
                                  << QByteArray() << Outcome::Opens << QStringLiteral("image.txt");
        // Unlike the server name, the marker is matched exactly. A trailing line break, another
        // letter case, a leading blank or no bytes at all leave the site unrecognised.
        row("marker ending in LF") << true << QByteArray("darai\n") << office << QByteArray()
                                   << Outcome::Unrecognised << QString();
        row("marker in other case") << true << QByteArray("Darai") << office << QByteArray()
                                    << Outcome::Unrecognised << QString();
        row("marker after a blank") << true << QByteArray(" darai") << office << QByteArray()
                                    << Outcome::Unrecognised << QString();
        row("development marker ending in CRLF") << true << QByteArray("develop\r\n") << development
                                                 << QByteArray() << Outcome::Unrecognised << QString();
        row("empty marker") << true << QByteArray() << office << QByteArray() << Outcome::Unrecognised
                            << QString();
        // With no marker file the error names id.txt itself, and the test's remove() is a no-op
        // there.
        row("no id.txt") << false << QByteArray() << office << QByteArray() << Outcome::FileError
                         << QStringLiteral("id.txt");
        // The name goes to the development file while the office file is removed, so the marker
        // points at a file that does not exist.
        row("office without its server file")
            << true << QByteArray("darai") << development << QByteArray() << Outcome::FileError << office;
        row("development without its server file")
            << true << QByteArray("develop") << office << QByteArray() << Outcome::FileError << development;
        // In each of these three rows the file named by detail is grown to 100 MB after its normal
        // content has been written.
        row("server file of 100 MB") << true << QByteArray("darai") << office << QByteArray()
                                     << Outcome::TooLong << office;
        row("marker file of 100 MB") << true << QByteArray("darai") << office << QByteArray()
                                     << Outcome::TooLong << QStringLiteral("id.txt");
        row("settings file of 100 MB") << true << QByteArray("darai") << office << QByteArray()
                                       << Outcome::TooLong << QStringLiteral("data/site.ini");
    }
}

void StartWindowTest::startupConfiguration() {
    QFETCH(QString, engine);
    QFETCH(bool, hasMarker);
    QFETCH(QByteArray, marker);
    QFETCH(QString, serverFile);
    QFETCH(QByteArray, serverSuffix);
    QFETCH(Outcome, outcome);
    QFETCH(QString, detail);

    // Each row gets its own site folder, so files written by one row cannot reach another.
    SiteFolder site(engine);
    if (hasMarker)
        site.write(QStringLiteral("id.txt"), marker);
    // The location not chosen for the real name gets a wrong one. A window that read the wrong
    // file would build a connection string that fails the Opens checks.
    const QString otherFile = serverFile.startsWith(QLatin1String("data/"))
                                  ? QStringLiteral("Server Name.txt")
                                  : QStringLiteral("data/Server Name.txt");
    site.write(serverFile, site.serverName().toUtf8() + serverSuffix);
    site.write(otherFile, "no-such-server");
    // Removal comes after both server-name files are written, so the file named by detail is
    // missing even when it is one of those two.
    if (outcome == Outcome::FileError) {
        QFile::remove(site.filePath(detail));
        QVERIFY(!QFile::exists(site.filePath(detail)));
    }
    const QString title = QStringLiteral("دبيرخانه ذيحسابي") + QStringLiteral(" 1");
    // The Opens rows expect this title on the main window's label, and every failure row expects
    // the label empty.
    site.writeSettings(title);
    site.seedSettingsRow(QStringLiteral("93"));
    // This must follow writeSettings and the other writes; otherwise a later write would replace
    // the grown file. 100 * 1024 * 1024 is 104857600 bytes, and ReadWrite creates the file if
    // needed.
    if (outcome == Outcome::TooLong) {
        QFile file(site.filePath(detail));  // a sparse file: long to read, quick to make
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(100 * 1024 * 1024));
    }

    Program program;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.runStart());
    // Even the 100 MB rows must finish the start within 5000 ms; the elapsed milliseconds are
    // printed on failure.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    StartWindow* start = program.start();
    // Both values are read before the branch so that success and failure compare the same sources.
    const auto* titleLabel = program.forms.mainWindow()->titleLabel();
    const QString pictureList = program.forms.backgroundWindow()->pictureListFile();

    // On success, no box appears and the start window holds the open settings table. Its
    // connection string also keeps the provider of the site's database, compared only up to the
    // first semicolon.
    if (outcome == Outcome::Opens) {
        QCOMPARE(program.prompter.boxTexts(), QStringList());
        QCOMPARE(start->state(), StartWindow::State::HandingOver);
        QVERIFY(start->settingsTable()->isOpen());
        const QString server = site.serverName() + QString::fromUtf8(serverSuffix);
        QVERIFY2(start->connectionString().endsWith(QStringLiteral(";Data Source=") + server),
                 qPrintable(start->connectionString()));
        const auto expected = dabir::ConnectionSettings::parse(site.db().connectionString());
        QVERIFY(start->connectionString().startsWith(QStringLiteral("Provider=") + expected.provider +
                                                     QLatin1Char(';')));
        QCOMPARE(titleLabel->text(), title);
        QCOMPARE(pictureList, detail);
        QVERIFY(!start->serverPanelShown());
        return;
    }

    // Every failure: one error box under the application's title, nothing handed to the other windows, the
    // server panel and no login.
    QCOMPARE(program.prompter.shown().size(), 1);
    // The lines below check the single box's icon, its title, and for two outcomes the start of
    // its text.
    const auto& box = program.prompter.shown().constFirst();
    QCOMPARE(box.icon, Prompter::Icon::Error);
    QCOMPARE(box.title, QStringLiteral("زاروک"));
    // The message must begin with the cleaned native path in quotes and go on past it. For
    // example, a path with "/./" or doubled separators is cleaned before the separators are turned
    // native.
    if (outcome == Outcome::FileError) {
        const QString path = QDir::toNativeSeparators(QDir::cleanPath(site.filePath(detail)));
        const QString head = QStringLiteral("Cannot open file \"%1\". ").arg(path);
        QVERIFY2(box.text.startsWith(head) && box.text.size() > head.size(), qPrintable(box.text));
    }
    // The box names the file and a size unit instead of the content; even for a 100 MB file its
    // text must stay under 300 characters.
    if (outcome == Outcome::TooLong) {
        const QString path = QDir::toNativeSeparators(QDir::cleanPath(site.filePath(detail)));
        QVERIFY2(box.text.contains(path) && box.text.contains(QStringLiteral("کیلوبایت")),
                 qPrintable(box.text));
        QVERIFY(box.text.size() < 300);
    }
    QCOMPARE(start->connectionString(), QString());
    QCOMPARE(start->state(), StartWindow::State::Unreachable);
    QVERIFY(!start->settingsTable()->isOpen());
    QCOMPARE(titleLabel->text(), QString());
    QCOMPARE(pictureList, QString());
    // Waits up to QTRY's default of 5 s for the panel. The 250 ms wait that follows lets a late
    // hand-over show up before the test checks that the start stays visible and the login does not
    // appear.
    QTRY_VERIFY(start->serverPanelShown());
    QTest::qWait(250);
    QVERIFY(start->isVisible());
    QVERIFY(!program.forms.loginWindow()->isVisible());
    // Matches the value kept in the row when no update lands, as in the "first post refused" row,
    // so a failed start writes no work date.
    QCOMPARE(site.storedDates(), QStringList{QStringLiteral("00/00/00")});
}

// The year column is a QVariant so rows can carry text, an empty text or NULL. The expected date
// is that year, a slash, then the clock's two-digit month and day.
void StartWindowTest::workDate_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QVariant>("sal");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        // For example, "93" with 1405/12/1 gives "93/12/01": the year comes from the stored row,
        // not from the clock.
        row("month 12 day 1") << QVariant(QStringLiteral("93")) << solarDay(1405, 12, 1)
                              << QStringLiteral("93/12/01");
        row("month 1 day 15") << QVariant(QStringLiteral("93")) << solarDay(1405, 1, 15)
                              << QStringLiteral("93/01/15");
        row("month 5 day 9") << QVariant(QStringLiteral("93")) << solarDay(1405, 5, 9)
                             << QStringLiteral("93/05/09");
        // Month 12 of 1403 has a 30th day in the Jalali calendar, so day 30 must be accepted and
        // written as "30".
        row("last day of a leap year")
            << QVariant(QStringLiteral("03")) << solarDay(1403, 12, 30) << QStringLiteral("03/12/30");
        // With an empty or NULL year nothing precedes the first slash, so 1405/5/9 gives "/05/09".
        row("empty year") << QVariant(QString()) << solarDay(1405, 5, 9) << QStringLiteral("/05/09");
        row("NULL year") << QVariant() << solarDay(1405, 5, 9) << QStringLiteral("/05/09");
        row("year kept as stored") << QVariant(QStringLiteral("1405")) << solarDay(1405, 9, 21)
                                   << QStringLiteral("1405/09/21");
    }
}

// Checks both the date the start window keeps and the one stored in the database, which must
// agree, with no box raised.
void StartWindowTest::workDate() {
    QFETCH(QString, engine);
    QFETCH(QVariant, sal);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);

    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(sal);

    Program program(now);
    QVERIFY(program.runStart());
    QCOMPARE(program.prompter.boxTexts(), QStringList());
    QCOMPARE(program.start()->workDate(), expected);
    QCOMPARE(site.storedDates(), QStringList{expected});
}

// No row is seeded, so the start itself must add one. Its year and total stay NULL and the work
// date begins with the slash, as for the "NULL year" row.
void StartWindowTest::emptySettingsTableGainsItsRow() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.makeOffice();

    Program program(solarDay(1405, 9, 21));
    QVERIFY(program.runStart());
    QCOMPARE(program.prompter.boxTexts(), QStringList());
    QCOMPARE(site.storedDates(), QStringList{QStringLiteral("/09/21")});
    QCOMPARE(program.start()->workDate(), QStringLiteral("/09/21"));

    const QList<QVariantList> settings = StoredRows(site.db().connect(), QStringLiteral("masolin"))
                                             .rows({QStringLiteral("sal"), QStringLiteral("total")});
    QVERIFY(!settings.isEmpty());
    QVERIFY(settings.first()[0].isNull());
    QVERIFY(settings.first()[1].isNull());
}

// The first start of a day writes the work date; the later ones find it there and leave the row (and its
// history) alone; the next day's start writes again.
void StartWindowTest::laterStartsOfTheDayWriteNothing() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("05"));
    {
        // The history tables are created on a connection that ends with this block, before any
        // start runs.
        auto c = site.db().connect();
        for (const QString& statement : dabir::history::createStatements(site.db().backend()))
            c->execute(statement);
    }
    // Counts the history rows kept for the settings table, or -1 if the count query returns no
    // row.
    auto settingsChanges = [&site] {
        auto c = site.db().connect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*) FROM tarikhche WHERE jadval = 'masolin'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Four starts. The first one on day 21 brings the count from 0 to 2, the next two on the same
    // day add nothing, and day 22 adds 2 more. The seeded row came before the history tables, so
    // it adds no history rows.
    for (const auto& [day, changes] :
         {std::pair{21, 2}, std::pair{21, 2}, std::pair{21, 2}, std::pair{22, 4}}) {
        Program program(solarDay(1405, 9, day));
        QVERIFY(program.runStart());
        // arg(day) gives "21" and "22" directly, because every day used here has two digits.
        QCOMPARE(program.start()->workDate(), QStringLiteral("05/09/%1").arg(day));
        QCOMPARE(settingsChanges(), changes);
    }
    // Only one row remains, holding the last day written.
    QCOMPARE(site.storedDates(), QStringList{QStringLiteral("05/09/22")});
}

void StartWindowTest::failedWorkDateStillHandsOver_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sal");
    QTest::addColumn<bool>(
        "rowTaken");  // every update of the row finds it gone, as when another start got first
    QTest::addColumn<QString>("kept");  // the date stored and the work date the windows read
    for (const QString& engine : dabir::test::engines()) {
        // A working year as wide as the column: year + "/09/21" no longer fits, so the second post fails and
        // the date keeps today's raw text.
        QTest::newRow(qPrintable(engine + QStringLiteral(" second post too wide")))
            << engine << QString(50, QLatin1Char('9')) << false << QStringLiteral("1405/09/21");
        // The trigger below makes every update of the row change nothing, so the date seeded with
        // the row, "00/00/00", stays.
        QTest::newRow(qPrintable(engine + QStringLiteral(" first post refused")))
            << engine << QStringLiteral("05") << true << QStringLiteral("00/00/00");
    }
}

void StartWindowTest::failedWorkDateStillHandsOver() {
    QFETCH(QString, engine);
    QFETCH(QString, sal);
    QFETCH(bool, rowTaken);
    QFETCH(QString, kept);
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(sal);
    if (rowTaken) {
        auto c = site.db().connect();
        // In PostgreSQL a row-level BEFORE UPDATE trigger that returns NULL skips that row's
        // update without an error.
        if (engine == QLatin1String("pgsql")) {
            c->execute(
                QStringLiteral("CREATE FUNCTION row_taken() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "RETURN NULL; END $$"));
            c->execute(
                QStringLiteral("CREATE TRIGGER row_taken BEFORE UPDATE ON masolin FOR EACH ROW EXECUTE "
                               "FUNCTION row_taken()"));
        } else {
            // Other engines take SQLite's trigger syntax, where RAISE(IGNORE) abandons the update
            // of the current row.
            c->execute(QStringLiteral(
                "CREATE TRIGGER row_taken BEFORE UPDATE ON masolin BEGIN SELECT RAISE(IGNORE); END"));
        }
    }

    Program program(solarDay(1405, 9, 21));
    QVERIFY(program.runStart());
    // One error box is shown, yet the start still hands over: the login window appears and the
    // start window hides.
    QCOMPARE(program.prompter.shown().size(), 1);
    QCOMPARE(program.prompter.shown().constFirst().title, QStringLiteral("زاروک"));
    QCOMPARE(site.storedDates(), QStringList{kept});
    // The window's row holds what was posted, not the value the database refused.
    QCOMPARE(program.start()->workDate(), kept);
    QTRY_VERIFY(program.forms.loginWindow()->isVisible());
    QVERIFY(!program.start()->isVisible());
}

// The timers are found by object name, so renaming either one breaks this test. Timer5 runs from
// construction; Timer1 only starts once the show sequence is done.
void StartWindowTest::handOverAfterTheTimer() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.makeOffice();
    site.seedSettingsRow(QStringLiteral("93"));

    Program program;
    StartWindow* start = program.start();
    auto* handOver = start->findChild<QTimer*>(QStringLiteral("Timer1"));
    auto* watch = start->findChild<QTimer*>(QStringLiteral("Timer5"));
    QVERIFY(handOver && watch);
    QVERIFY(watch->isActive());
    QVERIFY(!handOver->isActive());

    QVERIFY(program.runStart());
    // Timer1 is already running when this measure starts, so the lower bound of 80 ms sits below
    // its 100 ms interval.
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    QVERIFY(handOver->isActive());
    QCOMPARE(handOver->interval(), 100);
    QVERIFY(start->isVisible());
    QCOMPARE(start->size(), QSize(451, 240));
    QVERIFY(!program.forms.loginWindow()->isVisible());

    // After hand-over both timers stop and the state is Hidden, but the table, work date and
    // connection string stay readable on the hidden window.
    QTRY_VERIFY(program.forms.loginWindow()->isVisible());
    QVERIFY(sinceOpen.elapsed() >= 80);
    QVERIFY(!start->isVisible());
    QCOMPARE(start->state(), StartWindow::State::Hidden);
    QVERIFY(!handOver->isActive());
    QVERIFY(!watch->isActive());
    // What the other windows read stays with the hidden start window.
    QVERIFY(start->settingsTable()->isOpen());
    QCOMPARE(start->workDate(), QStringLiteral("93/09/21"));
    QVERIFY(!start->connectionString().isEmpty());
}

void StartWindowTest::unreachableDatabaseShowsServerPanel() {
    QFETCH(QString, engine);
    SiteFolder site(engine);
    site.write(QStringLiteral("id.txt"), "darai");
    site.writeSettings();
    // SQLite gets a file in a folder that does not exist; other engines get port 1 on the loopback
    // address, which nothing listens on.
    const QByteArray server = engine == QLatin1String("sqlite")
                                  ? site.filePath(QStringLiteral("gone/x.db")).toUtf8()
                                  : QByteArray("127.0.0.1:1");
    site.write(QStringLiteral("Server Name.txt"), server);

    Program program;
    QVERIFY(program.runStart());
    StartWindow* start = program.start();
    QCOMPARE(program.prompter.shown().size(), 1);
    QCOMPARE(program.prompter.shown().constFirst().title, QStringLiteral("زاروک"));
    // The clerk reads that the file or the server cannot be reached; the engine's words are the details.
    const auto& box = program.prompter.shown().constFirst();
    // For SQLite the box text must contain the expected phrase and its details the engine's own
    // words. Other engines must show the shared CannotConnect text, and every engine needs
    // non-empty details.
    if (engine == QLatin1String("sqlite"))
        QVERIFY2(box.text.contains(QStringLiteral("پیدا نشد")) &&
                     box.details.contains(QStringLiteral("does not exist")),
                 qPrintable(box.text + u'\n' + box.details));
    else
        QCOMPARE(box.text, dabir::errors::engineFailureText(dabir::errors::EngineFailure::CannotConnect));
    QVERIFY(!box.details.isEmpty());
    QCOMPARE(start->state(), StartWindow::State::Unreachable);
    QTRY_VERIFY(start->serverPanelShown());
    QTest::qWait(250);
    QVERIFY(start->isVisible());
    QVERIFY(!program.forms.loginWindow()->isVisible());
    // The recognised site still handed its title and picture list over before the table failed.
    QCOMPARE(program.forms.backgroundWindow()->pictureListFile(), QStringLiteral("image.txt"));
}

// Providers for the two network engines; the site folder itself still uses the sqlite engine.
void StartWindowTest::silentServerShowsServerPanel_data() {
    QTest::addColumn<QString>("provider");
    QTest::newRow("postgresql") << QString::fromLatin1(dabir::kPostgreSqlProvider);
    QTest::newRow("sql server") << QString::fromLatin1(dabir::kSqlServerProvider);
}

// A server that takes the connection and never answers: after the site's connect timeout the start shows
// the usual error box and the server panel, instead of a window that never paints.
void StartWindowTest::silentServerShowsServerPanel() {
    QFETCH(QString, provider);
    dabir::test::SilentServer server;
    QVERIFY(server.listening());
    SiteFolder site(QStringLiteral("sqlite"));
    site.write(QStringLiteral("id.txt"), "darai");
    // The settings file sets the provider, the login, the catalog and a connect timeout of 2
    // seconds, which the start must honour.
    site.write(QStringLiteral("data/site.ini"),
               QStringLiteral("[office]\nprovider=%1\nuser=u\npassword=p\ncatalog=c\nconnect_timeout=2\n")
                   .arg(provider)
                   .toUtf8());
    // SQL Server addresses put the port after a comma, and PostgreSQL after a colon.
    const QChar separator =
        provider == QLatin1String(dabir::kSqlServerProvider) ? QLatin1Char(',') : QLatin1Char(':');
    site.write(QStringLiteral("Server Name.txt"),
               (QStringLiteral("127.0.0.1") + separator + QString::number(server.port())).toUtf8());

    Program program;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.runStart());
    // 6000 ms leaves room for the 2 second timeout plus the rest of the show sequence.
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    StartWindow* start = program.start();
    QCOMPARE(program.prompter.shown().size(), 1);
    QCOMPARE(start->state(), StartWindow::State::Unreachable);
    QTRY_VERIFY(start->serverPanelShown());
}

// The first block is a recognised site that goes on to the login. The second has a marker with a
// trailing line break, so the site stays unrecognised and the server panel opens. Images are
// written only when DABIR_SCREENSHOT_DIR is set.
void StartWindowTest::screenshots() {
    {
        SiteFolder site(QStringLiteral("sqlite"));
        site.makeOffice();
        Program program;
        QVERIFY(program.runStart());
        QVERIFY(!program.start()->serverPanelShown());
        saveShot(program.start(), QStringLiteral("start-normal.png"));
        QTRY_VERIFY(program.forms.loginWindow()->isVisible());
        saveShot(program.forms.loginWindow(), QStringLiteral("login.png"));
    }
    {
        SiteFolder site(QStringLiteral("sqlite"));
        site.write(QStringLiteral("id.txt"), "darai\n");
        Program program;
        QVERIFY(program.runStart());
        QTRY_VERIFY(program.start()->serverPanelShown());
        saveShot(program.start(), QStringLiteral("start-server-panel.png"));
    }
}

// Creates a QApplication, since these tests show widgets.
QTEST_MAIN(StartWindowTest)
#include "tst_startwindow.moc"
