// The images window driven as a clerk drives it: a letter's page picture attached from a chosen file, scanned
// from a scanner (SANE's test backend) or taken from the scan file when SANE finds no scanner, replaced,
// shown on the picture page and deleted; a page is stored once and never lost, whatever the disk refuses, and
// only the letter's own picture is read.
#include "support/EngineReads.h"
#include "support/RunningProgram.h"
#include "support/SaneConfig.h"
#include "support/StoredRows.h"

#include "data/Transaction.h"
#include "letters/DeviceScan.h"
#include "letters/LetterImagesWindow.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "scanning/SaneScanner.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <optional>

using dabir::letters::LetterImagesWindow;
using dabir::letters::LetterWindow;
using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::scanning::ScannerDevice;
using dabir::scanning::ScanResult;
using dabir::scanning::ScanSettings;
using dabir::test::EngineReads;
using dabir::test::RunningProgram;
using dabir::test::SaneConfig;
using dabir::test::StoredRows;
namespace scanTexts = dabir::letters::scanTexts;
namespace imageTexts = dabir::letters::imageTexts;
namespace texts = dabir::letters::texts;

namespace {

const QString kShowDelete = QStringLiteral("show delete");
const QString kNothing;

struct StoredPicture {
    QString year;
    qint64 indicator = 0;
    QByteArray bytes;
    bool operator==(const StoredPicture& o) const {
        return year == o.year && indicator == o.indicator && bytes == o.bytes;
    }
};

char* toString(const StoredPicture& p) {
    return qstrdup(
        QStringLiteral("%1/%2 (%3 bytes)").arg(p.year).arg(p.indicator).arg(p.bytes.size()).toUtf8());
}

// Keeps a file from being moved or removed while the object lives, as a read-only folder or another program
// holding the file does. Folder rights do not bind the superuser, who gets the file marked immutable instead.
class Pinned {
public:
    explicit Pinned(const QString& path) : path_(path), folder_(QFileInfo(path).absolutePath()) {
        if (geteuid() == 0) {
            pinned_ = setImmutable(true);
        } else {
            permissions_ = QFile::permissions(folder_);
            pinned_ = QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~Pinned() {
        if (pinned_ && geteuid() == 0)
            setImmutable(false);
        else if (pinned_)
            QFile::setPermissions(folder_, permissions_);
    }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

    bool pinned() const { return pinned_; }

private:
    bool setImmutable(bool on) const {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString path_;
    QString folder_;
    QFileDevice::Permissions permissions_;
    bool pinned_ = false;
};

// SANE as the program has it, noting which device each page was scanned from.
class RecordingScanner : public dabir::scanning::Scanner {
public:
    dabir::scanning::DeviceSearch devices() override { return sane_.devices(); }
    ScanResult scan(const QString& device, const ScanSettings& settings, const Progress& progress,
                    const std::atomic_bool& cancel) override {
        scanned.append(device);
        return sane_.scan(device, settings, progress, cancel);
    }
    QStringList scanned;

private:
    dabir::scanning::SaneScanner sane_;
};

// The scanners of SANE's test backend the scanning tests use: two devices, each page read slowly enough to be
// cancelled in the middle.
const QStringList kTestScanners{QStringLiteral("number_of_devices 2"), QStringLiteral("read-delay true"),
                                QStringLiteral("read-delay-duration 20000")};

struct Register {
    explicit Register(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 41);
        started = program.start();
        window = program.forms->find<LetterImagesWindow>(QStringLiteral("TForm34"));
    }

    // Shows the window for a letter as the letter windows do, without waiting for it to close.
    LetterImagesWindow* open(const QString& year, const QString& indicator) {
        window->askFor(year, indicator);
        window->show();
        return window;
    }

    // A small real JPEG in the site folder; its bytes as written.
    QByteArray writeJpeg(const QString& relative, const QColor& colour) {
        const QString path = program.site.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(colour);
        if (!image.save(path, "JPG"))
            return {};
        return fileBytes(relative);
    }

    QByteArray fileBytes(const QString& relative) const {
        QFile file(program.site.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool exists(const QString& relative) const { return QFile::exists(program.site.filePath(relative)); }

    // The files of a folder of the site: name -> bytes.
    QMap<QString, QByteArray> folderFiles(const QString& relative) const {
        QMap<QString, QByteArray> files;
        const QDir folder(program.site.filePath(relative));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            files.insert(name, fileBytes(relative + QLatin1Char('/') + name));
        return files;
    }

    void attach(const QString& relative) {
        program.prompter.queueFile(program.site.filePath(relative));
        click(window->attachButton());
    }

    static void click(QPushButton* button) {
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Every stored picture in the order stored.
    QList<StoredPicture> pictures() {
        QList<StoredPicture> rows;
        for (const QVariantList& row :
             StoredRows(program.site.db().connect(), QStringLiteral("pic_list"))
                 .orderBy({QStringLiteral("ID")})
                 .rows({QStringLiteral("sal"), QStringLiteral("shomare_andikator"), QStringLiteral("pic")}))
            rows.append({row[0].toString(), row[1].toLongLong(), row[2].toByteArray()});
        return rows;
    }

    // The conditional buttons that are enabled: "show delete" while the letter has a picture, "" otherwise.
    QString offered() const {
        QStringList enabled;
        if (window->showButton()->isEnabled())
            enabled << QStringLiteral("show");
        if (window->deleteButton()->isEnabled())
            enabled << QStringLiteral("delete");
        return enabled.join(QLatin1Char(' '));
    }

    RunningProgram program;
    bool started = false;
    LetterImagesWindow* window = nullptr;
};

}  // namespace

class LetterImagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SaneConfig> noScanner_;

private slots:
    // SANE finds no scanner unless a test says otherwise: a developer's own scanners never take part.
    void initTestCase() {
        dabir::app::configureApplication(*qApp);
        noScanner_ = std::make_unique<SaneConfig>();
    }
    void cleanupTestCase() { noScanner_.reset(); }

    // With two scanners the clerk chooses one, the last one chosen offered first; its page is stored in the
    // letter's row as JPEG, at the resolution and in the colour of the site's settings, and a second scan
    // replaces it. The scan file plays no part.
    void deviceScanStoresTheChosenPage_data() { dabir::test::addEngineRows(); }
    void deviceScanStoresTheChosenPage() {
        QFETCH(QString, engine);
        const SaneConfig scanners(kTestScanners);
        Register r(engine);
        QVERIFY(r.started);
        RecordingScanner scanner;
        r.program.context.setScanner(scanner);
        {
            QSettings site(r.program.site.filePath(QStringLiteral("data/site.ini")), QSettings::IniFormat);
            site.setValue(QStringLiteral("scanner/resolution"), 100);
            site.setValue(QStringLiteral("scanner/mode"), QStringLiteral("colour"));
        }
        const QByteArray leftPage = r.writeJpeg(LetterImagesWindow::scanFile(), Qt::red);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));

        r.program.prompter.queueChoice(1);
        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        const ScriptedPrompter::Shown choice = r.program.prompter.shown().constFirst();
        QCOMPARE(choice.kind, ScriptedPrompter::Kind::Choice);
        QCOMPARE(choice.title, scanTexts::kChooseTitle);
        QCOMPARE(choice.text, scanTexts::kChoose);
        QCOMPARE(choice.items.size(), 2);
        QVERIFY2(choice.items[0].endsWith(QLatin1String("(test:0)")) &&
                     choice.items[1].endsWith(QLatin1String("(test:1)")),
                 qPrintable(choice.items.join(QLatin1String(" | "))));
        QCOMPARE(choice.current, 0);
        QCOMPARE(scanner.scanned, QStringList{QStringLiteral("test:1")});

        QList<StoredPicture> stored = r.pictures();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].year, QStringLiteral("05"));
        QCOMPARE(stored[0].indicator, 42);
        QVERIFY(stored[0].bytes.startsWith("\xFF\xD8\xFF"));
        const QImage page = QImage::fromData(stored[0].bytes, "JPG");
        // 80 mm by 100 mm at 100 dots per inch, in colour (a grey JPEG reads as 8-bit grey)
        QVERIFY2(qAbs(page.width() - 315) <= 1 && qAbs(page.height() - 394) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
        QCOMPARE(page.format(), QImage::Format_RGB32);
        QCOMPARE(r.offered(), kShowDelete);
        QCOMPARE(r.fileBytes(LetterImagesWindow::scanFile()), leftPage);

        // Enter on the choice takes the device chosen last; its page replaces the first.
        r.program.prompter.clear();
        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.shown().size(), 1);
        QCOMPARE(r.program.prompter.shown().constFirst().current, 1);
        QCOMPARE(scanner.scanned, (QStringList{QStringLiteral("test:1"), QStringLiteral("test:1")}));
        QCOMPARE(r.pictures().size(), 1);
        w->closeWindow();
    }

