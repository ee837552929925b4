/*
 * Runs the scanner steps for a window. Each search or scan is a ScanJob parented to the window
 * that deletes itself after done. It is watched under a QProgressDialog whose exec blocks until a
 * job signal or the clerk's cancel closes it. The lambdas write results into locals of the calling
 * method; they are connected with the box as context, so they are disconnected when the box goes
 * out of scope. A QPointer follows each job, so a cancel after exec reaches the job only while it
 * still exists.
 */
#include "DeviceScan.h"

#include "platform/Prompter.h"
#include "scanning/ScanJob.h"

#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>

namespace dabir::letters {

using scanning::ScanJob;
using scanning::ScannerDevice;

QString DeviceScan::shownName(const ScannerDevice& device) {
    // For example, a device named usb-1 with the description Desk scanner reads "Desk scanner
    // (usb-1)"; with no description, just the name.
    return device.description.isEmpty() ? device.name
                                        : QStringLiteral("%1 (%2)").arg(device.description, device.name);
}

// A job of the window's, gone once its thread is done: a search or scan the clerk left behind ends on its own
// without holding the window up.
ScanJob* DeviceScan::startJob(scanning::Scanner& scanner) {
    auto* job = new ScanJob(scanner, &window_);
    // Deletion is queued on the job's own done signal, so the job can outlive the box that watched
    // it.
    QObject::connect(job, &ScanJob::done, job, &QObject::deleteLater);
    return job;
}

QProgressBar* DeviceScan::prepare(QProgressDialog& box, const QString& label) const {
    box.setObjectName(QStringLiteral("ScanProgress"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(platform::Prompter::applicationTitle());
    // Window-modal blocks only the owning window, not the rest of the program.
    box.setWindowModality(Qt::WindowModal);
    box.setLabelText(label);
    box.setCancelButtonText(scanTexts::kCancel);
    // With auto close and auto reset off, the box ends only through accept, reject or its own
    // cancel.
    box.setAutoClose(false);
    box.setAutoReset(false);
    // A minimum duration of zero shows the box at once instead of after a delay.
    box.setMinimumDuration(0);
    box.setMinimumWidth(360);
    // The bar is moved directly: QProgressDialog::setValue runs the event loop of a modal box.
    auto* bar = new QProgressBar(&box);
    // A range of 0 to 0 makes the bar a busy indicator until the job reports a permille.
    bar->setRange(0, 0);
    bar->setLayoutDirection(Qt::RightToLeft);
    box.setBar(bar);
    return bar;
}

std::optional<QList<ScannerDevice>> DeviceScan::findDevices(scanning::Scanner& scanner) {
    QPointer<ScanJob> job = startJob(scanner);
    QProgressDialog box(&window_);
    prepare(box, scanTexts::kSearching);
    std::optional<QList<ScannerDevice>> found;
    QObject::connect(job, &ScanJob::devicesFound, &box, [&](const QList<ScannerDevice>& devices) {
        found = devices;
        box.accept();
    });
    QObject::connect(job, &ScanJob::cancelled, &box, &QDialog::reject);
    QObject::connect(&box, &QProgressDialog::canceled, job, &ScanJob::cancel);
    job->findDevices();
    box.exec();
    // After a cancel from either side found stays empty, and a job that still exists is told to
    // stop.
    if (!found && job)
        job->cancel();
    return found;
}

std::optional<ScannerDevice> DeviceScan::pickDevice(const QList<ScannerDevice>& devices) {
    // A single device is taken without asking the clerk.
    if (devices.size() == 1)
        return devices.constFirst();
    QStringList items;
    int current = 0;
    for (int i = 0; i < devices.size(); ++i) {
        items << shownName(devices[i]);
        // The device chosen last time is preselected; otherwise the first entry is.
        if (devices[i].name == lastDevice_)
            current = i;
    }
    const std::optional<int> chosen =
        prompter_.choose(scanTexts::kChooseTitle, scanTexts::kChoose, items, current);
    // A cancelled choice, or an index outside the list, gives nullopt and leaves lastDevice_ as it
    // was.
    if (!chosen || *chosen < 0 || *chosen >= devices.size())
        return std::nullopt;
    lastDevice_ = devices[*chosen].name;
    return devices[*chosen];
}

QImage DeviceScan::scanPage(scanning::Scanner& scanner, const ScannerDevice& device,
                            const scanning::ScanSettings& settings) {
    QPointer<ScanJob> job = startJob(scanner);
    QProgressDialog box(&window_);
    // The device's Latin name set apart, so that the text around it keeps its right-to-left order.
    const QString name = device.description.isEmpty() ? device.name : device.description;
    QProgressBar* bar = prepare(box, scanTexts::kScanning.arg(QChar(0x2068) + name + QChar(0x2069)));
    QImage page;
    QString reason;
    bool ended = false;
    QObject::connect(job, &ScanJob::progress, &box, [bar](int permille) {
        // A negative permille switches back to the busy bar; for example, 250 fills a quarter of
        // the 0 to 1000 range.
        if (permille < 0) {
            bar->setRange(0, 0);
        } else {
            bar->setRange(0, 1000);
            bar->setValue(permille);
        }
    });
    QObject::connect(job, &ScanJob::finished, &box, [&](const QImage& scanned) {
        page = scanned;
        ended = true;
        box.accept();
    });
    QObject::connect(job, &ScanJob::failed, &box, [&](const QString& why) {
        reason = why;
        ended = true;
        box.reject();
    });
    QObject::connect(job, &ScanJob::cancelled, &box, &QDialog::reject);
    QObject::connect(&box, &QProgressDialog::canceled, job, &ScanJob::cancel);
    job->scan(device.name, settings);
    box.exec();
    // ended is set only by finished or failed, so any cancel, from the clerk or from the job,
    // lands here.
    if (!ended) {
        // Cancelled, whatever the scanner still sends.
        if (job)
            job->cancel();
        prompter_.information(scanTexts::kCancelled);
        return {};
    }
    // A finished scan that delivered a null image is reported as a failure, with an empty reason.
    if (page.isNull()) {
        prompter_.error(scanTexts::kFailed, {}, reason);
        return {};
    }
    return page;
}

}  // namespace dabir::letters
