// `recognise` reads the pages stored before the program read them, keeps their text for the search, names a
// page it cannot read and goes on, and reads only what is still unread the next time.
#include "AdminSites.h"
#include "data/pages/PageTexts.h"
#include "support/PaintedPage.h"

#include <QtTest>

using namespace dabir;
using test::runTool;

namespace {

void addPicture(Connection& c, qint64 indicator, const QByteArray& picture) {
    c.execute(QStringLiteral("INSERT INTO pic_list (shomare_andikator, sal, pic) VALUES (?, '05', ?)"),
              {indicator, picture});
}

}  // namespace

class RecogniseTest : public QObject {
    Q_OBJECT
private slots:
    void pagesStoredEarlierAreRead_data() { test::addEngineRows(); }
    void pagesStoredEarlierAreRead() {
        QFETCH(QString, engine);
        test::TestDatabase db(engine);
        const QString site = test::siteFor(db);
        const auto c = db.connect();
        addPicture(*c, 41,
                   test::jpeg(test::paintedPage({QStringLiteral("اداره کل امور مالیاتی استان"),
                                                 QStringLiteral("درخواست تمدید قرارداد نگهداری")})));
        const QByteArray whole = test::jpeg(test::paintedPage({QStringLiteral("بانک")}));
        addPicture(*c, 42, whole.left(whole.size() / 3));  // cut short: the start of a JPEG, no more
        addPicture(*c, 43, QByteArray("not a picture at all"));

        const test::ToolRun first = runTool(site, {QStringLiteral("recognise")});
        QCOMPARE(first.code, admin::kExitFailed);
        QVERIFY2(first.out.startsWith(QStringLiteral("read 1 page\n")), qPrintable(first.out));
        QVERIFY2(first.out.contains(QStringLiteral("not read: letter 42 of year 05")), qPrintable(first.out));
        QVERIFY2(first.out.contains(QStringLiteral("not read: letter 43 of year 05")), qPrintable(first.out));
        QVERIFY2(first.err.contains(QStringLiteral("pages [")), qPrintable(first.err));  // the progress bar

        pages::PageTexts texts(*c);
        const std::optional<QString> read = texts.textOf(QStringLiteral("05"), 41);
        QVERIFY(read);
        const QString folded = pages::foldedForWords(*read);
        for (const QString& word : pages::searchWords(QStringLiteral("مالیاتی قرارداد نگهداری")))
            QVERIFY2(folded.contains(word), qPrintable(word + QStringLiteral(" in ") + *read));
        QCOMPARE(texts.textOf(QStringLiteral("05"), 42), std::nullopt);

        // The page read is not read again; the damaged ones are tried again and named again.
        const test::ToolRun again = runTool(site, {QStringLiteral("recognise")});
        QVERIFY2(again.out.startsWith(QStringLiteral("read 0 pages\n")), qPrintable(again.out));
        c->execute(QStringLiteral("DELETE FROM pic_list WHERE shomare_andikator <> 41"));
        const test::ToolRun all = runTool(site, {QStringLiteral("recognise"), QStringLiteral("--all")});
        QCOMPARE(all.code, admin::kExitOk);
        QCOMPARE(all.out, QStringLiteral("read 1 page\n"));
        QCOMPARE(texts.countPagesToRead(false), 0);
    }

    // A register made before page texts were kept is told to be upgraded; nothing is read.
    void anEarlierRegisterIsToldToUpgrade() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString site = test::siteFor(db);
        db.connect()->execute(QStringLiteral("DROP TABLE pic_matn"));
        const test::ToolRun run = runTool(site, {QStringLiteral("recognise")});
        QCOMPARE(run.code, admin::kExitFailed);
        QVERIFY2(run.err.contains(QStringLiteral("dabirkhane-admin upgrade")), qPrintable(run.err));
    }
};

QTEST_MAIN(RecogniseTest)
#include "tst_recognise.moc"
