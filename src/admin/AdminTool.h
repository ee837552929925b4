#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace dabir::admin {

class SecretPrompt;

// Exit codes of dabirkhane-admin.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the database or a file refused; the message says why
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

// Runs one command of the admin tool (`arguments` without the program name) for the site in `siteFolder`,
// writing results to `out` and errors and progress to `err`; returns the exit code. With `errIsTerminal`
// the progress bars are redrawn in place, otherwise written as plain lines. Secrets that no file or
// environment variable gives are asked of `prompt` (none: nobody to ask).
int run(const QStringList& arguments, const QString& siteFolder, QTextStream& out, QTextStream& err,
        bool errIsTerminal = false, SecretPrompt* prompt = nullptr);

QString usageText();

}  // namespace dabir::admin
