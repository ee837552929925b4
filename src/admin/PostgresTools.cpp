/*
 * Helpers for running the PostgreSQL client programs against the connected server.
 * serverMajorVersion asks the server for its major version, and findPostgresProgram picks a client
 * binary at least that new. postgresConnectionArguments and runPostgresProgram then start that
 * binary with the connection's host, port, user and password, without a shell and without a
 * prompt. A failure at any step surfaces as DataError.
 */
#include "PostgresTools.h"

#include "data/Connection.h"
#include "data/DataError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>

namespace dabir::admin {

namespace {

const QString kDebianPostgresRoot = QStringLiteral("/usr/lib/postgresql");

// The major version a client program reports ("pg_dump (PostgreSQL) 15.4" gives 15), or 0.
int programMajorVersion(const QString& program) {
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    // A program that cannot start, runs over 30 seconds, or exits abnormally or with a non-zero
    // code counts as version 0, which fails the version test for any server major above 0.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return 0;
    static const QRegularExpression version(QStringLiteral("\\(PostgreSQL\\)\\s+([0-9]+)"));
    const QRegularExpressionMatch match =
        version.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool isProgram(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

}  // namespace

int serverMajorVersion(const Connection& connection) {
    QSqlQuery query = connection.exec(QStringLiteral("SHOW server_version_num"));
    const int number = query.next() ? query.value(0).toString().toInt() : 0;
    if (number <= 0)
        throw DataError(QStringLiteral("The PostgreSQL server did not tell its version"));
    // server_version_num is a plain integer such as 150004 for 15.4; dividing by 10000 gives 15.
    return number / 10000;
}

QString findPostgresProgram(const QString& name, int serverMajor) {
    QStringList candidates{
        QStringLiteral("%1/%2/bin/%3").arg(kDebianPostgresRoot).arg(serverMajor).arg(name)};
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        candidates.append(onPath);
    // Every directory under the Debian root is tried as a version, newest first by its numeric
    // name; names that are not numbers convert to 0 and sort after all numbered ones.
    QStringList versions = QDir(kDebianPostgresRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions)
        candidates.append(QStringLiteral("%1/%2/bin/%3").arg(kDebianPostgresRoot, version, name));

    // Candidates are tried in order: the exact version's Debian path, then the PATH, then the
    // installed versions. The first executable that reports a major of at least serverMajor is
    // returned.
    for (const QString& candidate : candidates) {
        if (isProgram(candidate) && programMajorVersion(candidate) >= serverMajor)
            return candidate;
    }
    throw DataError(
        QStringLiteral("%1 of PostgreSQL %2 or newer is needed for this server and was not found; "
                       "install the package postgresql-client-%2")
            .arg(name)
            .arg(serverMajor));
}

QStringList postgresConnectionArguments(const ConnectionSettings& settings) {
    QStringList arguments;
    const HostPort hostPort = splitHostPort(settings.dataSource.trimmed());
    // An empty host or a port of 0 adds no option, leaving the client to its own defaults.
    if (!hostPort.host.isEmpty())
        arguments << QStringLiteral("--host=") + hostPort.host;
    if (hostPort.port > 0)
        arguments << QStringLiteral("--port=%1").arg(hostPort.port);
    if (!settings.user.isEmpty())
        arguments << QStringLiteral("--username=") + settings.user;
    arguments << QStringLiteral("--no-password");
    return arguments;
}

void runPostgresProgram(const QString& program, const QStringList& arguments,
                        const ConnectionSettings& settings) {
    // The password is placed only in the child's copy of the environment, never on its command
    // line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!settings.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), settings.password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input is the null device, so nothing can be read interactively; standard output is
    // discarded, and only the error output is kept for messages.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const QString name = QFileInfo(program).fileName();
    if (!process.waitForStarted())
        throw DataError(QStringLiteral("Cannot start %1: %2").arg(program, process.errorString()));
    // No time limit is set: a dump or restore runs as long as it takes.
    process.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A crash is reported as stopped, and a non-zero exit as failed with its code; either message
    // carries the program's error output when it wrote any.
    if (process.exitStatus() != QProcess::NormalExit)
        throw DataError(
            QStringLiteral("%1 stopped: %2").arg(name, errors.isEmpty() ? process.errorString() : errors));
    if (process.exitCode() != 0)
        throw DataError(QStringLiteral("%1 failed (exit code %2): %3")
                            .arg(name)
                            .arg(process.exitCode())
                            .arg(errors.isEmpty() ? QStringLiteral("no message") : errors));
}

}  // namespace dabir::admin
