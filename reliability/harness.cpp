// Several workstations at once on one PostgreSQL database: letter clerks registering as fast as they can,
// half incoming and half outgoing, while others search the register, rename reference titles and write
// messages to each other. Every workstation is its own process of reliability_workstation. Afterwards the
// register and the message table are checked against what each workstation logged, and the figures are
// printed on lines of their own as "name: value". The exit code is 1 when a check failed.
//
//   reliability_harness [clerks] [letters] [--without-history]     default: 8 clerks of 500 letters
//
// --without-history leaves the register without its history (and its checks), to measure what keeping it
// costs the letters per second.
//
// The server is the one DABIR_TEST_PGHOST, DABIR_TEST_PGPORT and DABIR_TEST_PGUSER name (scripts/reliability
// starts one); the office gets a database of its own there.
#include "Audits.h"
#include "Figures.h"
#include "Office.h"
#include "WorkstationProcesses.h"

#include "data/DataError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace dabir;
using namespace dabir::reliability;

namespace {

// The counts of the workstations beside the clerks; the message figures below follow from them,
// e.g. 2 writers, each sending 25 rounds to each of 2 readers, give 100 messages expected.
constexpr int kSearchers = 2;
constexpr int kWriters = 2;
constexpr int kReaders = 2;
constexpr int kRounds = 25;  // messages each writer sends each reader
// The clerks get 30 minutes to finish their letters; the other roles run until the stop file, get
// 5 more minutes after office.stop(), and any still running then are killed and counted as not
// finished.
constexpr int kClerksTimeoutMs = 30 * 60 * 1000;
constexpr int kOthersTimeoutMs = 5 * 60 * 1000;

// Appends 1..count to the name, e.g. ("clerk", 3) gives clerk1, clerk2, clerk3; a count of zero or
// less gives an empty list. Each of these names serves as workstation name, user and log name at
// once.
QStringList numbered(const QString& name, int count) {
    QStringList list;
    for (int i = 1; i <= count; ++i) list << name + QString::number(i);
    return list;
}

// Runs one whole session and returns the exit code. The counter and the last history row are read
// before any workstation starts, so the audits count only what this run added.
int run(int clerkCount, int letters, bool keepsHistory) {
    const QStringList clerks = numbered(QStringLiteral("clerk"), clerkCount);
    const QStringList searchers = numbered(QStringLiteral("searcher"), kSearchers);
    const QStringList keepers{QStringLiteral("keeper1"), QStringLiteral("keeper2")};
    const QStringList writers = numbered(QStringLiteral("writer"), kWriters);
    const QStringList readers = numbered(QStringLiteral("reader"), kReaders);
    // Every user must be in the office before the processes start, as each workstation logs in
    // under its own name.
    Office office(clerks + searchers + keepers + writers + readers, keepsHistory);
    const qint64 counterBefore = office.counter();
    // Without history there is no row to start from, and the history audit below is skipped.
    const qint64 historyBefore = keepsHistory ? lastHistoryRow(*office.connect()) : 0;
    WorkstationProcesses stations(office);

    // Even-numbered clerks register in TForm5 and odd ones in TForm12, so with 8 clerks half work
    // in each window; the tags w1, w2, ... tell each clerk's letters apart.
    for (int i = 0; i < clerks.size(); ++i)
        stations.start(
            clerks[i], clerks[i], QStringLiteral("letters"),
            {QStringLiteral("window=") + (i % 2 == 0 ? QStringLiteral("TForm5") : QStringLiteral("TForm12")),
             QStringLiteral("letters=%1").arg(letters), QStringLiteral("tag=w%1").arg(i + 1),
             QStringLiteral("units=%1").arg(Office::kUnits),
             QStringLiteral("groups=%1").arg(Office::kGroups)});
    // The clerks' log paths are taken before the searchers start, since each searcher is handed
    // all of them to check its searches against the letters logged saved.
    const QStringList clerkLogs = stations.logs(QStringLiteral("clerk"));
    for (const QString& s : searchers)
        stations.start(s, s, QStringLiteral("search"),
                       {QStringLiteral("logs=") + clerkLogs.join(QLatin1Char(','))});
    // The two keepers rename in different editors, one over the unit codes and one over the group
    // codes, with the same counts the clerks were given.
    stations.start(keepers[0], keepers[0], QStringLiteral("rename"),
                   {QStringLiteral("editor=Tform2"), QStringLiteral("codes=%1").arg(Office::kUnits)});
    stations.start(keepers[1], keepers[1], QStringLiteral("rename"),
                   {QStringLiteral("editor=Tform1"), QStringLiteral("codes=%1").arg(Office::kGroups)});
    for (int i = 0; i < writers.size(); ++i)
        stations.start(
            writers[i], writers[i], QStringLiteral("write"),
            {QStringLiteral("tag=m%1").arg(i + 1), QStringLiteral("to=") + readers.join(QLatin1Char(',')),
             QStringLiteral("rounds=%1").arg(kRounds)});
    // Each reader expects one message per round from each writer, e.g. 2 writers × 25 rounds = 50.
    for (const QString& r : readers)
        stations.start(r, r, QStringLiteral("read"), {QStringLiteral("expect=%1").arg(kWriters * kRounds)});

    // Each start() returned only once its workstation had logged in; the go file releases all of
    // them together, so the timer begins here and measures work, not logins.
    office.go();
    QElapsedTimer elapsed;
    elapsed.start();
    // The clerks are awaited first; only then does office.stop() let the roles that run until the
    // stop file end, so searches and renames keep going for the whole time the letters are saved.
    stations.wait(clerks, kClerksTimeoutMs);
    office.stop();
    stations.wait({}, kOthersTimeoutMs);

    auto connection = office.connect();
    Figures figures;
    figures.show(QStringLiteral("workstations"),
                 QStringLiteral(
                     "%1 (%2 letter clerks, %3 searchers, %4 title renamers, %5 message writers, %6 readers)")
                     .arg(stations.names().size())
                     .arg(clerks.size())
                     .arg(searchers.size())
                     .arg(keepers.size())
                     .arg(writers.size())
                     .arg(readers.size()));
    // The counter values before and after bound what was handed out during the run; the audit
    // checks the register and the counter against the clerks' logs.
    const LetterFigures l = auditLetters(*connection, clerkLogs, counterBefore, office.counter());
    figures.show(QStringLiteral("letters per second"), QString::number(l.perSecond, 'f', 0));
    QStringList byThousand;
    for (double rate : l.perSecondByThousand) byThousand << QString::number(rate, 'f', 0);
    figures.show(QStringLiteral("letters per second by thousand saved"),
                 byThousand.join(QStringLiteral(", ")));
    // Each clerk must save all its letters, e.g. 8 clerks × 500 = 4000.
    figures.require(QStringLiteral("letters saved"), l.saved, qint64(clerks.size()) * letters);
    figures.require(QStringLiteral("letters in the register"), l.rows, l.saved);
    figures.require(QStringLiteral("letters given up"), l.givenUp, 0);
    figures.show(QStringLiteral("counter values handed out"), l.counterValues);
    // A letter given up may leave one counter value unused, so the gaps must equal the letters
    // given up, which must themselves be zero.
    figures.require(QStringLiteral("gaps"), l.gaps, l.givenUp);
    figures.require(QStringLiteral("unaccounted gaps"), l.unaccountedGaps, 0);
    figures.require(QStringLiteral("duplicates"), l.duplicates, 0);
    figures.require(QStringLiteral("lost letters"), l.lost, 0);
    figures.require(QStringLiteral("letters no log mentions"), l.unknown, 0);
    figures.require(QStringLiteral("incomplete letters"), l.incomplete, 0);
    figures.require(QStringLiteral("kinds whose kept count is off"), l.kindsMiscounted, 0);
    figures.explain(l.details);

    const SearchFigures s = auditSearches(stations.logs(QStringLiteral("searcher")));
    // Zero searches fail the run, since the searchers would then have checked nothing while the
    // clerks worked.
    figures.require(QStringLiteral("searches"), QString::number(s.searches), s.searches > 0,
                    QStringLiteral("expected searches while the clerks worked"));
    figures.require(QStringLiteral("searches that missed a saved letter"), s.missed, 0);
    figures.require(QStringLiteral("searches that found a letter twice"), s.doubled, 0);

    const TitleFigures t = auditTitles(*connection, stations.logs(QStringLiteral("keeper")));
    figures.require(QStringLiteral("title renames"), QString::number(t.renames), t.renames > 0,
                    QStringLiteral("expected renames while the clerks worked"));
    figures.require(QStringLiteral("letters with a title out of step"), t.outOfStep, 0);
    figures.require(QStringLiteral("renames lost"), t.renamesLost, 0);

    // With history kept, each letter registered, each counter step and each rename must have its
    // matching history row.
    if (keepsHistory) {
        const HistoryFigures h = auditHistory(*connection, historyBefore);
        figures.show(QStringLiteral("history rows"), h.rows);
        figures.require(QStringLiteral("history rows of letters registered"), h.letterRows, l.rows);
        figures.require(QStringLiteral("letters without exactly one history row"), h.lettersUnrecorded, 0);
        figures.require(QStringLiteral("letter history rows naming another user"), h.wrongUser, 0);
        figures.require(QStringLiteral("history rows of the counter moving on"), h.counterRows,
                        l.counterValues);
        figures.require(QStringLiteral("history rows of titles renamed"), h.renameRows, t.renames);
        figures.show(QStringLiteral("history rows of letters' titles following a rename"), h.titleRows);
        figures.show(QStringLiteral("history rows of the work date written at start"), h.workDateRows);
        figures.require(QStringLiteral("history rows of no change made"), h.otherRows, 0);
        // The history must have every row sealed, counted against all its rows.
        figures.require(QStringLiteral("history rows sealed"), h.sealed, h.allRows);
        figures.require(QStringLiteral("history chain"),
                        h.chainBreak.isEmpty() ? QStringLiteral("unbroken") : h.chainBreak,
                        h.chainBreak.isEmpty(), QStringLiteral("expected an unbroken chain"));
        figures.explain(h.details);
    }

    // Readers are paired with their user names so the audit can tell a message shown to someone
    // other than its addressee.
    QList<QPair<QString, QString>> readerLogs;
    for (const QString& r : readers) readerLogs.append({r, office.logPath(r)});
    const MessageFigures m = auditMessages(*connection, stations.logs(QStringLiteral("writer")), readerLogs);
    // Each writer sends each reader one message per round, e.g. 2 × 2 × 25 = 100.
    figures.require(QStringLiteral("messages sent"), m.sent, qint64(kWriters) * kReaders * kRounds);
    figures.require(QStringLiteral("messages delivered"), m.delivered, m.sent);
    figures.require(QStringLiteral("messages delivered twice"), m.deliveredTwice, 0);
    figures.require(QStringLiteral("messages lost"), m.lost, 0);
    figures.require(QStringLiteral("messages shown to someone else"), m.misdelivered, 0);
    figures.require(QStringLiteral("messages still waiting"), m.stillWaiting, 0);

    // An empty prefix takes every workstation's log, so an error box in any role fails the run.
    figures.require(QStringLiteral("error boxes"), boxesIn(stations.logs(QString())), 0);
    figures.require(QStringLiteral("crashed processes"), stations.crashed(), 0);
    figures.require(QStringLiteral("processes that failed"), stations.failed(), 0);
    figures.require(QStringLiteral("processes that did not finish"), stations.unfinished(), 0);
    figures.show(QStringLiteral("seconds"), QString::number(elapsed.elapsed() / 1000.0, 'f', 1));
    // The logs are kept in every case; their folder is printed only when a check failed and
    // keepLogs returned a path.
    const QString kept = office.keepLogs(QStringLiteral("harness"));
    if (!figures.passed() && !kept.isEmpty())
        std::fprintf(stderr, "the workstations' logs are in %s\n", qPrintable(kept));
    return figures.passed() ? 0 : 1;
}

}  // namespace

// Exit codes: 0 when every check passed, 1 when a check failed, 2 for bad arguments or a data
// error.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The flag is removed before the positional arguments are read, so it may stand anywhere on
    // the command line.
    const bool keepsHistory = args.removeAll(QStringLiteral("--without-history")) == 0;
    // An argument that is not a number turns into 0 through toInt, which the check below rejects.
    const int clerks = args.size() > 1 ? args[1].toInt() : 8;
    const int letters = args.size() > 2 ? args[2].toInt() : 500;
    if (clerks < 1 || letters < 1) {
        std::fprintf(stderr, "usage: %s [clerks] [letters] [--without-history]\n", argv[0]);
        return 2;
    }
    // A DataError from the office or an audit ends with 2, keeping it apart from a failed check.
    try {
        return run(clerks, letters, keepsHistory);
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 2;
    }
}
