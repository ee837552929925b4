/*
 * Scans pages and lists devices through the SANE library. Both devices() and scan() first get the
 * shared SANE session, which is started on first use under sessionMutex_, and then hold the
 * session's `calls` mutex so that only one SANE call sequence runs at a time. scan() opens the
 * device through OpenDevice, which closes it on every return, applies the settings, starts the
 * frame and hands over to readPage. readPage reads chunks into a SanePage, reports progress in
 * permille and ends the scan with sane_cancel. Each outcome is returned as a ScanResult built by
 * failure(), cancelled() or a successful image.
 */
#include "SaneScanner.h"

#include "SaneOptions.h"
#include "SanePage.h"
#include "SaneSession.h"

#include <sane/sane.h>

namespace dabir::scanning {

namespace {

// Each sane_read asks for up to this many bytes, written into the room the page makes for them.
constexpr int kReadSize = 32 * 1024;

// Gives, for example, "sane_start: " followed by SANE's own text for the status.
QString statusText(const QString& what, SANE_Status status) {
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sane_strstatus(status)));
}

// An open device, closed whatever way the scan ends.
class OpenDevice {
public:
    // On failure the handle is reset to null so that the destructor does not close it, and the
    // status is kept for the error message.
    explicit OpenDevice(const QString& name) {
        status_ = sane_open(name.toUtf8().constData(), &handle_);
        if (status_ != SANE_STATUS_GOOD)
            handle_ = nullptr;
    }
    ~OpenDevice() {
        if (handle_)
            sane_close(handle_);
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    SANE_Handle handle() const { return handle_; }
    SANE_Status status() const { return status_; }

private:
    SANE_Handle handle_ = nullptr;
    SANE_Status status_ = SANE_STATUS_GOOD;
};

// A failure has no image and is not cancelled, so succeeded() is false because the reason is not
// empty.
ScanResult failure(const QString& reason) {
    return {QImage(), false, reason};
}

// A cancelled result has no reason; the flag alone tells it apart from a failure.
ScanResult cancelled() {
    return {QImage(), true, QString()};
}

// Reads the started page up to its end, the cancel flag looked at before every read.
ScanResult readPage(SANE_Handle handle, const Scanner::Progress& progress, const std::atomic_bool& cancel) {
    // The parameters of the started frame give the page its size and format, so this runs after
    // sane_start.
    SANE_Parameters parameters{};
    SANE_Status status = sane_get_parameters(handle, &parameters);
    if (status != SANE_STATUS_GOOD)
        return failure(statusText(QStringLiteral("sane_get_parameters"), status));
    SanePage page(parameters);
    if (const QString why = page.unsupported(); !why.isEmpty())
        return failure(why);
    // The expected size is not always known; when it is zero or less, progress is reported as -1.
    const qint64 expected = page.expectedBytes();
    // -2 is outside the range -1..1000 that permille can take, so the first good read reports
    // progress.
    int reported = -2;
    for (;;) {
        // Checked before every read; sane_cancel tells the backend to stop before the cancelled
        // result is returned.
        if (cancel)
            return sane_cancel(handle), cancelled();
        SANE_Int read = 0;
        status = sane_read(handle, page.room(kReadSize), kReadSize, &read);
        // Bytes count only on a good read; on EOF or an error nothing is kept.
        page.keep(status == SANE_STATUS_GOOD ? read : 0);
        if (status == SANE_STATUS_EOF)
            break;
        // The backend has already ended the scan itself, so no sane_cancel is sent here.
        if (status == SANE_STATUS_CANCELLED)
            return cancelled();
        if (status != SANE_STATUS_GOOD)
            return sane_cancel(handle), failure(statusText(QStringLiteral("sane_read"), status));
        // Example: expected 2,000,000 bytes and 500,000 read give 250; a device that sends more
        // than expected is held at 1000.
        const int permille = expected > 0 ? int(qMin<qint64>(1000, page.bytesRead() * 1000 / expected)) : -1;
        // Only a change is reported, so repeated chunks at the same permille do not call back.
        if (permille != reported && progress)
            progress(permille);
        reported = permille;
    }
    // Only one frame is read, so a page the device sends in several frames is refused.
    if (!parameters.last_frame)
        return sane_cancel(handle), failure(QStringLiteral("pages of several frames are not supported"));
    // The device stays ready for its next page until it is told the scan is over.
    sane_cancel(handle);
    QImage image = page.image();
    if (image.isNull())
        return failure(QStringLiteral("the device sent no whole line"));
    return {image, false, QString()};
}

}  // namespace

SaneScanner::SaneScanner() = default;
SaneScanner::~SaneScanner() = default;

// The lock keeps two threads from starting SANE twice. A failed start leaves session_ null, so the
// next call tries again.
std::shared_ptr<SaneSession> SaneScanner::session(QString& reason) {
    const std::lock_guard lock(sessionMutex_);
    if (!session_)
        session_ = SaneSession::acquire(reason);
    return session_;
}

DeviceSearch SaneScanner::devices() {
    DeviceSearch search;
    const std::shared_ptr<SaneSession> sane = session(search.reason);
    if (!sane)
        return search;
    // Held for the whole listing, so a scan on another thread waits for it and the other way
    // round.
    const std::lock_guard lock(sane->calls);
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        search.reason = statusText(QStringLiteral("sane_get_devices"), status);
        return search;
    }
    // SANE ends the list with a null entry.
    for (; list && *list; ++list) {
        const SANE_Device& device = **list;
        // Trimming removes the space left when the vendor or the model is empty.
        const QString description =
            QStringLiteral("%1 %2").arg(QString::fromUtf8(device.vendor), QString::fromUtf8(device.model));
        search.devices.append({QString::fromUtf8(device.name), description.trimmed()});
    }
    return search;
}

ScanResult SaneScanner::scan(const QString& device, const ScanSettings& settings, const Progress& progress,
                             const std::atomic_bool& cancel) {
    QString reason;
    const std::shared_ptr<SaneSession> sane = session(reason);
    if (!sane)
        return failure(reason);
    // Held until the scan ends, including the reading of the page.
    const std::lock_guard lock(sane->calls);
    // A cancel set while waiting for the lock stops the scan before the device is opened.
    if (cancel)
        return cancelled();
    const OpenDevice open(device);
    if (!open.handle())
        return failure(statusText(QStringLiteral("sane_open(%1)").arg(device), open.status()));
    if (const QString refused = SaneOptions(open.handle()).apply(settings); !refused.isEmpty())
        return failure(refused);
    // Checked again so that a cancel during option setup does not start the page.
    if (cancel)
        return cancelled();
    const SANE_Status status = sane_start(open.handle());
    if (status != SANE_STATUS_GOOD) {
        // Resets the device after a failed start, before OpenDevice closes it.
        sane_cancel(open.handle());
        return failure(statusText(QStringLiteral("sane_start"), status));
    }
    ScanResult result = readPage(open.handle(), progress, cancel);
    // A device without a black-and-white mode or a 1-bit depth sent grey.
    if (result.succeeded() && settings.mode == ColourMode::BlackAndWhite && result.page.depth() != 1)
        result.page = result.page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    return result;
}

}  // namespace dabir::scanning
