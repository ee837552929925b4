// The database server failing under the workstations, on PostgreSQL:
//
// 1. Stopped in the middle of a session. One workstation (in this process) works in five windows: the
//    incoming letters, the record search, the units editor, the send-message window and the message poll.
//    Each takes one action with the server up, one after the server stopped ("pg_ctl stop -m fast"), which
//    must end in a box with the data layer's error and nothing else, one after the server is back, which
//    must work on the windows as they are, and one more after each window was shown again.
// 2. Killed while letters are being saved. Two clerks (processes of reliability_workstation) register
//    letters in a loop, pressing again after each error until the save goes through, while the server is
//    killed ("pg_ctl stop -m immediate") and started again several times. Afterwards every letter is either
//    whole in the register or not there at all, no letter logged saved is missing, no number is doubled,
//    and every counter value without a letter is explained by the logs.
//
//   reliability_faults [kills] [stopped|killed]     default: 5 kills, both cases
//
// DABIR_TEST_PGHOST, DABIR_TEST_PGPORT and DABIR_TEST_PGUSER name the server and DABIR_RELIABILITY_PGCTL
// how to stop and start it (scripts/reliability sets them). Figures are printed as "name: value"; the exit
// code is 1 when a check failed.
#include "Audits.h"
#include "Figures.h"
#include "LetterClerk.h"
#include "MessageClerks.h"
#include "Office.h"
#include "OfficeWorkstation.h"
#include "RecordSearcher.h"
#include "ServerControl.h"
#include "TitleRenamer.h"
#include "WorkstationLog.h"
#include "WorkstationProcesses.h"

#include "app/Application.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ErrorTexts.h"

#include <QRandomGenerator>
#include <cstdio>
#include <functional>

using namespace dabir;
using namespace dabir::reliability;

namespace {

// One window of the workstation and the action a person takes in it; true when the action went through.
struct WindowAction {
    QString name;
    std::function<bool()> act;
    std::function<void()> showAgain;
};

class StoppedServerCase {
public:
    StoppedServerCase(app::Application& application, ServerControl& server)
        : application_(application),
          server_(server),
          office_({kUser}),
          log_(office_.logPath(QStringLiteral("outage"))),
          workstation_(&log_),
          clerk_(workstation_, log_),
          searcher_(workstation_, log_, {office_.logPath(QStringLiteral("outage"))}),
          renamer_(workstation_, log_),
          writer_(workstation_, log_),
          reader_(workstation_, log_) {}

    void run(Figures& figures) {
        application_.setPrompter(&workstation_.prompter());
        workstation_.start(kUser, Office::kPassword);
        clerk_.open(QStringLiteral("TForm5"));
        searcher_.open();
        renamer_.open(QStringLiteral("Tform2"));
        const QList<WindowAction> windows = actions();

        const QStringList before = works(windows);
        figures.require(QStringLiteral("windows working before the stop"),
                        QStringLiteral("%1 of %2").arg(before.size()).arg(windows.size()),
                        before.size() == windows.size(),
                        QStringLiteral("every window works with the server up"));

        server_.stop(QStringLiteral("fast"));
        QStringList texts;
        int showing = 0;
        for (const WindowAction& w : windows) {
            const int boxesBefore = workstation_.prompter().boxesShown();
            const bool went = w.act();
            const QStringList shown = workstation_.prompter().boxTexts().mid(boxesBefore);
            // The data layer's own text for a server out of reach, not a warning of a window.
            const bool layerError =
                !went && !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [](const QString& t) {
                    return t.startsWith(errors::engineFailureText(errors::EngineFailure::CannotConnect));
                });
            showing += layerError ? 1 : 0;
            if (!shown.isEmpty())
                texts << w.name + QStringLiteral(": ") +
                             shown.front().section(QLatin1Char('\n'), 0, 0).trimmed();
            else
                texts << w.name + QStringLiteral(": (no box)");
        }
        figures.require(QStringLiteral("server stopped, windows showing the layer's error"),
                        QStringLiteral("%1 of %2").arg(showing).arg(windows.size()),
                        showing == windows.size(),
                        QStringLiteral("each window's next action ends in the data layer's error box"));
        for (const QString& t : texts) figures.show(QStringLiteral("server stopped, error in"), t);

