/*
 * Runs one Scanner call on a QThread made for this job and turns its outcome into signals. The
 * worker lambda calls the scanner and then emits one result signal followed by done(). The atomic
 * cancel_ flag is shared with the scanner, which reads it while scanning. The destructor sets the
 * flag and waits for the thread before the members it uses go away.
 */
#include "ScanJob.h"

#include <QThread>

namespace dabir::scanning {

ScanJob::ScanJob(Scanner& scanner, QObject* parent) : QObject(parent), scanner_(scanner) {}

// Waiting is needed because the thread's lambda uses `this`.
ScanJob::~ScanJob() {
    cancel();
    if (thread_)
        thread_->wait();
}

bool ScanJob::isRunning() const {
    return thread_ && !thread_->isFinished();
}

void ScanJob::cancel() {
    cancel_ = true;
}

void ScanJob::start(std::function<void()> work) {
    Q_ASSERT(!thread_);
    // The thread runs only this lambda, so done() comes after whichever result signal the work
    // emitted.
    thread_.reset(QThread::create([this, work = std::move(work)] {
        work();
        emit done();
    }));
    thread_->setObjectName(QStringLiteral("scanning"));
    thread_->start();
}

void ScanJob::findDevices() {
    start([this] {
        const DeviceSearch search = scanner_.devices();
        // A search that finishes after a cancel reports cancelled and drops its list.
        if (cancel_)
            emit cancelled();
        else
            emit devicesFound(search.devices, search.reason);
    });
}

void ScanJob::scan(const QString& device, const ScanSettings& settings) {
    start([this, device, settings] {
        const ScanResult result = scanner_.scan(
            device, settings, [this](int permille) { emit progress(permille); }, cancel_);
        // cancel_ is checked too, so a cancel that arrives after the scanner has returned is still
        // reported as cancelled.
        if (result.cancelled || cancel_)
            emit cancelled();
        else if (!result.reason.isEmpty())
            emit failed(result.reason);
        else
            emit finished(result.page);
    });
}

}  // namespace dabir::scanning
