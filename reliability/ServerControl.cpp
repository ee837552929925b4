/*
 * Stops and starts the PostgreSQL server by running the pg_ctl command taken from
 * DABIR_RELIABILITY_PGCTL, with an action appended, as one child process per call. Any timeout,
 * crash or non-zero exit throws DataError carrying pg_ctl's standard error.
 */
#include "ServerControl.h"

#include "data/DataError.h"

#include <QProcess>

namespace dabir::reliability {

// splitCommand honours quoting; an unset or empty variable gives an empty list, which makes the
// constructor throw, so run can rely on front().
ServerControl::ServerControl()
    : command_(QProcess::splitCommand(qEnvironmentVariable("DABIR_RELIABILITY_PGCTL"))) {
    if (command_.isEmpty())
        throw DataError(
            QStringLiteral("DABIR_RELIABILITY_PGCTL does not say how to stop and start the server"));
}

// For example, stop("fast") runs <command> -m fast stop.
void ServerControl::stop(const QString& mode) {
    run({QStringLiteral("-m"), mode, QStringLiteral("stop")});
}

// pg_ctl restart on a stopped server starts it with the options kept in postmaster.opts.
void ServerControl::start() {
    run({QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("restart")});
}

void ServerControl::run(const QStringList& action) {
    QProcess pgCtl;
    pgCtl.setProgram(command_.front());
    pgCtl.setArguments(command_.mid(1) + action);
    pgCtl.start();
    // The 180 s wait is longer than the 120 s that start passes to pg_ctl with -t, so pg_ctl
    // reports its own timeout first.
    if (!pgCtl.waitForFinished(180000) || pgCtl.exitStatus() != QProcess::NormalExit || pgCtl.exitCode() != 0)
        throw DataError(
            QStringLiteral("pg_ctl %1 failed: %2")
                .arg(action.join(QLatin1Char(' ')), QString::fromLocal8Bit(pgCtl.readAllStandardError())));
}

}  // namespace dabir::reliability