        server_.start();
        const QStringList after = works(windows);
        figures.require(QStringLiteral("server back, windows working at their next action"),
                        QStringLiteral("%1 of %2").arg(after.size()).arg(windows.size()),
                        after.size() == windows.size(),
                        QStringLiteral("not working: ") + missing(windows, after).join(QStringLiteral(", ")));
        for (const WindowAction& w : windows) w.showAgain();
        const QStringList shownAgain = works(windows);
        figures.require(
            QStringLiteral("server back, windows working after showing again"),
            QStringLiteral("%1 of %2").arg(shownAgain.size()).arg(windows.size()),
            shownAgain.size() == windows.size(),
            QStringLiteral("not working: ") + missing(windows, shownAgain).join(QStringLiteral(", ")));
        figures.require(QStringLiteral("server stopped, crashes"), 0, 0);  // this process is still here
        application_.setPrompter(nullptr);
        office_.keepLogs(QStringLiteral("faults-stopped"));
    }

private:
    static inline const QString kUser = QStringLiteral("clerk1");

    QList<WindowAction> actions() {
        return {
            {QStringLiteral("incoming letters"),
             [this] {
                 LetterRun run;
                 run.tag = QStringLiteral("o1");
                 return clerk_.registerLetter(run, ++letters_);
             },
             [this] {
                 clerk_.close();
                 clerk_.open(QStringLiteral("TForm5"));
             }},
            {QStringLiteral("record search"), [this] { return searcher_.searchOnce(++searches_); },
             [this] {
                 searcher_.close();
                 searcher_.open();
             }},
            {QStringLiteral("units editor"), [this] { return renamer_.rename(1, ++renames_); },
             [this] {
                 renamer_.close();
                 renamer_.open(QStringLiteral("Tform2"));
             }},
            {QStringLiteral("send message"),
             [this] { return writer_.send(QStringLiteral("n%1").arg(++messages_), kUser); }, [] {}},
            // The message just sent to oneself comes back through the poll.
            {QStringLiteral("message poll"),
             [this] {
                 const int boxesBefore = workstation_.prompter().boxesShown();
                 reader_.tick();
                 return workstation_.prompter().boxesShown() == boxesBefore;
             },
             [] {}},
        };
    }

    // The windows whose action went through without a box.
    QStringList works(const QList<WindowAction>& windows) {
        QStringList working;
        for (const WindowAction& w : windows) {
            const int boxesBefore = workstation_.prompter().boxesShown();
            if (w.act() && workstation_.prompter().boxesShown() == boxesBefore)
                working << w.name;
        }
        return working;
    }

    static QStringList missing(const QList<WindowAction>& windows, const QStringList& working) {
        QStringList list;
        for (const WindowAction& w : windows)
            if (!working.contains(w.name))
                list << w.name;
        return list;
    }

    app::Application& application_;
    ServerControl& server_;
    Office office_;
    WorkstationLog log_;
    OfficeWorkstation workstation_;
    LetterClerk clerk_;
    RecordSearcher searcher_;
    TitleRenamer renamer_;
    MessageWriter writer_;
    MessageReader reader_;
    int letters_ = 0;
    int searches_ = 0;
    int renames_ = 0;
    int messages_ = 0;
};

class KilledServerCase {
public:
    KilledServerCase(ServerControl& server, int kills) : server_(server), kills_(kills) {}