    // A scan cancelled in the middle of the page stores nothing, an earlier picture stays, and the clerk is
    // told. The window keeps drawing throughout.
    void cancelledScanStoresNothing_data() { dabir::test::addEngineRows(); }
    void cancelledScanStoresNothing() {
        QFETCH(QString, engine);
        const SaneConfig scanner(kTestScanners);
        Register r(engine);
        QVERIFY(r.started);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        const QList<StoredPicture> earlier{
            {QStringLiteral("05"), 42, r.writeJpeg(QStringLiteral("e.jpg"), Qt::green)}};
        r.attach(QStringLiteral("e.jpg"));
        QCOMPARE(r.pictures(), earlier);
        r.program.prompter.clear();
        r.program.prompter.queueChoice(0);

        QString progressLabel;
        bool cancelShown = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, w, [&] {
            auto* box = w->findChild<QProgressDialog*>(QStringLiteral("ScanProgress"));
            auto* bar = box ? box->findChild<QProgressBar*>() : nullptr;
            if (!box || !box->isVisible() || !bar || bar->value() <= 0)
                return;
            watch.stop();
            progressLabel = box->labelText();
            if (const QString shot = qEnvironmentVariable("DABIR_SCAN_SHOT"); !shot.isEmpty())
                box->grab().save(shot);
            QPushButton* cancel = RunningProgram::button(box, scanTexts::kCancel);
            cancelShown = cancel && cancel->isVisible();
            if (cancel)
                cancel->click();
        });
        watch.start();
        Register::click(w->scanButton());
        QVERIFY(cancelShown);
        QVERIFY2(progressLabel.contains(QLatin1String("frontend-tester")), qPrintable(progressLabel));
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{scanTexts::kCancelled});
        QCOMPARE(r.program.prompter.shown().constFirst().kind, ScriptedPrompter::Kind::Choice);
        QCOMPARE(r.pictures(), earlier);
        QCOMPARE(r.offered(), kShowDelete);
        w->closeWindow();
    }

    // A picture beyond the largest kept is refused before it is taken: nothing stored, the file where it was.
    void tooLargePictureIsRefused() {
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        QByteArray big = r.writeJpeg(QStringLiteral("big.jpg"), Qt::gray);
        big.append(QByteArray(LetterImagesWindow::kLargestPicture + 1 - big.size(), '\0'));
        r.program.site.write(QStringLiteral("big.jpg"), big);
        r.attach(QStringLiteral("big.jpg"));
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{imageTexts::kPictureTooLarge.arg(QStringLiteral("32.0"), QStringLiteral("32"))});
        QCOMPARE(r.pictures(), QList<StoredPicture>());
        QCOMPARE(r.fileBytes(QStringLiteral("big.jpg")).size(), big.size());
        QCOMPARE(r.offered(), kNothing);
        w->closeWindow();
    }

    // A letter without a picture offers only scan and attach; attach stores the file's bytes under the letter
    // and removes the file; attaching again replaces the picture in the same row.
    void attachStoresAndReplaces_data() { dabir::test::addEngineRows(); }
    void attachStoresAndReplaces() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray first = r.writeJpeg(QStringLiteral("pages/first.jpg"), Qt::red);
        const QByteArray second = r.writeJpeg(QStringLiteral("pages/second.jpg"), Qt::blue);
        QVERIFY(!first.isEmpty() && first != second);

        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        QCOMPARE(w->windowTitle(), imageTexts::kCaption);
        QCOMPARE(w->size(), QSize(LetterImagesWindow::kWidth, LetterImagesWindow::kHeight));
        QVERIFY(w->scanButton()->isEnabled() && w->attachButton()->isEnabled());
        QCOMPARE(r.offered(), kNothing);

        r.attach(QStringLiteral("pages/first.jpg"));
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        const ScriptedPrompter::Shown dialog = r.program.prompter.shown().constFirst();
        QCOMPARE(dialog.kind, ScriptedPrompter::Kind::OpenFile);
        // The dialog shows the register's description of the type beside its pattern.
        QCOMPARE(dialog.text,
                 imageTexts::kAttachFileTypes.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (*.jpg)"));
        QCOMPARE(r.pictures(), (QList<StoredPicture>{{QStringLiteral("05"), 42, first}}));
        QVERIFY(!r.exists(QStringLiteral("pages/first.jpg")));
        QCOMPARE(r.offered(), kShowDelete);

        r.attach(QStringLiteral("pages/second.jpg"));
        QCOMPARE(r.pictures(), (QList<StoredPicture>{{QStringLiteral("05"), 42, second}}));
        QVERIFY(!r.exists(QStringLiteral("pages/second.jpg")));
        w->closeWindow();
        QVERIFY(!w->isVisible());

        // The next showing reads the picture again.
        r.open(QStringLiteral("05"), QStringLiteral("42"));
        QCOMPARE(r.offered(), kShowDelete);
        QCOMPARE(w->imagesTable()->value(QStringLiteral("pic")).toByteArray(), second);
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        w->closeWindow();
    }

    // A cancelled dialog, a file that is not a JPEG picture or a row that cannot be stored: the window's
    // message, nothing stored (an earlier picture stays) and the file stays on disk.
    void refusedFiles_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("file");        // empty: the dialog is cancelled
        QTest::addColumn<QByteArray>("content");  // empty: a real JPEG
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("earlierPicture");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, const QString& file, const QByteArray& content,
                           const QString& year, bool earlier) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << file << content << year << earlier;
            };
            row("cancelled", QString(), {}, QStringLiteral("05"), false);
            row("cancelled keeps the picture", QString(), {}, QStringLiteral("05"), true);
            row("text named .jpg", QStringLiteral("x.jpg"), "not a picture\n", QStringLiteral("05"), false);
            row("text named .jpg keeps the picture", QStringLiteral("x.jpg"), "not a picture\n",
                QStringLiteral("05"), true);
            row("png named .jpg", QStringLiteral("p.jpg"), "png", QStringLiteral("05"), false);
            row("missing file", QStringLiteral("gone.jpg"), "missing", QStringLiteral("05"), false);
            // The year is longer than the table keeps: the row is refused when stored.
            row("row not stored", QStringLiteral("page.jpg"), {}, QStringLiteral("14050"), false);
        }
    }
    void refusedFiles() {
        QFETCH(QString, engine);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, year);
        QFETCH(bool, earlierPicture);
        Register r(engine);
        QVERIFY(r.started);
        LetterImagesWindow* w = r.open(year, QStringLiteral("42"));
        QList<StoredPicture> before;
        if (earlierPicture) {
            before = {{year, 42, r.writeJpeg(QStringLiteral("earlier.jpg"), Qt::green)}};
            r.attach(QStringLiteral("earlier.jpg"));
            QCOMPARE(r.pictures(), before);
        }
        QByteArray written;
        if (content.isEmpty() && !file.isEmpty()) {
            written = r.writeJpeg(file, Qt::yellow);
        } else if (content == "png") {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QVERIFY(image.save(r.program.site.filePath(file), "PNG"));
            written = r.fileBytes(file);
        } else if (content != "missing" && !file.isEmpty()) {
            r.program.site.write(file, content);
            written = content;
        }
        r.program.prompter.clear();
        if (file.isEmpty())
            QTest::mouseClick(w->attachButton(), Qt::LeftButton);  // nothing queued: the dialog is cancelled
        else
            r.attach(file);
        const QStringList boxes = r.program.prompter.boxTexts();
        QCOMPARE(boxes.constLast(), imageTexts::kChooseFile);
        // A row the database refused also shows the database's own words, before the window's message.
        QCOMPARE(boxes.size(), year.size() > 2 ? 2 : 1);
        const ScriptedPrompter::Shown message = r.program.prompter.shown().constLast();
        QCOMPARE(message.icon, Prompter::Icon::Warning);
        QCOMPARE(message.buttons, Prompter::Buttons::Ok);
        QCOMPARE(r.pictures(), before);
        if (!written.isEmpty())
            QCOMPARE(r.fileBytes(file), written);
        QCOMPARE(r.offered(), earlierPicture ? kShowDelete : kNothing);
        QCOMPARE(w->imagesTable()->state(), dabir::Dataset::State::Browse);
        w->closeWindow();
    }

    // Scan takes the page the scanning step left, once: the file is moved aside, its row stored, the moved
    // file removed. Whatever the disk or the database refuses, no page is lost and none is stored twice: the
    // clerk is told where the page is, and a scan on another letter (the same number in another year) takes
    // only a page still under the scan file's name.
    void scanTakesThePageOnce_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("year");      // the first letter's; a year too long is refused when stored
        QTest::addColumn<QStringList>("told");  // the clerk's messages, by kind
        QTest::addColumn<bool>("stored");       // the page is in the first letter's row
        QTest::addColumn<QString>("leftOver");  // a file beside the scan file that holds the page
        QTest::addColumn<QString>("scanFileHolds");  // afterwards: "page", "new page", or "" for no scan file
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* fault, const char* year, const QStringList& told, bool stored,
                           const char* leftOver, const char* scanFileHolds) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(fault)))
                    << engine << QString::fromLatin1(fault) << QString::fromLatin1(year) << told << stored
                    << QString::fromLatin1(leftOver) << QString::fromLatin1(scanFileHolds);
            };
            row("removable", "05", {}, true, "", "");
            row("not movable", "05", {"not movable"}, false, "", "page");
            row("not removable", "05", {"left over"}, true, "page-05-42.taken", "");
            row("not stored", "14050", {"database", "choose file"}, false, "", "page");
            row("not stored, new page meanwhile", "14050", {"database", "kept aside", "choose file"}, false,
                "page-14050-42.taken", "new page");
        }
    }
    void scanTakesThePageOnce() {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        QFETCH(QString, year);
        QFETCH(QStringList, told);
        QFETCH(bool, stored);
        QFETCH(QString, leftOver);
        QFETCH(QString, scanFileHolds);
        Register r(engine);
        QVERIFY(r.started);
        const QString scan = LetterImagesWindow::scanFile();
        const QString scanFolder = QFileInfo(scan).path();
        LetterImagesWindow* w = r.open(year, QStringLiteral("42"));
        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{imageTexts::kNoScannedPage});
        QVERIFY(r.pictures().isEmpty());
        QCOMPARE(r.offered(), kNothing);

        const QByteArray newPage = r.writeJpeg(QStringLiteral("next.jpg"), Qt::yellow);
        const QByteArray page = r.writeJpeg(scan, Qt::darkCyan);
        QVERIFY(!page.isEmpty() && page != newPage);
        std::optional<Pinned> pin;
        QMetaObject::Connection hook;
        if (fault == QLatin1String("not movable")) {
            pin.emplace(r.program.site.filePath(scan));
        } else if (fault == QLatin1String("not removable")) {
            // Once the row is stored, the moved file (alone in the folder then) is held in place.
            hook = connect(w->imagesTable(), &dabir::Dataset::afterPost, this, [&] {
                const QStringList names = QDir(scanFolder).entryList(QDir::Files);
                if (names.size() == 1)
                    pin.emplace(QDir(scanFolder).absoluteFilePath(names.constFirst()));
            });
        } else if (fault.endsWith(QLatin1String("new page meanwhile"))) {
            // The scanning step leaves the next page while the row is being stored.
            hook = connect(w->imagesTable(), &dabir::Dataset::stateChanged, this, [&] {
                if (w->imagesTable()->state() == dabir::Dataset::State::Insert && !QFile::exists(scan))
                    r.program.site.write(scan, newPage);
            });
        }
        r.program.prompter.clear();
        Register::click(w->scanButton());
        disconnect(hook);
        if (pin && !pin->pinned())
            QSKIP("this file system cannot hold a file in place");

        auto shown = [](const QString& relative) {
            return QDir::toNativeSeparators(QFileInfo(relative).absoluteFilePath());
        };
        const QString aside = shown(scanFolder + QLatin1Char('/') + leftOver);
        QStringList expected;
        QList<Prompter::Icon> icons;
        for (const QString& kind : told) {
            icons << (kind == QLatin1String("database") ? Prompter::Icon::Error : Prompter::Icon::Warning);
            if (kind == QLatin1String("not movable"))
                expected << imageTexts::kPageNotMovable.arg(shown(scan));
            else if (kind == QLatin1String("left over"))
                expected << imageTexts::kPageLeftOver.arg(texts::letterNamed(QStringLiteral("42"), year),
                                                          aside);
            else if (kind == QLatin1String("kept aside"))
                expected << imageTexts::kPageKeptAside.arg(aside);
            else if (kind == QLatin1String("choose file"))
                expected << imageTexts::kChooseFile;
            else
                expected << QString();  // the database's own words
        }
        const QList<ScriptedPrompter::Shown> boxes = r.program.prompter.shown();
        QCOMPARE(boxes.size(), expected.size());
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(boxes[i].text.startsWith(expected[i]), qPrintable(boxes[i].text));
            QCOMPARE(boxes[i].icon, icons[i]);
        }

        QList<StoredPicture> pictures;
        if (stored)
            pictures << StoredPicture{year, 42, page};
        QCOMPARE(r.pictures(), pictures);
        QMap<QString, QByteArray> files;
        if (!scanFileHolds.isEmpty())
            files.insert(QStringLiteral("1.jpg"), scanFileHolds == QLatin1String("page") ? page : newPage);
        if (!leftOver.isEmpty())
            files.insert(leftOver, page);
        QCOMPARE(r.folderFiles(scanFolder), files);
        QCOMPARE(r.offered(), stored ? kShowDelete : kNothing);
        QCOMPARE(w->imagesTable()->state(), dabir::Dataset::State::Browse);
        w->closeWindow();
        pin.reset();

        r.program.prompter.clear();
        r.open(QStringLiteral("04"), QStringLiteral("42"));
        Register::click(w->scanButton());
        if (scanFileHolds.isEmpty()) {
            QCOMPARE(r.program.prompter.boxTexts(), QStringList{imageTexts::kNoScannedPage});
        } else {
            QCOMPARE(r.program.prompter.boxTexts(), QStringList());
            pictures << StoredPicture{QStringLiteral("04"), 42, files.value(QStringLiteral("1.jpg"))};
        }
        QCOMPARE(r.pictures(), pictures);
        w->closeWindow();
    }

    // The same indicator number in two working years names two letters, each with its own picture.
    void sameNumberInTwoYears_data() { dabir::test::addEngineRows(); }
    void sameNumberInTwoYears() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray older = r.writeJpeg(QStringLiteral("older.jpg"), Qt::red);
        const QByteArray newer = r.writeJpeg(QStringLiteral("newer.jpg"), Qt::blue);
        LetterImagesWindow* w = r.open(QStringLiteral("04"), QStringLiteral("7"));
        r.attach(QStringLiteral("older.jpg"));
        w->closeWindow();
        r.open(QStringLiteral("05"), QStringLiteral("7"));
        QCOMPARE(r.offered(), kNothing);
        r.attach(QStringLiteral("newer.jpg"));
        w->closeWindow();
        QCOMPARE(r.pictures(),
                 (QList<StoredPicture>{{QStringLiteral("04"), 7, older}, {QStringLiteral("05"), 7, newer}}));

        r.open(QStringLiteral("04"), QStringLiteral("7"));
        QCOMPARE(w->imagesTable()->value(QStringLiteral("pic")).toByteArray(), older);
        r.program.prompter.queueButton(Prompter::Button::Yes);
        Register::click(w->deleteButton());
        w->closeWindow();
        QCOMPARE(r.pictures(), (QList<StoredPicture>{{QStringLiteral("05"), 7, newer}}));
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{texts::aboutLetter(imageTexts::kDeleteQuestion, QStringLiteral("7"),
                                                QStringLiteral("04"))});
    }

    // Delete asks first, naming the letter, with No as the answer Enter gives: No keeps the picture, Yes
    // removes its row.
    void deleteAsksFirst_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("answer");
        for (const QString& engine : dabir::test::engines())
            for (const char* answer : {"No", "Yes", "Enter"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(answer)))
                    << engine << QString::fromLatin1(answer);
    }
    void deleteAsksFirst() {
        QFETCH(QString, engine);
        QFETCH(QString, answer);
        const bool yes = answer == QLatin1String("Yes");
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray page = r.writeJpeg(QStringLiteral("page.jpg"), Qt::magenta);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        r.attach(QStringLiteral("page.jpg"));
        r.program.prompter.clear();
        if (answer != QLatin1String("Enter"))
            r.program.prompter.queueButton(yes ? Prompter::Button::Yes : Prompter::Button::No);
        Register::click(w->deleteButton());
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{texts::aboutLetter(imageTexts::kDeleteQuestion, QStringLiteral("42"),
                                                QStringLiteral("05"))});
        const ScriptedPrompter::Shown question = r.program.prompter.shown().constFirst();
        QCOMPARE(question.icon, Prompter::Icon::Warning);
        QCOMPARE(question.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(question.defaultButton, Prompter::Button::No);
        const QList<StoredPicture> kept{{QStringLiteral("05"), 42, page}};
        QCOMPARE(r.pictures(), yes ? QList<StoredPicture>() : kept);
        QCOMPARE(r.offered(), yes ? kNothing : kShowDelete);
        w->closeWindow();
    }

    // Show runs the picture page over the letter's own picture, the whole A4 page without margins.
    void showPrintsTheLettersPicture_data() { dabir::test::addEngineRows(); }
    void showPrintsTheLettersPicture() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray other = r.writeJpeg(QStringLiteral("other.jpg"), Qt::red);
        const QByteArray own = r.writeJpeg(QStringLiteral("own.jpg"), Qt::blue);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("41"));
        r.attach(QStringLiteral("other.jpg"));
        w->closeWindow();
        r.open(QStringLiteral("05"), QStringLiteral("42"));
        r.attach(QStringLiteral("own.jpg"));
        w->closeWindow();
        QCOMPARE(r.pictures().size(), 2);
        r.open(QStringLiteral("05"), QStringLiteral("42"));
        Register::click(w->showButton());
        QCOMPARE(r.program.printed.documents.size(), 1);
        const dabir::reports::Document& page = r.program.printed.last();
        QCOMPARE(page.size, QPageSize::A4);
        QCOMPARE(page.pageCount(), 1);
        QList<QByteArray> pictures;
        for (const dabir::reports::PageItem& item : page.pages[0].items)
            if (item.kind == dabir::reports::PageItem::Kind::Picture)
                pictures << item.picture;
        QCOMPARE(pictures, QList<QByteArray>{own});
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        w->closeWindow();
    }

    // What the window reads, counted as the engine hands it over: the program's first showing of the window
    // reads as much among megabytes of other letters' pictures (one of them of the same number in another
    // year) as on a register with the letter's picture alone; show and delete read none of the others either.
    void readsOnlyTheLettersPicture_data() { dabir::test::addEngineRows(); }
    void readsOnlyTheLettersPicture() {
        QFETCH(QString, engine);
        constexpr int kOthers = 400;
        const QByteArray other(16 * 1024, 'x');
        QByteArray own;
        struct Read {
            qint64 rows = 0, bytes = 0;
        };
        // A register with the letter's picture stored first, then the others; the window's connection is the
        // one live for its connection string, so holding it here lets it be counted.
        auto firstShowing = [&](Register& r, int others, Read& read) {
            own = r.writeJpeg(QStringLiteral("own.jpg"), Qt::blue);
            auto c = r.program.site.db().connect();
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(c->q(QStringLiteral("pic_list")), c->q(QStringLiteral("sal")),
                         c->q(QStringLiteral("shomare_andikator")), c->q(QStringLiteral("pic")));
            dabir::inTransaction(*c, [&] {
                c->execute(insert, {QStringLiteral("05"), 42, own});
                if (others > 0)
                    c->execute(insert, {QStringLiteral("04"), 42, other});
                for (int number = 1; number <= others; ++number)
                    if (number != 42)
                        c->execute(insert, {QStringLiteral("05"), number, other});
            });
            const auto shared = dabir::Connection::shared(r.program.forms->startWindow()->connectionString());
            EngineReads reads(*shared);
            r.open(QStringLiteral("05"), QStringLiteral("42"));
            read = {reads.rows(), reads.bytes()};
            QCOMPARE(r.window->imagesTable()->value(QStringLiteral("pic")).toByteArray(), own);
            QCOMPARE(r.offered(), kShowDelete);
        };
        Read alone;
        {
            Register r(engine);
            QVERIFY(r.started);
            firstShowing(r, 0, alone);
            r.window->closeWindow();
        }
        Register r(engine);
        QVERIFY(r.started);
        Read among;
        firstShowing(r, kOthers, among);
        qInfo(
            "%s: the first showing read %lld rows, %lld bytes with the letter's picture alone and %lld rows, "
            "%lld bytes among %d other pictures of %lld bytes each",
            qPrintable(engine), alone.rows, alone.bytes, among.rows, among.bytes, kOthers,
            qint64(other.size()));
        QCOMPARE(among.rows, alone.rows);
        QCOMPARE(among.bytes, alone.bytes);

        EngineReads reads(*r.window->imagesTable()->connection());
        Register::click(r.window->showButton());
        QCOMPARE(r.program.printed.documents.size(), 1);
        QVERIFY2(reads.bytes() < other.size(), qPrintable(QString::number(reads.bytes())));
        reads.restart();
        r.program.prompter.queueButton(Prompter::Button::Yes);
        Register::click(r.window->deleteButton());
        QVERIFY2(reads.bytes() < other.size(), qPrintable(QString::number(reads.bytes())));
        QCOMPARE(r.pictures().size(), kOthers);
        QCOMPARE(r.offered(), kNothing);
        r.window->closeWindow();
    }

    // A picture stored damaged, by another program or a copy cut short: the show button reports it and
    // prints nothing; the window stays usable.
    void damagedStoredPicture_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("kept");  // bytes of a real JPEG kept; 0 for bytes that are no picture at all
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + " not a picture")) << engine << 0;
            QTest::newRow(qPrintable(engine + " cut short")) << engine << 40;
        }
    }
    void damagedStoredPicture() {
        QFETCH(QString, engine);
        QFETCH(int, kept);
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray jpeg = r.writeJpeg(QStringLiteral("own.jpg"), Qt::blue);
        const QByteArray bytes = kept > 0 ? jpeg.left(kept) : QByteArray("\xff\xd8 nothing here");
        auto c = r.program.site.db().connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                       .arg(c->q(QStringLiteral("pic_list")), c->q(QStringLiteral("sal")),
                            c->q(QStringLiteral("shomare_andikator")), c->q(QStringLiteral("pic"))),
                   {QStringLiteral("05"), 42, bytes});
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        QCOMPARE(r.offered(), kShowDelete);
        Register::click(w->showButton());
        QCOMPARE(r.program.printed.documents.size(), 0);
        QCOMPARE(r.program.prompter.shown().size(), 1);
        QCOMPARE(r.program.prompter.shown().front().icon, Prompter::Icon::Error);
        QVERIFY(r.program.prompter.shown().front().text.startsWith(
            QStringLiteral("تصویری که برای این نامه ثبت شده خراب است")));
        QVERIFY(r.program.prompter.shown().front().details.startsWith(
            QStringLiteral("The picture stored for this letter cannot be read")));
        QCOMPARE(r.offered(), kShowDelete);
        w->closeWindow();
    }

    // Esc and the context menu's item close the window.
    void closing_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Esc") << false;
        QTest::newRow("menu") << true;
    }
    void closing() {
        QFETCH(bool, byMenu);
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->contextMenu()->actions().size(), 1);
        QAction* escape = w->contextMenu()->actions().constFirst();
        QCOMPARE(escape->text(), imageTexts::kEscape);
        if (byMenu)
            escape->trigger();
        else
            QTest::keyClick(w->attachButton(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->imagesTable()->isOpen());
    }

    // The letter windows' images button shows the window modally for the current letter. A letter still being
    // typed is saved first, with a save's checks, so a page scanned into it belongs to a stored letter even
    // when the clerk then leaves the window; a letter the save refuses gets no images window.
    void letterWindowOpensItsLettersImages_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");   // the letter number typed; empty: none
        QTest::addColumn<bool>("savedFirst");  // the clerk saved before asking for the images
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("shown");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, const char* number, bool savedFirst, const QStringList& told,
                           bool shown) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromLatin1(number) << savedFirst << told << shown;
            };
            row("stored letter", "100", true, {}, true);
            row("new letter", "100", false, {}, true);
            row("new letter without its number", "", false, {texts::kEnterLetterNumber}, false);
        }
    }
    void letterWindowOpensItsLettersImages() {
        QFETCH(QString, engine);
        QFETCH(QString, number);
        QFETCH(bool, savedFirst);
        QFETCH(QStringList, told);
        QFETCH(bool, shown);
        Register r(engine);
        QVERIFY(r.started);
        auto c = r.program.site.db().connect();
        auto* letters = r.program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        letters->show();
        QTest::mouseClick(letters->button(texts::kNewLetter), Qt::LeftButton);
        RunningProgram::typeText(letters->field(dabir::letters::LetterField::Number), number);
        if (savedFirst)
            QTest::mouseClick(letters->button(texts::kSave), Qt::LeftButton);
        const QByteArray page = r.writeJpeg(LetterImagesWindow::scanFile(), Qt::darkGreen);
        r.program.prompter.clear();
        QPushButton* images = letters->button(texts::kImagesIncoming);
        if (shown) {
            RunningProgram::whileModal(
                r.window, [&] { QTest::mouseClick(images, Qt::LeftButton); },
                [&] {
                    QVERIFY(r.window->isModal());
                    QCOMPARE(r.window->letterYear(), QStringLiteral("05"));
                    QCOMPARE(r.window->indicatorNumber(), QStringLiteral("42"));
                    Register::click(r.window->scanButton());
                    r.window->closeWindow();
                });
        } else {
            QTest::mouseClick(images, Qt::LeftButton);
        }
        QVERIFY(!r.window->isVisible());
        QCOMPARE(r.program.prompter.boxTexts(), told);
        QCOMPARE(r.exists(LetterImagesWindow::scanFile()), !shown);
        // The clerk leaves the letter: what is not stored by now is gone.
        letters->closeWindow();

        QStringList lettersStored;
        for (const QVariantList& row :
             StoredRows(*c, QStringLiteral("name_varede"))
                 .rows({QStringLiteral("sal"), QStringLiteral("shomare_andikator")}))
            lettersStored << row[0].toString() + QLatin1Char('/') + row[1].toString();
        QCOMPARE(lettersStored, shown ? QStringList{QStringLiteral("05/42")} : QStringList());
        QList<StoredPicture> pictures;
        if (shown)
            pictures << StoredPicture{QStringLiteral("05"), 42, page};
        QCOMPARE(r.pictures(), pictures);
    }
};

QTEST_MAIN(LetterImagesTest)
#include "tst_letterimages.moc"
