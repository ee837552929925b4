#include "GuessBrake.h"

#include "platform/Clock.h"

#include <algorithm>

namespace dabir::app::login {

qint64 GuessBrake::waitAfter(int failures) {
    if (failures < kFreeFailures)
        return 0;
    const int doublings = std::min(failures - kFreeFailures, 16);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

void GuessBrake::failed() {
    ++failures_;
    lastFailure_ = clock_->now();
}

qint64 GuessBrake::waitLeftMs() const {
    const qint64 wait = waitAfter(failures_);
    if (wait == 0)
        return 0;
    const qint64 passed = lastFailure_.msecsTo(clock_->now());
    // A clock set back (or a failure dated in the future) leaves the whole wait to run.
    if (passed < 0)
        return wait;
    return std::max<qint64>(0, wait - passed);
}

}  // namespace dabir::app::login
