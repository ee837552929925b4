#pragma once

#include "Scanner.h"

#include <QString>

#include <sane/sane.h>

namespace dabir::scanning {

// The options of an open device that a scan sets: mode, depth and resolution, each only where the device
// offers it and lets it be set. A device without a black-and-white mode scans 1-bit grey when it can.
class SaneOptions {
public:
    explicit SaneOptions(SANE_Handle handle) : handle_(handle) {}

    // Sets what the device offers of `settings`; the reason of the first option the device refused.
    QString apply(const ScanSettings& settings);

    // The device's own mode names, in the order they are preferred for each of ours.
    static QStringList modeNames(ColourMode mode);
    // The value of a range or list nearest to `wanted`.
    static double nearest(const SANE_Option_Descriptor& option, double wanted);

private:
    int find(const char* name) const;
    const SANE_Option_Descriptor* settable(int index) const;
    QString setMode(ColourMode mode, bool& greyForLineart);
    QString setNumber(const char* name, double wanted);
    QString set(int index, void* value);

    SANE_Handle handle_;
};

}  // namespace dabir::scanning
