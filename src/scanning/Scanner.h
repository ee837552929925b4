#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace dabir::scanning {

// A scanner as the scanning library names it ("test:0", "genesys:libusb:001:004") and as a clerk knows it
// ("Canon LiDE 220").
struct ScannerDevice {
    QString name;
    QString description;
    bool operator==(const ScannerDevice&) const = default;
};

enum class ColourMode { Colour, Grey, BlackAndWhite };

struct ScanSettings {
    int resolution = 300;  // dots per inch; the device's nearest is taken
    ColourMode mode = ColourMode::Grey;
};

// What a search for scanners found. `reason` says why the search itself failed (the library could not
// start); the list is then empty.
struct DeviceSearch {
    QList<ScannerDevice> devices;
    QString reason;
};

// One scanned page, or why there is none: the clerk cancelled, or the device's reason.
struct ScanResult {
    QImage page;
    bool cancelled = false;
    QString reason;

    bool succeeded() const { return !cancelled && reason.isEmpty() && !page.isNull(); }
};

// What scans pages. Both calls block until done; ScanJob runs them on a thread of their own.
class Scanner {
public:
    // Permille of the page read so far; -1 while the page's length is unknown.
    using Progress = std::function<void(int permille)>;

    virtual ~Scanner() = default;

    virtual DeviceSearch devices() = 0;
    // Scans one page. `cancel` may be set from any thread; the scan then stops soon and the result says it
    // was cancelled. `progress` is called on the scanning thread.
    virtual ScanResult scan(const QString& device, const ScanSettings& settings, const Progress& progress,
                            const std::atomic_bool& cancel) = 0;
};

}  // namespace dabir::scanning
