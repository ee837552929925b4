#pragma once

#include "scanning/Scanner.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace dabir::platform {
class Prompter;
}

namespace dabir::scanning {
class ScanJob;
}

namespace dabir::letters {

// The texts of a scan from a scanner.
namespace scanTexts {
inline const QString kSearching = QStringLiteral("در جست‌وجوی اسکنر…");
inline const QString kCancel = QStringLiteral("انصراف");
inline const QString kChooseTitle = QStringLiteral("انتخاب اسکنر");
inline const QString kChoose = QStringLiteral("تصویر با کدام اسکنر گرفته شود؟");
// %1 the scanner as the clerk knows it.
inline const QString kScanning = QStringLiteral("در حال اسکن تصویر با %1…");
inline const QString kCancelled = QStringLiteral("اسکن لغو شد؛ تصویری ذخیره نشد.");
inline const QString kFailed = QStringLiteral(
    "اسکن تصویر انجام نشد؛ تصویری ذخیره نشد.\nروشن بودن و اتصال اسکنر را بررسی کنید و دوباره "
    "اسکن کنید.");
}  // namespace scanTexts

// A page from a scanner, step by step as the images window takes it: the search for devices under a busy
// box, the choice of a device, the scan under a progress box. Each box is modal to the window and has a
// cancel button; the search and the scan run on a thread of their own, so the window keeps drawing. A
// cancelled or failed step tells the clerk (a cancelled search excepted: the clerk just stopped it) and gives
// nothing.
class DeviceScan {
public:
    DeviceScan(QWidget& window, platform::Prompter& prompter) : window_(window), prompter_(prompter) {}

    // The devices found, none when the scanning library does not start; nullopt when the clerk stopped the
    // search.
    std::optional<QList<scanning::ScannerDevice>> findDevices(scanning::Scanner& scanner);
    // The only device, or the one the clerk chooses (the last one chosen offered first); nullopt when the
    // clerk cancelled.
    std::optional<scanning::ScannerDevice> pickDevice(const QList<scanning::ScannerDevice>& devices);
    // The scanned page; null when the clerk cancelled or the scan failed.
    QImage scanPage(scanning::Scanner& scanner, const scanning::ScannerDevice& device,
                    const scanning::ScanSettings& settings);

    // How a device reads in the choice: its description, then its name.
    static QString shownName(const scanning::ScannerDevice& device);

private:
    scanning::ScanJob* startJob(scanning::Scanner& scanner);
    QProgressBar* prepare(QProgressDialog& box, const QString& label) const;

    QWidget& window_;
    platform::Prompter& prompter_;
    QString lastDevice_;
};

}  // namespace dabir::letters
