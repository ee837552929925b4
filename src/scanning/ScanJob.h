#pragma once

#include "Scanner.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace dabir::scanning {

// Runs one search for devices or one scan of a scanner on a thread of its own, so that the window that
// asked stays responsive; what comes of it arrives as signals in the thread the job lives in. One job does
// one thing: start it once. cancel() may be called from any thread; destroying the job cancels it and waits
// for its thread.
class ScanJob : public QObject {
    Q_OBJECT
public:
    explicit ScanJob(Scanner& scanner, QObject* parent = nullptr);
    ~ScanJob() override;

    void findDevices();
    void scan(const QString& device, const ScanSettings& settings);
    void cancel();

    bool isCancelled() const { return cancel_; }
    // Whether the thread is still at work.
    bool isRunning() const;

signals:
    void devicesFound(const QList<dabir::scanning::ScannerDevice>& devices, const QString& reason);
    void progress(int permille);  // -1 while the page's length is unknown
    void finished(const QImage& page);
    void failed(const QString& reason);
    void cancelled();
    // After every other signal: the thread has done its work.
    void done();

private:
    void start(std::function<void()> work);

    Scanner& scanner_;
    std::atomic_bool cancel_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace dabir::scanning
