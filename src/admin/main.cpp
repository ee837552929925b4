/*
 * Starts the admin tool as a console Qt application: its arguments without the program name, the
 * current folder, the standard output and error streams, whether the error output is a terminal
 * and a terminal prompt for secrets all go to run, whose result is the exit code.
 */
#include "AdminTool.h"
#include "TerminalPrompt.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dabirkhane-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    dabir::admin::TerminalPrompt prompt;
    return dabir::admin::run(QCoreApplication::arguments().mid(1), QStringLiteral("."), out, err,
                             isatty(STDERR_FILENO) == 1, &prompt);
}
