#pragma once

#include <QString>
#include <memory>
#include <mutex>

namespace dabir::scanning {

// SANE while it runs in this process: sane_init when the first user asks, sane_exit when the last one lets
// go. SANE is not made for calls from several threads at once: a caller holds `calls` around its work.
class SaneSession {
public:
    // The running session, started when none runs; null with SANE's reason when it does not start.
    static std::shared_ptr<SaneSession> acquire(QString& reason);
    ~SaneSession();

    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    std::mutex calls;

private:
    SaneSession() = default;
};

}  // namespace dabir::scanning
