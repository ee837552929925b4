// Times the windows a clerk works in over a register of many letters, each beside the plain queries that
// fetch what the window shows, on SQLite and (when DABIR_TEST_PGHOST names a server) PostgreSQL: the whole
// program is started in-process on a prepared site, as the window tests start it, and driven headless.
// Every figure is the median of a few runs and is printed on a line of its own:
//   "<engine> <what>: <value> ms (floor: <value> ms, ratio: <r>)"
// and beside it what the action cost the program in round trips to the server (all connections counted,
// sessions opened included; none on SQLite, which runs in this process) and in statements:
//   "<engine> <what>: <n> round trips (<m> statements)"
// On PostgreSQL the same actions run once more with the program reaching the server through a relay that
// holds every chunk of bytes a while each way, as a wide-area link would:
//   "<engine> <what>, link <d> ms each way: <value> ms (local socket: <value> ms); <n> round trips (on the
//    wire: <t>)"
//
//   bench_windows [letters] [--link-delay MS]      defaults: 1000000 letters, 10 ms each way (0: no link)
//
// The program runs itself as a child for two figures: "--bare-start <connection string>" is the floor of the
// program's start (an application object, one database open and one query, then the "ready" line), and
// "--open-incoming <letters>" opens the incoming window in a fresh process and prints its peak memory.
#include "BenchFill.h"
#include "data/pages/PageTexts.h"
#include "data/schema/Schema.h"
#include "support/DelayedLink.h"
#include "support/RunningProgram.h"

#include "app/Application.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/Dataset.h"
#include "data/history/HistoryActor.h"
#include "data/history/HistoryTables.h"
#include "data/security/PasswordHash.h"
#include "letters/LetterFormPanels.h"
#include "letters/LetterKind.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchWindow.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reference/ListEditor.h"
#include "reference/ReferencePicker.h"
#include "ui/AppContext.h"
#include "ui/bound/DatasetGrid.h"
#include "windows/WindowCatalog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendar>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace dabir;
using dabir::letters::LetterField;
using dabir::letters::LetterFormPanels;
using dabir::letters::LetterWindow;
using dabir::letters::RecordSearchWindow;
using dabir::reference::ListEditor;
using dabir::reference::ReferencePicker;
using dabir::test::RunningProgram;
namespace texts = dabir::letters::texts;

namespace {

constexpr int kListEntries = 5000;  // in each reference list the pickers show
constexpr int kRefunds = 200000;
constexpr int kMessages = 20000;
constexpr int kRuns = 5;        // runs a figure is the median of
constexpr int kHeavyRuns = 3;   // for the steps that read the whole register
constexpr int kFirstRows = 30;  // rows a grid shows at first
constexpr qint64 kStepTimeoutMs = 30 * 60 * 1000;

// --- failures ----------------------------------------------------------------------------------------------

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& why) : std::runtime_error(why.toStdString()) {}
};

void require(bool ok, const QString& why) {
    if (!ok)
        throw Failure(why);
}

// --- timing ------------------------------------------------------------------------------------------------

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median time of `runs` runs of `work`; `between` runs untimed after each.
double medianMs(int runs, const std::function<void()>& work, const std::function<void()>& between = {}) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        times << timeMs(work);
        if (between)
            between();
    }
    return median(times);
}

// Runs the event loop, without sleeping between passes, until `done` holds.
void processUntil(const std::function<bool()>& done, const QString& what, qint64 timeoutMs = kStepTimeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        require(!deadline.hasExpired(), QStringLiteral("timed out waiting for %1").arg(what));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void report(const QString& engine, const QString& what, double ms, double floorMs) {
    std::printf("%s %s: %.1f ms (floor: %.1f ms, ratio: %.1f)\n", qPrintable(engine), qPrintable(what), ms,
                floorMs, floorMs > 0 ? ms / floorMs : 0.0);
    std::fflush(stdout);
}

// What one run of an action cost: the data layer's counts over all connections of this process, and the
// turns the delayed link saw on the wire (a child process's counts come from its own report).
struct Cost {
    qint64 roundTrips = 0;
    qint64 statements = 0;
    qint64 turns = 0;
};

// The peak resident memory of this process so far, in KiB.
qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    require(status.open(QIODevice::ReadOnly), QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    throw Failure(QStringLiteral("no VmHWM in /proc/self/status"));
}

// --- plain queries, the floors -----------------------------------------------------------------------------

// Runs one query and reads every value of every row; the number of rows.
int fetchAll(const Connection& c, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = c.exec(sql, binds);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i) (void)q.value(i);
        ++rows;
    }
    return rows;
}

QVariant scalar(const Connection& c, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = c.exec(sql, binds);
    require(q.next(), QStringLiteral("no row from: %1").arg(sql));
    return q.value(0);
}

QString columnList(const Connection& c, const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names) quoted << c.q(name);
    return quoted.join(QStringLiteral(", "));
}

