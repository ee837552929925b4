// A clerk scans a letter's page; the page is read in the background while the clerk goes on, the letter
// window says how many pages wait and shows the text read, and the record search finds the letter by words
// printed on its page. A page that cannot be read is said so, and nothing else goes wrong.
#include "support/PaintedPage.h"
#include "support/RunningProgram.h"
#include "support/SaneConfig.h"

#include "data/pages/PageTexts.h"
#include "letters/LetterImagesWindow.h"
#include "letters/LetterTexts.h"
#include "letters/LetterWindow.h"
#include "letters/PageReading.h"
#include "letters/PageReadingTexts.h"
#include "letters/PageTextWindow.h"
#include "letters/RecordSearchWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using dabir::letters::LetterImagesWindow;
using dabir::letters::LetterWindow;
using dabir::letters::PageTextWindow;
using dabir::letters::RecordSearchWindow;
using dabir::test::RunningProgram;
namespace texts = dabir::letters::texts;
namespace reading = dabir::letters::reading_texts;

namespace {

constexpr int kReadingTimeoutMs = 120000;

const QStringList kPage = {
    QStringLiteral("مدیرکل محترم اداره بازرگانی استان اصفهان"),
    QStringLiteral("درخواست تمدید قرارداد نگهداری تأسیسات ساختمان مرکزی"),
};

struct Office {
    explicit Office(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 41);
        started = program.start();
        letters = program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        images = program.forms->find<LetterImagesWindow>(QStringLiteral("TForm34"));
    }

    // A new incoming letter saved (indicator 42), then a page taken into it as the images window scans.
    void registerLetterWithPage(const QByteArray& page) {
        letters->show();
        QTest::mouseClick(letters->button(texts::kNewLetter), Qt::LeftButton);
        RunningProgram::typeText(letters->field(dabir::letters::LetterField::Number),
                                 QStringLiteral("7/100"));
        QTest::mouseClick(letters->button(texts::kSave), Qt::LeftButton);
        const QString scanFile = program.site.filePath(LetterImagesWindow::scanFile());
        QDir().mkpath(QFileInfo(scanFile).path());
        QFile file(scanFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
        file.close();
        RunningProgram::whileModal(
            images, [&] { QTest::mouseClick(letters->button(texts::kImagesIncoming), Qt::LeftButton); },
            [&] {
                QTest::mouseClick(images->scanButton(), Qt::LeftButton);
                images->closeWindow();
            });
    }

    QLabel* readingStatus() const { return letters->findChild<QLabel*>(QStringLiteral("Label_reading")); }

    RunningProgram program;
    dabir::test::SaneConfig noScanner;
    bool started = false;
    LetterWindow* letters = nullptr;
    LetterImagesWindow* images = nullptr;
};

// The indicators the record search lists.
QList<qint64> listed(RecordSearchWindow* search) {
    QList<qint64> out;
    dabir::Dataset* table = search->table();
    for (table->first(); !table->eof(); table->next())
        out << table->value(QStringLiteral("shomare_andikator")).toLongLong();
    return out;
}

}  // namespace

class PageWordsTest : public QObject {
    Q_OBJECT

private slots:
    void foundByTheWordsOfItsPage_data() { dabir::test::addEngineRows(); }
    void foundByTheWordsOfItsPage() {
        QFETCH(QString, engine);
        Office office(engine);
        QVERIFY(office.started);
        office.registerLetterWithPage(dabir::test::jpeg(dabir::test::paintedPage(kPage)));
        dabir::letters::PageReading* reading = office.images->pageReading();
        // The window went on at once; the page waits or is being read.
        QCOMPARE(office.program.prompter.boxTexts(), QStringList());
        QCOMPARE(reading->waiting(), 1);
        QVERIFY(office.readingStatus()->isVisible());
        QCOMPARE(office.readingStatus()->text(), reading::kPagesWaiting.arg(QStringLiteral("۱")));
        QTRY_COMPARE_WITH_TIMEOUT(reading->waiting(), 0, kReadingTimeoutMs);
        QVERIFY(!office.readingStatus()->isVisible());

        // The letter window shows what was read.
        QString shown;
        auto* button = office.letters->findChild<QPushButton*>(QStringLiteral("PageTextButton"));
        QVERIFY(button && button->isEnabled());
        QTimer::singleShot(0, office.letters, [&] {
            auto* window = office.letters->findChild<PageTextWindow*>();
            if (QTest::qWaitFor([&] { return window && window->isVisible(); }, 5000)) {
                shown = window->textBox()->toPlainText();
                window->reject();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(dabir::pages::foldedForWords(shown).contains(QStringLiteral("بازرگانی")), qPrintable(shown));

        // The record search narrows by the page's words as they are typed, with the other boxes.
        auto* search = office.program.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
        search->show();
        QVERIFY(search->table()->recordCount() >= 1);
        QLineEdit* words = search->pageWordsBox();
        RunningProgram::typeText(words, QStringLiteral("قرارداد بازرگ"));
        QTRY_VERIFY(!search->filterPending());
        QCOMPARE(listed(search), QList<qint64>{42});
        RunningProgram::typeText(words, QStringLiteral(" زعفران"));
        QTRY_VERIFY(!search->filterPending());
        QCOMPARE(listed(search), QList<qint64>{});
        words->clear();
        RunningProgram::typeText(search->box(RecordSearchWindow::Indicator), QStringLiteral("42"));
        RunningProgram::typeText(words, QStringLiteral("اصفهان"));
        QTRY_VERIFY(!search->filterPending());
        QCOMPARE(listed(search), QList<qint64>{42});
        search->closeWindow();
        QCOMPARE(office.program.prompter.boxTexts(), QStringList());
    }

    // A damaged page is stored as it came, and the letter window says it could not be read; the search finds
    // nothing by it and the program goes on.
    void damagedPageIsSaidSo() {
        Office office(QStringLiteral("sqlite"));
        QVERIFY(office.started);
        const QByteArray whole = dabir::test::jpeg(dabir::test::paintedPage(kPage));
        office.registerLetterWithPage(whole.left(whole.size() / 4));
        dabir::letters::PageReading* reading = office.images->pageReading();
        QTRY_COMPARE_WITH_TIMEOUT(reading->waiting(), 0, kReadingTimeoutMs);
        QVERIFY(office.readingStatus()->isVisible());
        QVERIFY2(office.readingStatus()->text().startsWith(
                     reading::kPageNotRead.section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(office.readingStatus()->text()));
        const auto connection = office.program.site.db().connect();
        dabir::pages::PageTexts texts(*connection);
        QCOMPARE(texts.textOf(QStringLiteral("05"), 42), std::nullopt);
        QCOMPARE(office.program.prompter.boxTexts(), QStringList());
    }
};

QTEST_MAIN(PageWordsTest)
#include "tst_pagewords.moc"
