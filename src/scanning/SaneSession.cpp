#include "SaneSession.h"

#include <sane/sane.h>

#include <condition_variable>

namespace dabir::scanning {

namespace {

// Whether SANE is up, and the session that holds it. A session whose last user let go may still be ending
// when the next user asks; the next one starts only once sane_exit has run.
struct Lifetime {
    std::mutex mutex;
    std::condition_variable ended;
    bool up = false;
    std::weak_ptr<SaneSession> session;
};

Lifetime& lifetime() {
    static Lifetime state;
    return state;
}

}  // namespace

std::shared_ptr<SaneSession> SaneSession::acquire(QString& reason) {
    Lifetime& state = lifetime();
    std::unique_lock lock(state.mutex);
    if (auto session = state.session.lock())
        return session;
    state.ended.wait(lock, [&state] { return !state.up; });
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        reason = QStringLiteral("sane_init: %1").arg(QString::fromUtf8(sane_strstatus(status)));
        return nullptr;
    }
    std::shared_ptr<SaneSession> session(new SaneSession);
    state.session = session;
    state.up = true;
    return session;
}

SaneSession::~SaneSession() {
    Lifetime& state = lifetime();
    const std::lock_guard lock(state.mutex);
    sane_exit();
    state.up = false;
    state.ended.notify_all();
}

}  // namespace dabir::scanning