// What the letter window binds, and what the record search's grid lists.
const QStringList kLetterColumns{
    QStringLiteral("ID"),          QStringLiteral("noe_name"),      QStringLiteral("shomare_andikator"),
    QStringLiteral("date_sabt"),   QStringLiteral("time_sabt"),     QStringLiteral("shomare_name"),
    QStringLiteral("tarikh_name"), QStringLiteral("sal"),           QStringLiteral("atf_sadere"),
    QStringLiteral("peyvast"),     QStringLiteral("cod_vahed"),     QStringLiteral("onvan_vahed"),
    QStringLiteral("cod_girande"), QStringLiteral("onvan_girande"), QStringLiteral("mozoe"),
    QStringLiteral("mablagh"),     QStringLiteral("shohrat_nam"),   QStringLiteral("gharardad"),
    QStringLiteral("cod_goroh"),   QStringLiteral("onvan_goroh"),   QStringLiteral("user_sabt"),
};
const QStringList kSearchColumns{
    QStringLiteral("ID"),          QStringLiteral("shomare_andikator"),
    QStringLiteral("date_sabt"),   QStringLiteral("shomare_name"),
    QStringLiteral("tarikh_name"), QStringLiteral("shohrat_nam"),
    QStringLiteral("mozoe"),       QStringLiteral("mablagh"),
    QStringLiteral("onvan_vahed"), QStringLiteral("onvan_girande"),
    QStringLiteral("noe_name"),    QStringLiteral("user_sabt"),
    QStringLiteral("time_sabt"),   QStringLiteral("sal"),
};

// --- the windows -------------------------------------------------------------------------------------------

QString positionText(qint64 at, qint64 of) {
    return texts::kPosition + QString::number(at) + QLatin1Char(' ') + texts::kPositionOf +
           QString::number(of);
}

