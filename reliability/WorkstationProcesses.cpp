/*
 * Runs each workstation as a separate reliability_workstation process in the office's site folder,
 * offscreen, with its output going to logs/<name>.out. start returns once the workstation's log
 * says ready or failed, the process has ended, or 120 s have passed. wait gives the chosen
 * processes one shared deadline and kills, and marks as killed, any still running at its end.
 * crashed, failed and unfinished then sort the outcomes, and a killed process counts only as
 * unfinished. The destructor kills whatever still runs.
 */
#include "WorkstationProcesses.h"

#include "Office.h"
#include "WorkstationLog.h"

#include "data/DataError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

namespace dabir::reliability {

namespace {
constexpr int kStartTimeoutMs = 120000;
constexpr int kStartPollMs = 100;
}  // namespace

// The workstation program is expected beside this executable and is checked once, here.
WorkstationProcesses::WorkstationProcesses(Office& office)
    : office_(office),
      program_(QCoreApplication::applicationDirPath() + QStringLiteral("/reliability_workstation")) {
    if (!QFileInfo(program_).isExecutable())
        throw DataError(QStringLiteral("%1 is not built").arg(program_));
}

// Processes killed here are not marked as killed.
WorkstationProcesses::~WorkstationProcesses() {
    for (Workstation& w : workstations_) {
        if (w.process->state() != QProcess::NotRunning) {
            w.process->kill();
            w.process->waitForFinished(10000);
        }
    }
}

void WorkstationProcesses::start(const QString& name, const QString& user, const QString& role,
                                 const QStringList& options) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program_);
    // The arguments are office path, log path, user, role, password=..., go=..., then the extra
    // options.
    process->setArguments(QStringList{office_.path(), office_.logPath(name), user, role,
                                      QStringLiteral("password=") + Office::kPassword,
                                      QStringLiteral("go=") + office_.goFile()} +
                          options);
    // The site folder is the working directory, since the workstation starts the program in its
    // current folder.
    process->setWorkingDirectory(office_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    // Standard output truncates the .out file, and standard error appends to the same file.
    const QString out = office_.path() + QStringLiteral("/logs/") + name + QStringLiteral(".out");
    process->setStandardOutputFile(out);
    process->setStandardErrorFile(out, QIODevice::Append);
    process->start();
    if (!process->waitForStarted(30000))
        throw DataError(QStringLiteral("workstation %1 did not start: %2").arg(name, process->errorString()));
    // The pointer is taken before the unique_ptr moves into the vector; the QProcess it owns stays
    // where it is.
    QProcess* started = process.get();
    workstations_.push_back({name, std::move(process)});
    const QString log = office_.logPath(name);
    // Rereads the whole log on every poll, looking for the workstation's ready or failed line.
    auto loggedIn = [&log] {
        for (const LogLine& line : WorkstationLog::read(log))
            if (line.event == QLatin1String("ready") || line.event == QLatin1String("failed"))
                return true;
        return false;
    };
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // waitForFinished(100) acts as a 100 ms pause that ends early if the process exits; running
    // out of time returns without throwing.
    while (!loggedIn() && started->state() != QProcess::NotRunning && !deadline.hasExpired())
        started->waitForFinished(kStartPollMs);
}

void WorkstationProcesses::wait(const QStringList& names, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // One deadline covers all processes: with timeoutMs 60000 and a first process taking 50 s, the
    // next gets about 10 s. Once it has expired, each remaining process still gets 1 ms before it
    // is killed.
    for (Workstation& w : workstations_) {
        // An empty names list means every workstation.
        if (!names.isEmpty() && !names.contains(w.name))
            continue;
        if (w.process->state() == QProcess::NotRunning)
            continue;
        if (!w.process->waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            w.killed = true;
            w.process->kill();
            w.process->waitForFinished(10000);
        }
    }
}

// A prefix match, so "clerk" matches clerk1 and clerk10, and an empty prefix matches all.
QStringList WorkstationProcesses::names(const QString& prefix) const {
    QStringList list;
    for (const Workstation& w : workstations_)
        if (w.name.startsWith(prefix))
            list << w.name;
    return list;
}

QStringList WorkstationProcesses::logs(const QString& prefix) const {
    QStringList list;
    for (const QString& name : names(prefix)) list << office_.logPath(name);
    return list;
}

// Killed processes are left out, because a killed process also ends with CrashExit.
int WorkstationProcesses::crashed() const {
    int n = 0;
    for (const Workstation& w : workstations_)
        n += !w.killed && w.process->state() == QProcess::NotRunning &&
             w.process->exitStatus() == QProcess::CrashExit;
    return n;
}

// Counts processes that exited normally with a non-zero code.
int WorkstationProcesses::failed() const {
    int n = 0;
    for (const Workstation& w : workstations_)
        n += !w.killed && w.process->state() == QProcess::NotRunning &&
             w.process->exitStatus() == QProcess::NormalExit && w.process->exitCode() != 0;
    return n;
}

int WorkstationProcesses::unfinished() const {
    int n = 0;
    for (const Workstation& w : workstations_) n += w.killed;
    return n;
}

}  // namespace dabir::reliability
