#pragma once

#include "Scanner.h"

#include <memory>
#include <mutex>

namespace dabir::scanning {

class SaneSession;

// Scans through SANE, whose configuration (SANE_CONFIG_DIR, dll.conf) says which backends look for
// devices. SANE starts at the first search or scan and ends when the last SaneScanner that used it goes, so
// that a scanner made later reads the configuration again. Calls of several threads are served one at a
// time.
class SaneScanner : public Scanner {
public:
    SaneScanner();
    ~SaneScanner() override;

    DeviceSearch devices() override;
    ScanResult scan(const QString& device, const ScanSettings& settings, const Progress& progress,
                    const std::atomic_bool& cancel) override;

private:
    // The running SANE, started on first use; null with `reason` when it does not start.
    std::shared_ptr<SaneSession> session(QString& reason);

    std::mutex sessionMutex_;
    std::shared_ptr<SaneSession> session_;
};

}  // namespace dabir::scanning
