/*
 * Reads an answer from the terminal without echoing it. ask writes the question to the error
 * output, then a SilentInput scope turns echo off (keeping the newline visible) and installs
 * handlers that restore the saved terminal settings if a signal ends the tool. Leaving that scope
 * restores the settings and the earlier handlers before the line is decoded.
 */
#include "TerminalPrompt.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace dabir::admin {

namespace {

// Kept at file scope because the signal handler needs the saved settings; echoOff is a volatile
// sig_atomic_t so the handler may read it.
termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;

// Turns the echo back on before an interrupt ends the tool, so the terminal is left as it was found.
extern "C" void restoreAndDie(int signal) {
    if (echoOff)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    // Resetting to the default action and raising again ends the tool by the same signal it
    // received.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off while it lives.
class SilentInput {
public:
    SilentInput() {
        // When the standard input has no terminal settings, nothing is changed and the line is
        // read with echo as it is.
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        // The handlers go in before echo goes off, so no interrupt can arrive while echo is off
        // with no handler to restore it.
        for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP})
            previous_[count_++] = {signal, std::signal(signal, restoreAndDie)};
        termios silent = savedTerminal;
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL;
        echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    }
    ~SilentInput() {
        if (echoOff)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
        for (int i = 0; i < count_; ++i) std::signal(previous_[i].signal, previous_[i].handler);
    }
    SilentInput(const SilentInput&) = delete;
    SilentInput& operator=(const SilentInput&) = delete;

private:
    struct Handler {
        int signal = 0;
        void (*handler)(int) = nullptr;
    };
    Handler previous_[5];
    int count_ = 0;
};

}  // namespace

bool TerminalPrompt::canAsk() const {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> TerminalPrompt::ask(const QString& question) {
    std::fputs(question.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    QByteArray line;
    {
        const SilentInput silent;
        int c = 0;
        while ((c = std::getchar()) != EOF && c != '\n') line.append(char(c));
        // Only an end of input with nothing read gives no answer; a last line without a newline is
        // still returned.
        if (c == EOF && line.isEmpty())
            return std::nullopt;
    }
    // Drops the carriage return of a line ended by CR LF.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

void TerminalPrompt::tell(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace dabir::admin
