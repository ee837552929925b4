#pragma once

#include <QDateTime>

namespace dabir::platform {
class Clock;
}

namespace dabir::app::login {

// Slows the guessing of passwords at one workstation. The first failures in a row cost nothing; after
// kFreeFailures of them each further attempt must wait, from the last failure on, a time that doubles with
// every failure (2, 4, 8 ... seconds, at most kLongestWaitMs). An accepted login starts the count again.
// Time is read from the clock given, so tests move it by hand.
class GuessBrake {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr qint64 kFirstWaitMs = 2000;
    static constexpr qint64 kLongestWaitMs = 60000;

    explicit GuessBrake(const platform::Clock& clock) : clock_(&clock) {}

    // The wait that follows `failures` failures in a row.
    static qint64 waitAfter(int failures);

    void failed();
    void accepted() { failures_ = 0; }
    int failuresInARow() const { return failures_; }
    // Milliseconds still to wait before the next attempt may be checked; 0 when it may be now.
    qint64 waitLeftMs() const;

private:
    const platform::Clock* clock_;
    int failures_ = 0;
    QDateTime lastFailure_;
};

}  // namespace dabir::app::login
