// Reading letter pages: a page painted as a printer would, read back from its JPEG; damaged pictures; the
// comparison of known and read text; the queue that reads pages off the GUI thread.
#include "recognition/PageRecogniser.h"
#include "recognition/RecognitionQueue.h"
#include "recognition/TextComparison.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include "support/PaintedPage.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dabir::recognition;

namespace {

using dabir::test::jpeg;
using dabir::test::kDotsPerMeter;
using dabir::test::paintedPage;

// The number avoids ۴, ۶ and ۷, which this face draws in their Arabic and Urdu shapes (the printed letters
// take their digits from a Persian face).
const QStringList kLetter = {
    QStringLiteral("بسمه تعالی"),
    QStringLiteral("جناب آقای مهندس کامرانی"),
    QStringLiteral("مدیرکل محترم اداره بازرگانی استان اصفهان"),
    QStringLiteral("با سلام، بازگشت به نامه شماره ۱۳۸۲۵۹ درخواست"),
    QStringLiteral(
        "تمدید قرارداد نگهداری تأسیسات ساختمان مرکزی به پیوست ارسال می‌گردد."),
};

// A page long enough that reading it takes seconds.
QStringList longPage() {
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("درخواست تمدید قرارداد نگهداری تأسیسات ساختمان مرکزی اداره بازرگانی");
    return lines;
}

}  // namespace

class RecognitionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        PageRecogniser recogniser;
        if (!recogniser.ready())
            QSKIP(qPrintable(QStringLiteral("no Persian data for Tesseract: ") +
                             recogniser.startFailure().detail));
        letterPicture_ = jpeg(paintedPage(kLetter));
        read_ = recogniser.recognise(letterPicture_);
        QVERIFY2(read_.ok(), qPrintable(read_.reason + QLatin1Char(' ') + read_.detail));
    }

    // The page's distinctive words and its number are found in what was read, once both sides are folded;
    // the whole page reads with few errors.
    void readsThePrintedLetter_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("addressee") << QStringLiteral("کامرانی");
        QTest::newRow("organisation") << QStringLiteral("بازرگانی");
        QTest::newRow("city") << QStringLiteral("اصفهان");
        QTest::newRow("subject") << QStringLiteral("تأسیسات");
        QTest::newRow("ezafe-less noun") << QStringLiteral("قرارداد");
        QTest::newRow("Persian digits as ASCII") << QStringLiteral("138259");
    }
    void readsThePrintedLetter() {
        QFETCH(QString, word);
        QVERIFY2(!wordsFound({word}, read_.text).isEmpty(), qPrintable(read_.text));
    }
    void readsThePageWithFewErrors() {
        const double cer =
            dabir::recognition::characterErrorRate(kLetter.join(QLatin1Char('\n')), read_.text);
        QVERIFY2(cer < 0.05, qPrintable(QStringLiteral("CER %1: %2").arg(cer).arg(read_.text)));
    }

    // A picture that cannot be read gives a Persian reason and the library's detail, never text.
    void damagedPictures_data() {
        QTest::addColumn<QByteArray>("picture");
        const QByteArray whole = jpeg(paintedPage({QStringLiteral("قرارداد")}));
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (char& b : noise) b = static_cast<char>(random.bounded(256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random bytes") << noise;
        QTest::newRow("JPEG cut in half") << whole.left(whole.size() / 2);
        QTest::newRow("JPEG header only") << whole.left(20);
        QTest::newRow("PNG signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    }
    void damagedPictures() {
        QFETCH(QByteArray, picture);
        PageRecogniser recogniser;
        const Recognition r = recogniser.recognise(picture);
        QVERIFY(!r.ok());
        QVERIFY(r.text.isEmpty());
        QVERIFY(!r.detail.isEmpty());
        QVERIFY2(r.reason.contains(QStringLiteral("تصویر")), qPrintable(r.reason));
    }

    // Without the Persian data the recogniser does not start, and every page says why.
    void missingPersianData() {
        const QTemporaryDir empty;
        const QByteArray saved = qgetenv("TESSDATA_PREFIX");
        qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
        PageRecogniser recogniser;
        saved.isNull() ? qunsetenv("TESSDATA_PREFIX") : qputenv("TESSDATA_PREFIX", saved);
        QVERIFY(!recogniser.ready());
        const Recognition r = recogniser.recognise(letterPicture_);
        QVERIFY(r.text.isEmpty());
        QVERIFY2(r.reason.contains(QStringLiteral("فارسی")), qPrintable(r.reason));
        QVERIFY2(r.detail.contains(empty.path()), qPrintable(r.detail));
    }

    // A picture is read at the resolution it states unless the figure is a default or nonsense.
    void resolution_data() {
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<int>("dpi");
        QTest::newRow("300 dpi") << kDotsPerMeter << 300;
        QTest::newRow("600 dpi") << 23622 << 600;
        QTest::newRow("150 dpi") << 5906 << 150;
        QTest::newRow("JPEG default 72 dpi") << 2835 << 300;
        QTest::newRow("absurd") << 1000000 << 300;
    }
    void resolution() {
        QFETCH(int, dotsPerMeter);
        QFETCH(int, dpi);
        QImage image(8, 8, QImage::Format_Grayscale8);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        QCOMPARE(resolutionOf(image), dpi);
    }

    // Forms that searches treat as one compare as one; what differs counts per character.
    void characterErrorRate_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("recognised");
        QTest::addColumn<double>("rate");
        QTest::newRow("same") << QStringLiteral("قرارداد") << QStringLiteral("قرارداد") << 0.0;
        QTest::newRow("Arabic yeh and kaf")
            << QStringLiteral("کامرانی یک") << QStringLiteral("كامراني يك") << 0.0;
        QTest::newRow("Persian, Arabic-Indic and ASCII digits")
            << QStringLiteral("شماره ۱۲۴۷") << QStringLiteral("شماره ١٢47") << 0.0;
        QTest::newRow("zero-width non-joiner")
            << QStringLiteral("می‌گردد") << QStringLiteral("میگردد") << 0.0;
        QTest::newRow("line breaks and blank runs") << QStringLiteral("بسمه تعالی\nجناب آقای")
                                                    << QStringLiteral("  بسمه   تعالی جناب\n\nآقای ") << 0.0;
        QTest::newRow("one letter of ten wrong")
            << QStringLiteral("abcdefghij") << QStringLiteral("abcdefghiX") << 0.1;
        QTest::newRow("two letters missing of four") << QStringLiteral("abcd") << QStringLiteral("ad") << 0.5;
        QTest::newRow("nothing read") << QStringLiteral("قرارداد") << QString() << 1.0;
        QTest::newRow("nothing to read, nothing read") << QString() << QStringLiteral(" \n") << 0.0;
    }
    void characterErrorRate() {
        QFETCH(QString, reference);
        QFETCH(QString, recognised);
        QFETCH(double, rate);
        QCOMPARE(dabir::recognition::characterErrorRate(reference, recognised), rate);
    }

    // The words a page is found by: long enough, no function word, each once, folded.
    void distinctiveWordsOfALetter() {
        QCOMPARE(distinctiveWords(QStringLiteral("احتراماً درخواست تمدید قرارداد نگهداری، بدین وسیله قرارداد "
                                                 "شماره ۱۲۴۷ است؛ علي كامراني.")),
                 (QStringList{QStringLiteral("درخواست"), QStringLiteral("تمدید"), QStringLiteral("قرارداد"),
                              QStringLiteral("نگهداری"), QStringLiteral("1247"), QStringLiteral("کامرانی")}));
    }

    // Pages come back one result each, the waiting count going down to 0; a page queued again while it
    // waits is read once, from its newer picture; a damaged one fails.
    void queueReadsEachPageOnce() {
        RecognitionQueue queue;
        QSignalSpy read(&queue, &RecognitionQueue::recognised);
        QSignalSpy failed(&queue, &RecognitionQueue::failed);
        QSignalSpy counts(&queue, &RecognitionQueue::waitingChanged);
        queue.enqueue(1, jpeg(paintedPage({QStringLiteral("درخواست تمدید قرارداد")})));
        queue.enqueue(2, jpeg(paintedPage({QStringLiteral("بسمه تعالی")})));
        queue.enqueue(2, jpeg(paintedPage({QStringLiteral("اداره بازرگانی اصفهان")})));
        queue.enqueue(3, QByteArray("not a picture"));
        QCOMPARE(queue.waiting(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(queue.waiting(), 0, 60000);
        QTest::qWait(100);  // nothing more may come

        QList<int> seen;
        for (const QList<QVariant>& c : counts) seen << c.at(0).toInt();
        QCOMPARE(seen, (QList<int>{1, 2, 3, 2, 1, 0}));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).at(0).toLongLong(), 1);
        QCOMPARE(read.at(1).at(0).toLongLong(), 2);
        QVERIFY2(!wordsFound({QStringLiteral("بازرگانی")}, read.at(1).at(1).toString()).isEmpty(),
                 qPrintable(read.at(1).at(1).toString()));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toLongLong(), 3);
    }

    // A queue destroyed while it reads a long page stops within its next words and signals nothing more.
    void destroyingABusyQueueReturnsPromptly() {
        const QByteArray page = jpeg(paintedPage(longPage()));
        auto queue = std::make_unique<RecognitionQueue>();
        int results = 0;
        connect(queue.get(), &RecognitionQueue::recognised, this, [&] { ++results; });
        connect(queue.get(), &RecognitionQueue::failed, this, [&] { ++results; });
        for (qint64 id = 1; id <= 3; ++id) queue->enqueue(id, page);
        QTest::qWait(1500);  // the engine started, the first page being read
        const int before = results;
        QElapsedTimer clock;
        clock.start();
        queue.reset();
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms < 1500, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QTest::qWait(50);
        QCOMPARE(results, before);
        QVERIFY(before < 3);
    }

private:
    QByteArray letterPicture_;
    Recognition read_;
};

QTEST_MAIN(RecognitionTest)
#include "tst_recognition.moc"