// Reads what a grid paints first: the display text of its first rows.
int readFirstRows(const QAbstractItemModel& model) {
    const int rows = std::min(model.rowCount(), kFirstRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    return rows;
}

// A step must not end in a box: a database error shown, a warning about what was typed.
void requireNoBox(const platform::ScriptedPrompter& prompter, const QString& step) {
    require(prompter.boxTexts().isEmpty(),
            QStringLiteral("%1: the program showed \"%2\"")
                .arg(step, prompter.boxTexts().join(QStringLiteral("\", \""))));
}

QDateTime workMoment() {
    return QDateTime(QCalendar(QCalendar::System::Jalali).dateFromParts(1405, 9, 21), QTime(10, 30));
}

// --- one engine --------------------------------------------------------------------------------------------

class WindowBenchmark {
public:
    WindowBenchmark(const QString& engine, int letters, int linkDelayMs)
        : label_(engine == QLatin1String("pgsql") ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite")),
          letters_(letters),
          linkDelayMs_(engine == QLatin1String("pgsql") ? linkDelayMs : 0),
          program_(engine, workMoment()) {}

    void run() {
        prepare();
        runActions();
        peakMemory();
        newLetterAndSaveWithHistory(localMs_.value(kNewLetterAndSave));
        if (linkDelayMs_ > 0)
            runOverTheLink();
    }

private:
    static inline const QString kOpenIncoming =
        QStringLiteral("open the incoming window, last letter current");
    static inline const QString kNewLetterAndSave = QStringLiteral("new letter and save");
    static inline const QString kSearchKey = QStringLiteral("record search, one key in the name box");
    static inline const QString kRarePageWord =
        QStringLiteral("record search, a word of one scanned page typed in the page words box");
    static inline const QString kCommonPageWord =
        QStringLiteral("record search, a word of every scanned page typed in the page words box");
    static inline const QString kPoll = QStringLiteral("one message poll");
    static inline const QString kStart = QStringLiteral("program start until the login window");
    static inline const QString kLogin = QStringLiteral("login until the main window");
    static inline const QString kCertificate = QStringLiteral("print a certificate letter");

    // The actions a clerk times, in both passes.
    void runActions() {
        openIncoming();
        newLetterAndSave();
        searchKeystroke();
        pageWordsKeystroke(kRarePageWord, pageWord(pages_ / 2));
        pageWordsKeystroke(kCommonPageWord, QStringLiteral("مالیاتی"));
        picker(QStringLiteral("TForm26"), QStringLiteral("list_vahed"), QStringLiteral("units"),
               bench::kUnits[3].left(1));
        picker(QStringLiteral("TForm13"), QStringLiteral("vahed_girande"), QStringLiteral("companies"),
               bench::kNames[1].mid(5, 1));
        messagePoll();
        listEditor(QStringLiteral("Tform1"), QStringLiteral("subject groups"));
        listEditor(QStringLiteral("Tform2"), QStringLiteral("units"));
        listEditor(QStringLiteral("Tform3"), QStringLiteral("companies"));
        certificateLetter();
        startUp();
        login();
    }

    // The program started again with its server behind the delayed link, and every action again.
    void runOverTheLink() {
        link_ = std::make_unique<test::DelayedLink>(test::DelayedLink::testServerSocket(), linkDelayMs_);
        program_.site.write(QStringLiteral("Server Name.txt"), link_->dataSource().toUtf8());
        overLink_ = true;
        require(program_.start(user_),
                QStringLiteral("the program did not reach its login window over the link"));
        requireNoBox(program_.prompter, QStringLiteral("start over the link"));
        runActions();
    }

    // A time that has no floor to stand beside.
    void reportTime(const QString& what, double ms) const {
        std::printf("%s %s: %.1f ms\n", qPrintable(label_), qPrintable(what), ms);
        std::fflush(stdout);
    }

    Cost costNow() const {
        return {Connection::roundTripsByAll(), Connection::statementsSentByAll(), link_ ? link_->turns() : 0};
    }

    // What was sent since `before` was taken.
    Cost costSince(const Cost& before) const {
        const Cost now = costNow();
        return {now.roundTrips - before.roundTrips, now.statements - before.statements,
                now.turns - before.turns};
    }

    // The median time of `runs` runs of `work`, as medianMs; what the last run cost is kept in cost_.
    double measure(int runs, const std::function<void()>& work, const std::function<void()>& between = {}) {
        return medianMs(
            runs,
            [&] {
                const Cost before = costNow();
                work();
                cost_ = costSince(before);
            },
            between);
    }

    // Prints what the action cost. Over the link also its time beside the local one, and true: the floors
    // are measured on the local socket only.
    bool costed(const QString& what, double ms) {
        if (overLink_) {
            const double localMs = localMs_.value(what);
            std::printf(
                "%s %s, link %d ms each way: %.1f ms (local socket: %.1f ms, ratio: %.1f); %lld round "
                "trips (on the wire: %lld)\n",
                qPrintable(label_), qPrintable(what), linkDelayMs_, ms, localMs,
                localMs > 0 ? ms / localMs : 0.0, cost_.roundTrips, cost_.turns);
            std::fflush(stdout);
            return true;
        }
        localMs_.insert(what, ms);
        std::printf("%s %s: %lld round trips (%lld statements)\n", qPrintable(label_), qPrintable(what),
                    cost_.roundTrips, cost_.statements);
        std::fflush(stdout);
        return false;
    }

private:
    const Connection& sql() const { return *connection_; }

    // The site, its register filled, the program started and a clerk logged in.
    void prepare() {
        connection_ = program_.site.db().connect();
        Connection& c = *connection_;
        program_.seedSettings(QStringLiteral("05"), letters_);
        user_ = bench::kFirstNames[1] + QLatin1Char(' ') + bench::kLastNames[0];
        const double fillMs = timeMs([&] {
            bench::fillLetters(c, letters_, bench::LetterDetail::Complete);
            bench::fillReferenceList(c, QStringLiteral("list_vahed"), kListEntries, bench::kUnits);
            bench::fillReferenceList(c, QStringLiteral("goroh_havale"), kListEntries, bench::kSubjects);
            bench::fillReferenceList(c, QStringLiteral("vahed_girande"), kListEntries, bench::kNames);
            bench::fillRefunds(c, kRefunds);
            fillMessages(c);
            fillPageTexts(c);
            bench::analyse(c);
        });
        incoming_ = scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                                  .arg(c.q(QStringLiteral("name_varede")), c.q(QStringLiteral("noe_name"))))
                        .toLongLong();
        outgoing_ = scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2")
                                  .arg(c.q(QStringLiteral("name_varede")), c.q(QStringLiteral("noe_name"))))
                        .toLongLong();
        std::printf(
            "%s register: %d letters (%lld incoming), %d entries in each reference list, %d refunds, "
            "%d messages, the text read from %d scanned pages; filled in %.0f ms; the database takes %.0f MiB\n",
            qPrintable(label_), letters_, incoming_, kListEntries, kRefunds, kMessages, pages_, fillMs,
            databaseBytes(c) / 1048576.0);
        std::fflush(stdout);
        addClerk(c);
        require(program_.start(user_), QStringLiteral("the program did not reach its login window"));
        requireNoBox(program_.prompter, QStringLiteral("start"));
    }

    // What the database takes on disk: PostgreSQL's own count, or SQLite's file with its write-ahead log.
    static double databaseBytes(const Connection& c) {
        if (c.settings().backend == Backend::PostgreSQL)
            return scalar(c, QStringLiteral("SELECT pg_database_size(current_database())")).toDouble();
        const QString file = c.settings().dataSource;
        return double(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size());
    }

    // The clerk's users row, with every right and a password to log in with.
    void addClerk(Connection& c) {
        c.execute(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(c.q(QStringLiteral("user_pas")), c.q(QStringLiteral("user name")),
                     c.q(QStringLiteral("password")), c.q(QStringLiteral("insert")),
                     c.q(QStringLiteral("delet")), c.q(QStringLiteral("read")), c.q(QStringLiteral("all"))),
            {user_, security::hashPassword(kClerkPassword), QStringLiteral("true"), QStringLiteral("true"),
             QStringLiteral("true"), QStringLiteral("true")});
    }
    static inline const QString kClerkPassword = QStringLiteral("رمز 1405");

    // The text read from the scanned page of every twentieth letter: the same office words on every page, a
    // township, a subject and a name that recur, and a file number that names one page alone.
    void fillPageTexts(Connection& c) {
        pages_ = letters_ / kLettersPerPage;
        const QString n = QStringLiteral("n");
        bench::insertSeries(c, c.q(QStringLiteral("pic_matn")),
                            QStringLiteral("pic_id, sal, shomare_andikator, matn"),
                            QStringLiteral("n, '05', n * ") + QString::number(kLettersPerPage) +
                                QStringLiteral(", 'اداره کل امور مالیاتی استان ' || ") +
                                bench::pick(bench::kTownships, n) + QStringLiteral(" || ' موضوع: ' || ") +
                                bench::pick(bench::kSubjects, n) + QStringLiteral(" || ' جناب آقای ' || ") +
                                bench::pick(bench::kNames, QStringLiteral("n / 7")) +
                                QStringLiteral(" || ' بازگشت به نامه شماره پرونده' || ") + bench::asText(n) +
                                QStringLiteral(" || ' خواهشمند است دستور فرمایید اقدام لازم معمول گردد'"),
                            pages_);
        c.execute(QStringLiteral("UPDATE %1 SET %2 = %3")
                      .arg(c.q(QStringLiteral("pic_matn")), c.q(QStringLiteral("matn_folded")),
                           c.dialect().foldedText(c.q(QStringLiteral("matn")))));
    }
    // The file number of one page, as it is folded.
    static QString pageWord(int page) { return QStringLiteral("پرونده%1").arg(page); }
    static constexpr int kLettersPerPage = 20;

    // One word typed into the record search's page words box, until the grid has its first rows.
    void pageWordsKeystroke(const QString& what, const QString& word) {
        auto* search = program_.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
        require(search, QStringLiteral("no record search window (TForm22)"));
        search->show();
        processUntil([&] { return search->table()->isOpen() && !search->filterPending(); },
                     QStringLiteral("the record search to open"));
        QLineEdit* box = search->pageWordsBox();
        const QAbstractItemModel& model = *search->grid()->model();
        int shown = 0;
        const double ms = measure(
            kRuns,
            [&] {
                box->setText(word);
                processUntil([&] { return !search->filterPending(); }, QStringLiteral("the search's filter"));
                shown = readFirstRows(model);
            },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("typing in the page words box"));
                require(shown > 0, QStringLiteral("the page words box found nothing for \"%1\"").arg(word));
                box->clear();
                processUntil([&] { return !search->filterPending(); }, QStringLiteral("the search's filter"));
            });
        search->closeWindow();
        if (costed(what, ms))
            return;
        const Connection& c = sql();
        const BoundSql linked = c.dialect().linkedWordsCondition(
            QStringLiteral("name_varede"), *schema::findTable(QStringLiteral("pic_matn")),
            {QStringLiteral("sal"), QStringLiteral("shomare_andikator")}, pages::searchWords(word));
        const double floorMs = medianMs(kRuns, [&] {
            fetchAll(c,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                         .arg(columnList(c, kSearchColumns), c.q(QStringLiteral("name_varede")), linked.sql,
                              c.q(QStringLiteral("ID")))
                         .arg(kFirstRows),
                     linked.binds);
        });
        report(label_, what, ms, floorMs);
    }

    // Messages between the clerks, all delivered but every fiftieth, which waits for someone else.
    void fillMessages(Connection& c) {
        QStringList recipients{user_};
        for (int i = 0; i < 5; ++i)
            recipients << bench::kFirstNames[i + 2] + QLatin1Char(' ') + bench::kLastNames[i + 2];
        const QString waiting = bench::literal(recipients[1]);
        bench::insertSeries(
            c, c.q(QStringLiteral("Message")),
            columnList(c, {QStringLiteral("user"), QStringLiteral("computer"), QStringLiteral("text"),
                           QStringLiteral("data"), QStringLiteral("time"), QStringLiteral("sendto_user"),
                           QStringLiteral("sendto_comp"), QStringLiteral("alarm")}),
            bench::pick(recipients, QStringLiteral("n + 1")) + QStringLiteral(", 'PC-' || ") +
                bench::asText(QStringLiteral("n % 20")) + QStringLiteral(", ") +
                bench::pick(bench::kSubjects, QStringLiteral("n")) + QStringLiteral(", '05/09/21', ") +
                bench::stampTime(c, QStringLiteral("n % 540")) +
                QStringLiteral(", CASE WHEN n % 50 = 1 THEN ") + waiting + QStringLiteral(" ELSE ") +
                bench::pick(recipients, QStringLiteral("n")) +
                QStringLiteral(" END, 'PC-1', CASE WHEN n % 50 = 1 THEN 'y' ELSE 'n' END"),
            kMessages);
    }

    LetterWindow* incomingWindow() {
        auto* w = program_.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        require(w, QStringLiteral("no incoming letters window (TForm5)"));
        return w;
    }

    // Shows the window as the main window's entry does and waits until the last letter is current and the
    // position label says so.
    void showIncoming(LetterWindow* w, qint64 count) {
        const QString expected = positionText(count, count);
        w->show();
        processUntil([&] { return w->positionText() == expected; },
                     QStringLiteral("the position \"%1\" (it says \"%2\")").arg(expected, w->positionText()));
    }

    // 1. Opening the incoming window on the register.
    void openIncoming() {
        LetterWindow* w = incomingWindow();
        const double ms = measure(
            kHeavyRuns, [&] { showIncoming(w, incoming_); },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("opening the incoming window"));
                require(w->lettersTable()->recNo() == w->lettersTable()->recordCount(),
                        QStringLiteral("the incoming window did not stand on its last letter"));
                w->closeWindow();
            });
        if (costed(kOpenIncoming, ms))
            return;
        const Connection& c = sql();
        const QString table = c.q(QStringLiteral("name_varede"));
        const QString kind = c.q(QStringLiteral("noe_name"));
        const double floorMs = medianMs(kHeavyRuns, [&] {
            require(scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1").arg(table, kind))
                            .toLongLong() == incoming_,
                    QStringLiteral("the count of incoming letters changed"));
            fetchAll(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 ORDER BY %4 DESC LIMIT %5")
                            .arg(columnList(c, kLetterColumns), table, kind, c.q(QStringLiteral("ID")))
                            .arg(kFirstRows));
        });
        report(label_, kOpenIncoming, ms, floorMs);
    }

    // 2. A new letter under the next number, its letter number typed (not timed), saved.
    // 2b. The same with the register keeping its history: the triggers write a history row a change; the
    // ratio is what keeping it costs a save.
    void newLetterAndSaveWithHistory(double withoutMs) {
        const Connection& c = sql();
        for (const QString& statement : history::createStatements(c.settings().backend)) c.execute(statement);
        history::retellActor();
        const qint64 before = scalar(c, QStringLiteral("SELECT COUNT(*) FROM tarikhche")).toLongLong();
        const double ms = timeNewLetters();
        const qint64 recorded =
            scalar(c, QStringLiteral("SELECT COUNT(*) FROM tarikhche")).toLongLong() - before;
        require(recorded >= kRuns, QStringLiteral("the saves wrote %1 history rows").arg(recorded));
        report(label_, QStringLiteral("new letter and save, history kept (floor: the save without it)"), ms,
               withoutMs);
    }

    // New letters started and saved in the incoming window; the median ms of one.
    double timeNewLetters() {
        LetterWindow* w = incomingWindow();
        showIncoming(w, incoming_);
        QPushButton* newLetter = w->button(texts::kNewLetter);
        QPushButton* save = w->button(texts::kSave);
        require(newLetter && save, QStringLiteral("the incoming window has no new-letter or save button"));
        QList<double> times;
        for (int i = 0; i < kRuns; ++i) {
            const Cost before = costNow();
            const double started = timeMs([&] { newLetter->click(); });
            require(w->mode() == LetterWindow::Mode::Edit &&
                        !w->lineField(LetterField::Indicator)->text().isEmpty(),
                    QStringLiteral("the new letter was not started under a number"));
            QLineEdit* number = w->lineField(LetterField::Number);
            number->setFocus();
            RunningProgram::typeText(number, QStringLiteral("12"));
            const double saved = timeMs([&] {
                save->click();
                processUntil([&] { return w->positionText() == positionText(incoming_ + 1, incoming_ + 1); },
                             QStringLiteral("the saved letter to be the last (it says \"%1\")")
                                 .arg(w->positionText()));
            });
            requireNoBox(program_.prompter, QStringLiteral("a new letter"));
            require(w->mode() == LetterWindow::Mode::Browse,
                    QStringLiteral("the saved letter stayed in edit"));
            cost_ = costSince(before);
            ++incoming_;
            times << started + saved;
        }
        w->closeWindow();
        return median(times);
    }

    void newLetterAndSave() {
        const double ms = timeNewLetters();
        const Connection& c = sql();
        require(scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                              .arg(c.q(QStringLiteral("name_varede")), c.q(QStringLiteral("noe_name"))))
                        .toLongLong() == incoming_,
                QStringLiteral("the saved letters are not all in the register"));
        if (costed(kNewLetterAndSave, ms))
            return;

        // The floor: the counter moved on, the row inserted, and read back by its key.
        const QVariant settingsId =
            scalar(c, QStringLiteral("SELECT %1 FROM %2")
                          .arg(c.q(QStringLiteral("ID")), c.q(QStringLiteral("masolin"))));
        const QString total = c.q(QStringLiteral("total"));
        const QString counter =
            QStringLiteral(
                "UPDATE %1 SET %2 = CASE WHEN %2 IS NULL THEN 1 ELSE %2 + 1 END WHERE %3 = ? "
                "RETURNING %2")
                .arg(c.q(QStringLiteral("masolin")), total, c.q(QStringLiteral("ID")));
        const QStringList stamped{QStringLiteral("noe_name"),          QStringLiteral("sal"),
                                  QStringLiteral("shomare_andikator"), QStringLiteral("user_sabt"),
                                  QStringLiteral("date_sabt"),         QStringLiteral("time_sabt"),
                                  QStringLiteral("tarikh_name"),       QStringLiteral("shomare_name")};
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING %3")
                .arg(c.q(QStringLiteral("name_varede")), columnList(c, stamped), c.q(QStringLiteral("ID")));
        const QString reread = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(columnList(c, kLetterColumns), c.q(QStringLiteral("name_varede")),
                                        c.q(QStringLiteral("ID")));
        const QString floorMark = QStringLiteral("bench floor");
        const double floorMs = medianMs(kRuns, [&] {
            const QVariant number = scalar(c, counter, {settingsId});
            const QVariant id = scalar(
                c, insert,
                {1, QStringLiteral("05"), number, user_, QStringLiteral("05/09/21"),
                 QDateTime(QDate(1899, 12, 30), QTime(10, 30)), QStringLiteral("05/09/21"), floorMark});
            require(fetchAll(c, reread, {id}) == 1, QStringLiteral("the inserted letter was not read back"));
        });
        c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(c.q(QStringLiteral("name_varede")), c.q(QStringLiteral("shomare_name"))),
                  {floorMark});
        report(label_, kNewLetterAndSave, ms, floorMs);
    }

    // 3. One key in the record search's name box, until the grid has its first rows; then the grid scrolled
    // to its last row, where a large result is counted.
    void searchKeystroke() {
        auto* search = program_.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
        require(search, QStringLiteral("no record search window (TForm22)"));
        search->show();
        processUntil([&] { return search->table()->isOpen() && !search->filterPending(); },
                     QStringLiteral("the record search to open"));
        requireNoBox(program_.prompter, QStringLiteral("opening the record search"));
        QLineEdit* name = search->box(RecordSearchWindow::Name);
        const QString key = bench::kNames[1].mid(5, 1);  // a letter of a few of the names
        auto* grid = search->grid();
        const QAbstractItemModel& model = *grid->model();
        int shown = 0;
        int matching = 0;
        QList<double> endTimes;
        const double ms = measure(
            kRuns,
            [&] {
                RunningProgram::typeText(name, key);
                processUntil([&] { return !search->filterPending(); }, QStringLiteral("the search's filter"));
                shown = readFirstRows(model);
            },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("typing in the record search"));
                require(shown > 0, QStringLiteral("the record search found nothing for \"%1\"").arg(key));
                QElapsedTimer timer;
                timer.start();
                processUntil(
                    [&] {
                        grid->scrollToBottom();
                        return !model.canFetchMore({});
                    },
                    QStringLiteral("the search's last rows"));
                grid->scrollToBottom();
                QCoreApplication::processEvents();
                endTimes << timer.nsecsElapsed() / 1e6;
                matching = model.rowCount();
                requireNoBox(program_.prompter, QStringLiteral("scrolling the record search"));
                name->clear();
                processUntil([&] { return !search->filterPending(); }, QStringLiteral("the search's filter"));
            });
        search->closeWindow();
        if (costed(kSearchKey, ms))
            return;

        const Connection& c = sql();
        const QString where = QStringLiteral("FROM %1 WHERE %2 LIKE %3")
                                  .arg(c.q(QStringLiteral("name_varede")),
                                       c.dialect().foldedText(c.q(QStringLiteral("shohrat_nam"))),
                                       c.dialect().foldedText(QStringLiteral("?")));
        const QString pattern = QLatin1Char('%') + key + QLatin1Char('%');
        const double floorMs = medianMs(kRuns, [&] {
            fetchAll(c,
                     QStringLiteral("SELECT %1 %2 ORDER BY %3 LIMIT %4")
                         .arg(columnList(c, kSearchColumns), where, c.q(QStringLiteral("ID")))
                         .arg(kFirstRows),
                     {pattern});
        });
        report(label_, kSearchKey, ms, floorMs);
        const double endFloorMs = medianMs(kRuns, [&] {
            require(
                scalar(c, QStringLiteral("SELECT COUNT(*) ") + where, {pattern}).toInt() == matching,
                QStringLiteral("the record search listed another number of letters than the engine counts"));
            fetchAll(c,
                     QStringLiteral("SELECT %1 %2 ORDER BY %3 DESC LIMIT %4")
                         .arg(columnList(c, kSearchColumns), where, c.q(QStringLiteral("ID")))
                         .arg(kFirstRows),
                     {pattern});
        });
        report(label_, QStringLiteral("record search, its grid scrolled to the last row"), median(endTimes),
               endFloorMs);
    }

    // 4. A picker shown over its list and narrowed by a letter typed in its name box.
    void picker(const QString& objectName, const QString& table, const QString& what, const QString& key) {
        auto* p = program_.forms->find<ReferencePicker>(objectName);
        require(p && p->nameSearchBox(), QStringLiteral("no picker %1 with a name box").arg(objectName));
        const QAbstractItemModel& model = *p->grid()->model();
        int shown = 0;
        const double ms = measure(
            kRuns,
            [&] {
                p->show();
                processUntil([&] { return p->listTable()->isOpen(); }, QStringLiteral("the picker's list"));
                RunningProgram::typeText(p->nameSearchBox(), key);
                shown = readFirstRows(model);
            },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("the %1 picker").arg(what));
                require(shown > 0 && p->listTable()->recordCount() < kListEntries,
                        QStringLiteral("the %1 picker did not narrow its list to \"%2\"").arg(what, key));
                p->cancelButton()->click();
                processUntil([&] { return !p->isVisible(); }, QStringLiteral("the picker to close"));
            });
        const QString name =
            QStringLiteral("%1 picker over %2 entries, open and type a letter").arg(what).arg(kListEntries);
        if (costed(name, ms))
            return;

        const Connection& c = sql();
        const QString select =
            QStringLiteral("SELECT %1 FROM %2")
                .arg(columnList(c, {QStringLiteral("ID"), QStringLiteral("cod"), QStringLiteral("onvan")}),
                     c.q(table));
        const QString order = QStringLiteral(" ORDER BY ") + c.q(QStringLiteral("ID"));
        const double floorMs = medianMs(kRuns, [&] {
            require(fetchAll(c, select + order) == kListEntries,
                    QStringLiteral("the %1 list is not full").arg(what));
            fetchAll(c,
                     select +
                         QStringLiteral(" WHERE %1 LIKE %2")
                             .arg(c.dialect().foldedText(c.q(QStringLiteral("onvan"))),
                                  c.dialect().foldedText("?")) +
                         order,
                     {QLatin1Char('%') + key + QLatin1Char('%')});
        });
        report(label_, name, ms, floorMs);
    }

    // 6. One tick of the main window's message poll, with nothing waiting for this clerk.
    void messagePoll() {
        app::MainWindow* main = program_.forms->mainWindow();
        constexpr int kTicks = 21;
        const double ms = measure(kTicks, [&] { emit main->messagePollDue(); });
        requireNoBox(program_.prompter, QStringLiteral("the message poll"));
        if (costed(kPoll, ms))
            return;
        const Connection& c = sql();
        const QString look =
            QStringLiteral(
                "SELECT %1, %2 FROM %3 WHERE %4 = ? AND (%2 = ? OR %2 = ?) ORDER BY %1 + 0 LIMIT 1")
                .arg(c.q(QStringLiteral("ID")), c.q(QStringLiteral("alarm")), c.q(QStringLiteral("Message")),
                     c.q(QStringLiteral("sendto_user")));
        const double floorMs = medianMs(kTicks, [&] {
            require(fetchAll(c, look, {user_, QStringLiteral("y"), QStringLiteral("msg")}) == 0,
                    QStringLiteral("a message waits for the clerk"));
        });
        report(label_, kPoll, ms, floorMs);
    }

    // 8. A list editor opened over its list, until its grid has its first rows.
    void listEditor(const QString& objectName, const QString& what) {
        auto* editor = program_.forms->find<ListEditor>(objectName);
        require(editor, QStringLiteral("no list editor %1").arg(objectName));
        const QAbstractItemModel& model = *editor->grid()->model();
        int shown = 0;
        const double ms = measure(
            kRuns,
            [&] {
                editor->show();
                processUntil([&] { return editor->listTable()->isOpen(); },
                             QStringLiteral("the %1 list editor's list").arg(what));
                shown = readFirstRows(model);
            },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("the %1 list editor").arg(what));
                require(shown > 0, QStringLiteral("the %1 list editor showed no entries").arg(what));
                editor->close();
                processUntil([&] { return !editor->isVisible(); },
                             QStringLiteral("the list editor to close"));
            });
        const QString name =
            QStringLiteral("open the %1 list editor over %2 entries").arg(what).arg(kListEntries);
        if (!costed(name, ms))
            reportTime(name, ms);
    }

    // 9. The first certificate letter printed over the outgoing window's last letter: the panel's accept,
    // which posts the letter, reads it again and prints.
    void certificateLetter() {
        auto* w = program_.forms->find<LetterWindow>(QStringLiteral("TForm12"));
        require(w && w->formPanels(), QStringLiteral("no outgoing letters window (TForm12) with its forms"));
        showIncoming(w, outgoing_);
        LetterFormPanels* panels = w->formPanels();
        const qsizetype printedBefore = program_.printed.documents.size();
        panels->showPanel(0);
        const double ms = measure(
            kRuns, [&] { panels->accept(0); },
            [&] {
                requireNoBox(program_.prompter, QStringLiteral("printing a certificate letter"));
                panels->showPanel(0);
            });
        require(program_.printed.documents.size() == printedBefore + kRuns,
                QStringLiteral("the certificate letters were not all printed"));
        panels->hideAll();
        w->closeWindow();
        if (!costed(kCertificate, ms))
            reportTime(kCertificate, ms);
    }

    // 10. A clerk's name and password typed into the login window (not timed), then Enter until the main
    // window shows. The main window is hidden again after each, its timers stopped, for the next run.
    void login() {
        app::LoginWindow* login = program_.forms->loginWindow();
        app::MainWindow* main = program_.forms->mainWindow();
        QList<double> times;
        for (int i = 0; i < kRuns; ++i) {
            login->show();
            processUntil(
                [&] { return login->isVisible() && login->state() == app::LoginWindow::State::Waiting; },
                QStringLiteral("the login window"));
            login->userNameBox()->setText(user_);
            login->passwordBox()->setText(kClerkPassword);
            processUntil(
                [&] {
                    return login->passwordBox()->palette().color(QPalette::Text) ==
                           app::LoginWindow::kRecognisedColour;
                },
                QStringLiteral("the password to be recognised"));
            const Cost before = costNow();
            times << timeMs([&] {
                QTest::keyClick(login->passwordBox(), Qt::Key_Return);
                processUntil([&] { return main->isVisible(); }, QStringLiteral("the main window"));
            });
            cost_ = costSince(before);
            requireNoBox(program_.prompter, QStringLiteral("logging in"));
            for (QTimer* timer : main->findChildren<QTimer*>()) timer->stop();
            main->hide();
        }
        if (!costed(kLogin, median(times)))
            reportTime(kLogin, median(times));
    }

    // 5. The program started as a person starts it, until its login window shows.
    void startUp() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/dabirkhane");
        require(QFileInfo(program).isExecutable(), QStringLiteral("%1 is not built").arg(program));
        const QString self = QCoreApplication::applicationFilePath();
        const double ms = medianMs(kHeavyRuns, [&] {
            const qint64 turns = link_ ? link_->turns() : 0;
            cost_ = untilReady(program, {});
            cost_.turns = link_ ? link_->turns() - turns : 0;
        });
        if (costed(kStart, ms))
            return;
        const double floorMs = medianMs(kHeavyRuns, [&] {
            untilReady(self, {QStringLiteral("--bare-start"), program_.site.db().connectionString()});
        });
        report(label_, kStart, ms, floorMs);
    }

    QProcessEnvironment childEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DABIR_REPORT_READY"), QStringLiteral("1"));
        return env;
    }

    // Starts a program in the site folder, waits for its "ready" line on the error output, then ends it;
    // what the program said its start cost ("ready <round trips> <statements>"; the floor says no more).
    Cost untilReady(const QString& program, const QStringList& arguments) {
        QProcess child;
        child.setProgram(program);
        child.setArguments(arguments);
        child.setWorkingDirectory(program_.site.path());
        child.setProcessEnvironment(childEnvironment());
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setReadChannel(QProcess::StandardError);
        child.start();
        require(child.waitForStarted(30000),
                QStringLiteral("%1 did not start: %2").arg(program, child.errorString()));
        QByteArray said;
        const QDeadlineTimer deadline(kStepTimeoutMs);
        Cost cost;
        auto ready = [&] {
            for (const QByteArray& line : said.split('\n')) {
                const QList<QByteArray> words = line.trimmed().split(' ');
                if (words.value(0) == "ready") {
                    cost.roundTrips = words.value(1).toLongLong();
                    cost.statements = words.value(2).toLongLong();
                    return true;
                }
            }
            return false;
        };
        for (;;) {
            said += child.readAllStandardError();
            if (ready())
                break;
            if (child.state() == QProcess::NotRunning || deadline.hasExpired()) {
                child.kill();
                child.waitForFinished(10000);
                said += child.readAllStandardError();
                throw Failure(QStringLiteral("%1 ended or hung before its login window; it said: %2")
                                  .arg(program, QString::fromLocal8Bit(said.right(2000))));
            }
            child.waitForReadyRead(1000);
        }
        child.kill();
        child.waitForFinished(10000);
        return cost;
    }

    // 7. The peak memory of a fresh process that opens the incoming window on the register.
    void peakMemory() {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--open-incoming"), QString::number(incoming_)});
        child.setWorkingDirectory(program_.site.path());
        QProcessEnvironment env = childEnvironment();
        env.remove(QStringLiteral("DABIR_REPORT_READY"));
        child.setProcessEnvironment(env);
        child.start();
        const bool finished = child.waitForFinished(static_cast<int>(kStepTimeoutMs));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        if (!finished)
            child.kill();
        require(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                QStringLiteral("the child that opens the incoming window failed: %1")
                    .arg(QString::fromLocal8Bit((out + err).right(2000))));
        const QList<QByteArray> kib = out.trimmed().split(' ');
        require(kib.size() == 2, QStringLiteral("the child printed \"%1\"").arg(QString::fromLocal8Bit(out)));
        std::printf("%s peak memory, program at its login window: %.0f MiB\n", qPrintable(label_),
                    kib[0].toDouble() / 1024);
        std::printf("%s peak memory, incoming window open: %.0f MiB\n", qPrintable(label_),
                    kib[1].toDouble() / 1024);
        std::fflush(stdout);
    }

    QString label_;
    int letters_;
    int pages_ = 0;
    int linkDelayMs_;
    RunningProgram program_;
    std::shared_ptr<Connection> connection_;
    QString user_;
    qint64 incoming_ = 0;
    qint64 outgoing_ = 0;
    std::unique_ptr<test::DelayedLink> link_;
    bool overLink_ = false;  // the second pass, through the link
    Cost cost_;              // of the last run measured
    QMap<QString, double> localMs_;
};

