/*
 * SystemClock reads Qt's current local date and time on every call.
 */
#include "Clock.h"

namespace dabir::platform {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

}  // namespace dabir::platform
