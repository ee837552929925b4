// Scanning through SANE with its "test" backend as the scanner: which devices it lists, pages of the asked
// resolution and colour, a scan cancelled halfway, a device that is not there; and the library's own turning
// of a device's bytes into a picture and of a wanted resolution into one the device allows.
#include "support/SaneConfig.h"

#include "scanning/SaneOptions.h"
#include "scanning/SanePage.h"
#include "scanning/SaneScanner.h"
#include "scanning/ScanJob.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using dabir::scanning::ColourMode;
using dabir::scanning::SaneOptions;
using dabir::scanning::SanePage;
using dabir::scanning::SaneScanner;
using dabir::scanning::ScanJob;
using dabir::scanning::ScannerDevice;
using dabir::scanning::ScanResult;
using dabir::scanning::ScanSettings;
using dabir::test::SaneConfig;

Q_DECLARE_METATYPE(ColourMode)
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The backend's own page: 80 mm by 100 mm, solid black unless told otherwise.
const QStringList kSmallPage = {QStringLiteral("number_of_devices 2")};

// A page slow enough to cancel: the backend waits 20 ms after each buffer.
const QStringList kSlowPage = {QStringLiteral("read-delay true"),
                               QStringLiteral("read-delay-duration 20000")};

ScanResult scanOnce(const QString& device, const ScanSettings& settings, QList<int>* progress = nullptr) {
    SaneScanner scanner;
    const std::atomic_bool cancel = false;
    return scanner.scan(
        device, settings,
        [progress](int permille) {
            if (progress)
                progress->append(permille);
        },
        cancel);
}

int pixels(double millimetres, int resolution) {
    return int(std::lround(millimetres / 25.4 * resolution));
}

}  // namespace

class ScannerTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheConfiguredDevices_data() {
        QTest::addColumn<bool>("testBackend");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two test devices")
            << true << QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")};
        QTest::newRow("no backend") << false << QStringList();
    }
    void listsTheConfiguredDevices() {
        QFETCH(bool, testBackend);
        QFETCH(QStringList, names);
        const SaneConfig config = testBackend ? SaneConfig(kSmallPage) : SaneConfig();
        SaneScanner scanner;
        const auto search = scanner.devices();
        QCOMPARE(search.reason, QString());
        QStringList found;
        for (const ScannerDevice& device : search.devices) {
            found << device.name;
            QVERIFY2(device.description.contains(QLatin1String("frontend-tester")),
                     qPrintable(device.description));
        }
        QCOMPARE(found, names);
    }

    // The page comes at the resolution asked for, in the colour asked for; the solid black test picture is
    // black in every mode (a 1-bit grey sample of 1 is black).
    void scansAPage_data() {
        QTest::addColumn<ColourMode>("mode");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<double>("widthMm");
        QTest::newRow("grey 100") << ColourMode::Grey << 100 << QStringList() << QImage::Format_Grayscale8
                                  << 80.0;
        QTest::newRow("colour 150") << ColourMode::Colour << 150 << QStringList() << QImage::Format_RGB888
                                    << 80.0;
        QTest::newRow("black and white through 1-bit grey")
            << ColourMode::BlackAndWhite << 200 << QStringList() << QImage::Format_Mono << 80.0;
        QTest::newRow("16-bit grey by default")
            << ColourMode::Grey << 75 << QStringList{QStringLiteral("depth 16")} << QImage::Format_Grayscale8
            << 80.0;
    }
    void scansAPage() {
        QFETCH(ColourMode, mode);
        QFETCH(int, resolution);
        QFETCH(QStringList, extra);
        QFETCH(QImage::Format, format);
        QFETCH(double, widthMm);
        const SaneConfig config(kSmallPage + extra);
        QList<int> progress;
        const ScanResult result = scanOnce(QStringLiteral("test:1"), {resolution, mode}, &progress);
        QCOMPARE(result.reason, QString());
        QVERIFY(result.succeeded());
        QCOMPARE(result.page.format(), format);
        QVERIFY2(std::abs(result.page.width() - pixels(widthMm, resolution)) <= 1,
                 qPrintable(QString::number(result.page.width())));
        QVERIFY2(std::abs(result.page.height() - pixels(100, resolution)) <= 1,
                 qPrintable(QString::number(result.page.height())));
        QCOMPARE(result.page.pixelColor(result.page.width() / 2, result.page.height() / 2),
                 QColor(Qt::black));
        QVERIFY(!progress.isEmpty());
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(progress.constLast(), 1000);
    }

    // A device that is not there, or a backend that is not installed, is a reason, never a page.
    void missingDeviceGivesAReason_data() {
        QTest::addColumn<QString>("device");
        QTest::newRow("no such test device") << QStringLiteral("test:9");
        QTest::newRow("no such backend") << QStringLiteral("nosuchbackend:0");
    }
    void missingDeviceGivesAReason() {
        QFETCH(QString, device);
        const SaneConfig config(kSmallPage);
        const ScanResult result = scanOnce(device, {});
        QVERIFY(!result.cancelled);
        QVERIFY(result.page.isNull());
        QVERIFY2(result.reason.startsWith(QLatin1String("sane_open")), qPrintable(result.reason));
    }

    // Cancelled from the asking thread once the page has begun, a slow scan ends soon, cancelled and without
    // a page; a job let go in the middle of its scan ends it as soon.
    void cancelStopsTheScanSoon() {
        const SaneConfig config(kSlowPage);  // the backend's own page: 80 mm by 100 mm
        SaneScanner scanner;
        ScanJob job(scanner);
        QSignalSpy cancelled(&job, &ScanJob::cancelled);
        QSignalSpy finished(&job, &ScanJob::finished);
        QSignalSpy failed(&job, &ScanJob::failed);
        QElapsedTimer sinceCancel;
        connect(&job, &ScanJob::progress, &job, [&](int permille) {
            if (permille > 0 && !job.isCancelled()) {
                job.cancel();
                sinceCancel.start();
            }
        });
        job.scan(QStringLiteral("test:0"), {600, ColourMode::Grey});  // about 4 MB: seconds at this pace
        QVERIFY(cancelled.wait(10000));
        QVERIFY2(sinceCancel.elapsed() < 1500, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);

        auto* dropped = new ScanJob(scanner);
        QSignalSpy started(dropped, &ScanJob::progress);
        dropped->scan(QStringLiteral("test:0"), {600, ColourMode::Grey});
        QVERIFY(started.wait(10000));
        QElapsedTimer deleting;
        deleting.start();
        delete dropped;
        QVERIFY2(deleting.elapsed() < 1500, qPrintable(QString::number(deleting.elapsed())));
    }

    // The device's bytes as a picture: a set bit of 1-bit grey is black, of 1-bit colour full light; 16-bit
    // samples (in the machine's byte order) keep their high byte; the padding at a line's end is skipped; a
    // line cut short is left out.
    void turnsBytesIntoAPicture_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QRgb>>("pixels");  // the first line, then the second
        const QRgb black = qRgb(0, 0, 0);
        const QRgb white = qRgb(255, 255, 255);
        auto word = [](quint16 value) { return QByteArray(reinterpret_cast<const char*>(&value), 2); };
        QTest::newRow("1-bit grey") << int(SANE_FRAME_GRAY) << 1 << 3 << 1 << QByteArray("\xA0\x40", 2)
                                    << QList<QRgb>{black, white, black, white, black, white};
        QTest::newRow("1-bit colour")
            << int(SANE_FRAME_RGB) << 1 << 2 << 1 << QByteArray("\xE0", 1) << QList<QRgb>{white, black};
        QTest::newRow("8-bit grey, padded, a cut line")
            << int(SANE_FRAME_GRAY) << 8 << 2 << 3 << QByteArray("\x10\x20\xFF\x30\x40\xFF\x50", 7)
            << QList<QRgb>{qRgb(0x10, 0x10, 0x10), qRgb(0x20, 0x20, 0x20), qRgb(0x30, 0x30, 0x30),
                           qRgb(0x40, 0x40, 0x40)};
        QTest::newRow("8-bit colour") << int(SANE_FRAME_RGB) << 8 << 1 << 3 << QByteArray("\x01\x02\x03", 3)
                                      << QList<QRgb>{qRgb(1, 2, 3)};
        QTest::newRow("16-bit grey") << int(SANE_FRAME_GRAY) << 16 << 2 << 4 << word(0x12FF) + word(0xAB00)
                                     << QList<QRgb>{qRgb(0x12, 0x12, 0x12), qRgb(0xAB, 0xAB, 0xAB)};
        QTest::newRow("16-bit colour")
            << int(SANE_FRAME_RGB) << 16 << 1 << 6 << word(0x0102) + word(0x8000) + word(0xFFFF)
            << QList<QRgb>{qRgb(1, 0x80, 0xFF)};
    }
    void turnsBytesIntoAPicture() {
        QFETCH(int, format);
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QRgb>, pixels);
        SANE_Parameters parameters{};
        parameters.format = SANE_Frame(format);
        parameters.last_frame = SANE_TRUE;
        parameters.bytes_per_line = bytesPerLine;
        parameters.pixels_per_line = width;
        parameters.lines = -1;
        parameters.depth = depth;
        SanePage page(parameters);
        QCOMPARE(page.unsupported(), QString());
        // Read in pieces of two bytes, as a device may send them.
        for (qsizetype at = 0; at < bytes.size(); at += 2) {
            const QByteArray piece = bytes.mid(at, 2);
            std::memcpy(page.room(8), piece.constData(), piece.size());
            page.keep(int(piece.size()));
        }
        const QImage image = page.image();
        QList<QRgb> read;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) read << (image.pixel(x, y) | 0xFF000000u);
        QCOMPARE(read, pixels);
    }

    // A wanted resolution the device does not allow becomes the nearest it does.
    void nearestResolution_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("range");  // min, max, step; empty for the list
        QTest::addColumn<QList<int>>("list");
        QTest::addColumn<double>("wanted");
        QTest::addColumn<double>("taken");
        QTest::newRow("inside a range")
            << int(SANE_TYPE_INT) << QList<int>{75, 1200, 1} << QList<int>() << 300.0 << 300.0;
        QTest::newRow("above a range")
            << int(SANE_TYPE_INT) << QList<int>{75, 600, 1} << QList<int>() << 1200.0 << 600.0;
        QTest::newRow("between steps")
            << int(SANE_TYPE_INT) << QList<int>{100, 1200, 100} << QList<int>() << 340.0 << 300.0;
        QTest::newRow("fixed range") << int(SANE_TYPE_FIXED) << QList<int>{1, 1200, 0} << QList<int>()
                                     << 300.0 << 300.0;
        QTest::newRow("list") << int(SANE_TYPE_INT) << QList<int>() << QList<int>{75, 150, 600, 1200} << 300.0
                              << 150.0;
        QTest::newRow("list, exact") << int(SANE_TYPE_INT) << QList<int>() << QList<int>{150, 300} << 300.0
                                     << 300.0;
    }
    void nearestResolution() {
        QFETCH(int, type);
        QFETCH(QList<int>, range);
        QFETCH(QList<int>, list);
        QFETCH(double, wanted);
        QFETCH(double, taken);
        auto word = [type](int value) {
            return type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(value);
        };
        SANE_Option_Descriptor option{};
        option.type = SANE_Value_Type(type);
        SANE_Range saneRange{};
        QList<SANE_Word> words{SANE_Word(list.size())};
        if (!range.isEmpty()) {
            saneRange = {word(range[0]), word(range[1]), word(range[2])};
            option.constraint_type = SANE_CONSTRAINT_RANGE;
            option.constraint.range = &saneRange;
        } else {
            for (int value : list) words << word(value);
            option.constraint_type = SANE_CONSTRAINT_WORD_LIST;
            option.constraint.word_list = words.constData();
        }
        QCOMPARE(SaneOptions::nearest(option, wanted), taken);
    }
};

QTEST_GUILESS_MAIN(ScannerTest)
#include "tst_scanner.moc"