// --- the children ------------------------------------------------------------------------------------------

// The floor of a start: an application object (made in main), one database opened and one query.
int bareStart(const QString& connectionString) {
    const ConnectionSettings s = ConnectionSettings::parse(connectionString);
    QSqlDatabase db = QSqlDatabase::addDatabase(s.backend == Backend::PostgreSQL ? QStringLiteral("QPSQL")
                                                                                 : QStringLiteral("QSQLITE"));
    if (s.backend == Backend::PostgreSQL) {
        const HostPort hp = splitHostPort(s.dataSource);
        db.setHostName(hp.host);
        if (hp.port > 0)
            db.setPort(hp.port);
        db.setDatabaseName(s.catalog);
        db.setUserName(s.user);
        db.setPassword(s.password);
    } else {
        db.setDatabaseName(s.dataSource);
    }
    require(db.open(), QStringLiteral("cannot open the database: %1").arg(db.lastError().text()));
    QSqlQuery q(db);
    require(q.exec(QStringLiteral("SELECT * FROM masolin")) && q.next(),
            QStringLiteral("cannot read the settings row: %1").arg(q.lastError().text()));
    std::fputs("ready\n", stderr);
    return 0;
}

// In the site folder: the program started up to its login window, then the incoming window opened on its
// last letter. Prints the peak resident memory before and after, in KiB.
int openIncoming(qint64 incoming) {
    platform::ScriptedPrompter prompter;
    platform::FixedClock clock(workMoment());
    ui::AppContext context(prompter, clock);
    app::ShellForms forms(context, windows::makeWindow);
    forms.startWindow()->show();
    processUntil([&] { return forms.loginWindow()->isVisible(); }, QStringLiteral("the login window"),
                 120000);
    forms.loginWindow()->hide();
    const qint64 before = peakResidentKiB();
    auto* w = forms.find<LetterWindow>(QStringLiteral("TForm5"));
    require(w, QStringLiteral("no incoming letters window (TForm5)"));
    w->show();
    processUntil([&] { return w->positionText() == positionText(incoming, incoming); },
                 QStringLiteral("the incoming window's last letter"));
    requireNoBox(prompter, QStringLiteral("opening the incoming window"));
    std::printf("%lld %lld\n", before, peakResidentKiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the windows are driven without a screen
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    try {
        if (mode == QLatin1String("--bare-start"))
            return bareStart(arguments.value(1));
        app::configureApplication(application);
        if (mode == QLatin1String("--open-incoming"))
            return openIncoming(arguments.value(1).toLongLong());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_windows %s: %s\n", qPrintable(mode), e.what());
        return 1;
    }

    int letters = 1000000;
    int linkDelayMs = 10;
    bool lettersGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments[i] == QLatin1String("--link-delay") && i + 1 < arguments.size()) {
            linkDelayMs = arguments[++i].toInt(&ok);
            ok = ok && linkDelayMs >= 0;
        } else if (!lettersGiven) {
            letters = arguments[i].toInt(&ok);
            ok = ok && letters > 0;
            lettersGiven = true;
        }
        if (!ok) {
            std::fprintf(
                stderr,
                "usage: bench_windows [letters] [--link-delay MS]   (defaults: 1000000 letters, 10 ms "
                "each way; 0: no link)\n");
            return 2;
        }
    }
    int status = 0;
    for (const QString& engine : test::engines()) {
        try {
            WindowBenchmark(engine, letters, linkDelayMs).run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_windows, %s: %s\n", qPrintable(engine), e.what());
            status = 1;
        }
    }
    return status;
}
