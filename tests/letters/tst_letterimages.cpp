// The images window driven as a clerk drives it: a letter's page picture attached from a chosen file or taken
// from the scan file, replaced, shown on the picture page and deleted; the picture file leaves the disk only
// once its bytes are stored.
#include "support/RunningProgram.h"

#include "letters/LetterImagesWindow.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSqlQuery>

using dabir::letters::LetterImagesWindow;
using dabir::letters::LetterWindow;
using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::test::RunningProgram;
namespace imageTexts = dabir::letters::imageTexts;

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

struct Register {
    explicit Register(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 41);
        started = program.start();
        window = program.forms->find<LetterImagesWindow>(QStringLiteral("TForm34"));
    }

    // Shows the window for a letter as the letter windows do, without waiting for it to close.
    LetterImagesWindow* open(const QString& year, const QString& indicator) {
        window->setProperty("letterYear", year);
        window->setProperty("indicatorNumber", indicator);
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
        auto c = program.site.db().connect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                                  .arg(c->q(QStringLiteral("sal")), c->q(QStringLiteral("shomare_andikator")),
                                       c->q(QStringLiteral("pic")), c->q(QStringLiteral("pic_list")),
                                       c->q(QStringLiteral("ID"))));
        QList<StoredPicture> rows;
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toByteArray()});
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

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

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

    // Scan takes the page the scanning step left, once: the second scan without a new page finds nothing.
    void scanTakesThePageOnce_data() { dabir::test::addEngineRows(); }
    void scanTakesThePageOnce() {
        QFETCH(QString, engine);
        Register r(engine);
        QVERIFY(r.started);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{imageTexts::kNoScannedPage});
        QVERIFY(r.pictures().isEmpty());
        QCOMPARE(r.offered(), kNothing);

        const QByteArray page = r.writeJpeg(QStringLiteral("data/scan/1.jpg"), Qt::darkCyan);
        r.program.prompter.clear();
        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.shown().size(), 0);  // no dialog, no message
        QCOMPARE(r.pictures(), (QList<StoredPicture>{{QStringLiteral("05"), 42, page}}));
        QVERIFY(!r.exists(QStringLiteral("data/scan/1.jpg")));
        QCOMPARE(r.offered(), kShowDelete);

        Register::click(w->scanButton());
        QCOMPARE(r.program.prompter.boxTexts(), QStringList{imageTexts::kNoScannedPage});
        QCOMPARE(r.pictures().size(), 1);
        QCOMPARE(r.offered(), kShowDelete);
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
                 QStringList{dabir::letters::texts::aboutLetter(imageTexts::kDeleteQuestion, "7", "04")});
    }

    // Delete asks first; No keeps the picture, Yes removes its row.
    void deleteAsksFirst_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("yes");
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + " no")) << engine << false;
            QTest::newRow(qPrintable(engine + " yes")) << engine << true;
        }
    }
    void deleteAsksFirst() {
        QFETCH(QString, engine);
        QFETCH(bool, yes);
        Register r(engine);
        QVERIFY(r.started);
        const QByteArray page = r.writeJpeg(QStringLiteral("page.jpg"), Qt::magenta);
        LetterImagesWindow* w = r.open(QStringLiteral("05"), QStringLiteral("42"));
        r.attach(QStringLiteral("page.jpg"));
        r.program.prompter.clear();
        r.program.prompter.queueButton(yes ? Prompter::Button::Yes : Prompter::Button::No);
        Register::click(w->deleteButton());
        QCOMPARE(r.program.prompter.boxTexts(),
                 QStringList{dabir::letters::texts::aboutLetter(imageTexts::kDeleteQuestion, "42", "05")});
        const ScriptedPrompter::Shown question = r.program.prompter.shown().constFirst();
        QCOMPARE(question.icon, Prompter::Icon::Warning);
        QCOMPARE(question.buttons, Prompter::Buttons::YesNo);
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

    // The letter windows' images button shows the window modally for the current letter.
    void letterWindowOpensItsLettersImages() {
        Register r(QStringLiteral("sqlite"));
        QVERIFY(r.started);
        auto c = r.program.site.db().connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                       .arg(c->q(QStringLiteral("goroh_havale")), c->q(QStringLiteral("cod")),
                            c->q(QStringLiteral("onvan"))),
                   {3, QStringLiteral("General")});
        auto* letters = r.program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        letters->show();
        QTest::mouseClick(letters->button(dabir::letters::texts::kNewLetter), Qt::LeftButton);
        RunningProgram::typeText(letters->field(dabir::letters::LetterField::Number), QStringLiteral("100"));
        QTest::mouseClick(letters->button(dabir::letters::texts::kSave), Qt::LeftButton);
        QCOMPARE(letters->lettersTable()->text(QStringLiteral("shomare_andikator")), QStringLiteral("42"));
        const QByteArray page = r.writeJpeg(QStringLiteral("page.jpg"), Qt::darkGreen);
        r.program.prompter.clear();
        RunningProgram::whileModal(
            r.window,
            [&] {
                QTest::mouseClick(letters->button(dabir::letters::texts::kImagesIncoming), Qt::LeftButton);
            },
            [&] {
                QVERIFY(r.window->isModal());
                QCOMPARE(r.window->letterYear(), QStringLiteral("05"));
                QCOMPARE(r.window->indicatorNumber(), QStringLiteral("42"));
                r.attach(QStringLiteral("page.jpg"));
                r.window->closeWindow();
            });
        QVERIFY(!r.window->isVisible());
        QCOMPARE(r.pictures(), (QList<StoredPicture>{{QStringLiteral("05"), 42, page}}));
        letters->closeWindow();
    }
};

QTEST_MAIN(LetterImagesTest)
#include "tst_letterimages.moc"