    void run(Figures& figures) {
        const QStringList clerks{QStringLiteral("clerk1"), QStringLiteral("clerk2")};
        Office office(clerks);
        const qint64 counterBefore = office.counter();
        const qint64 historyBefore = lastHistoryRow(*office.connect());
        WorkstationProcesses stations(office);
        for (int i = 0; i < clerks.size(); ++i)
            stations.start(
                clerks[i], clerks[i], QStringLiteral("letters"),
                {QStringLiteral("window=") + (i == 0 ? QStringLiteral("TForm5") : QStringLiteral("TForm12")),
                 QStringLiteral("letters=%1").arg(kLetters), QStringLiteral("tag=k%1").arg(i + 1),
                 QStringLiteral("patience=%1").arg(kPatienceMs)});
        office.go();
        const QStringList logs = stations.logs(QStringLiteral("clerk"));
        // The kills come once both clerks are saving.
        hands::waitUntil([&] { return savedIn(logs) >= 20 * clerks.size(); }, 300000);
        for (int k = 0; k < kills_; ++k) {
            hands::pause(500 + QRandomGenerator::global()->bounded(1000));
            server_.stop(QStringLiteral("immediate"));
            hands::pause(300);
            server_.start();
        }
        stations.wait({}, 15 * 60 * 1000);

        const LetterFigures l = auditLetters(*office.connect(), logs, counterBefore, office.counter());
        figures.show(QStringLiteral("kills"), kills_);
        figures.require(QStringLiteral("letters saved"), l.saved, qint64(kLetters) * clerks.size());
        figures.show(QStringLiteral("error boxes shown to the clerks"), l.errorBoxes);
        figures.require(QStringLiteral("incomplete letters"), l.incomplete, 0);
        figures.require(QStringLiteral("kinds whose kept count is off"), l.kindsMiscounted, 0);
        figures.require(QStringLiteral("lost letters"), l.lost, 0);
        figures.require(QStringLiteral("duplicates"), l.duplicates, 0);
        figures.show(QStringLiteral("letters saved although their clerk saw an error"), l.savedDespiteError);
        figures.require(QStringLiteral("letters no log mentions"), l.unknown, 0);
        figures.show(QStringLiteral("gaps"), l.gaps);
        figures.require(QStringLiteral("unaccounted gaps"), l.unaccountedGaps, 0);
        figures.explain(l.details);
        // A change the kill undid left no history row, and one it let through left exactly one.
        const HistoryFigures h = auditHistory(*office.connect(), historyBefore);
        figures.require(QStringLiteral("letters without exactly one history row"), h.lettersUnrecorded, 0);
        figures.require(QStringLiteral("history rows of the counter moving on"), h.counterRows,
                        l.counterValues);
        figures.require(QStringLiteral("history rows of no change made"), h.otherRows, 0);
        figures.require(QStringLiteral("history chain"),
                        h.chainBreak.isEmpty() ? QStringLiteral("unbroken") : h.chainBreak,
                        h.chainBreak.isEmpty(), QStringLiteral("expected an unbroken chain"));
        figures.explain(h.details);
        figures.require(QStringLiteral("crashed processes"), stations.crashed(), 0);
        figures.require(QStringLiteral("processes that failed"), stations.failed(), 0);
        figures.require(QStringLiteral("processes that did not finish"), stations.unfinished(), 0);
        office.keepLogs(QStringLiteral("faults-killed"));
    }

private:
    static constexpr int kLetters = 300;
    static constexpr int kPatienceMs = 120000;

    static int savedIn(const QStringList& logs) {
        int saved = 0;
        for (const QString& log : logs)
            for (const LogLine& line : WorkstationLog::read(log))
                saved += line.event == QLatin1String("saved");
        return saved;
    }

    ServerControl& server_;
    int kills_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int kills = args.size() > 1 ? args[1].toInt() : 5;
    const QString only = args.value(2);
    try {
        ServerControl server;
        Figures stopped(QStringLiteral("fault, "));
        if (only.isEmpty() || only == QLatin1String("stopped"))
            StoppedServerCase(application, server).run(stopped);
        Figures killed(QStringLiteral("fault, server killed while saving, "));
        if (only.isEmpty() || only == QLatin1String("killed"))
            KilledServerCase(server, kills).run(killed);
        return stopped.passed() && killed.passed() ? 0 : 1;
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 2;
    }
}
