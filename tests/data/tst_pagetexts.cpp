// The text read from scanned pages: kept beside the pictures, folded for the words search, and the letters
// found by the words of their page on each engine, with the other search conditions and after a page is read
// again or forgotten.
#include "support/TestDatabase.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/pages/PageTexts.h"

#include <QtTest>

using dabir::Dataset;
using dabir::pages::Page;
using dabir::pages::PageTexts;
using dabir::test::TestDatabase;

namespace {

// Adds a letter of a year, indicator and kind; its key.
qint64 addLetter(dabir::Connection& c, const QString& year, qint64 indicator, int kind) {
    c.execute(QStringLiteral("INSERT INTO name_varede (shomare_andikator, noe_name, sal) VALUES (?, ?, ?)"),
              {indicator, kind, year});
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(%1) FROM name_varede").arg(c.q(QStringLiteral("ID"))));
    q.next();
    return q.value(0).toLongLong();
}

qint64 addPicture(dabir::Connection& c, const QString& year, qint64 indicator) {
    c.execute(QStringLiteral("INSERT INTO pic_list (shomare_andikator, sal, pic) VALUES (?, ?, ?)"),
              {indicator, year, QByteArray("\xff\xd8picture", 9)});
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(%1) FROM pic_list").arg(c.q(QStringLiteral("ID"))));
    q.next();
    return q.value(0).toLongLong();
}

// The indicators of the letters the view shows.
QList<qint64> shown(Dataset& letters) {
    QList<qint64> out;
    for (letters.first(); !letters.eof(); letters.next())
        out << letters.value(QStringLiteral("shomare_andikator")).toLongLong();
    return out;
}

}  // namespace

class PageTextsTest : public QObject {
    Q_OBJECT

private slots:
    // What a clerk types finds what a reading of the page gave, whichever form of a letter either used.
    void typedWordsFindPageText_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("arabic yeh and kaf on the page")
            << QStringLiteral("شركت علي آباد") << QStringLiteral("شرکت") << true;
        QTest::newRow("arabic forms typed") << QStringLiteral("شرکت") << QStringLiteral("شركت") << true;
        QTest::newRow("alef with hamza") << QStringLiteral("إداره کل") << QStringLiteral("اداره") << true;
        QTest::newRow("alef with madda") << QStringLiteral("آموزش") << QStringLiteral("اموزش") << true;
        QTest::newRow("vowel marks and tatweel")
            << QStringLiteral("مُـديـر") << QStringLiteral("مدیر") << true;
        QTest::newRow("joiner dropped") << QStringLiteral("می\u200cشود") << QStringLiteral("میشود") << true;
        QTest::newRow("persian digits") << QStringLiteral("شماره ۱۴۰۵/۱۲") << QStringLiteral("1405") << true;
        QTest::newRow("latin case") << QStringLiteral("Bank MELLI") << QStringLiteral("melli") << true;
        QTest::newRow("line breaks as blanks")
            << QStringLiteral("مبلغ\n\n  ریال") << QStringLiteral("مبلغ ریال") << true;
        QTest::newRow("another word") << QStringLiteral("اداره مالیات") << QStringLiteral("بانک") << false;
    }
    void typedWordsFindPageText() {
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const QString folded = dabir::pages::foldedForWords(page);
        const QStringList words = dabir::pages::searchWords(typed);
        QVERIFY(!words.isEmpty());
        bool all = true;
        for (const QString& w : words) all = all && folded.contains(w);
        QCOMPARE(all, found);
    }

    // Words too short for the index, repeated words and LIKE's own characters are not looked for.
    void searchWordsAreThoseWorthLookingFor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("short words") << QStringLiteral("به از اداره") << QStringList{QStringLiteral("اداره")};
        QTest::newRow("pattern characters")
            << QStringLiteral("50%_off!x\\abc") << QStringList{QStringLiteral("off"), QStringLiteral("abc")};
        QTest::newRow("repeated") << QStringLiteral("بانک بانك") << QStringList{QStringLiteral("بانک")};
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("no letter") << QStringLiteral("--- ... «»؟ 1/2") << QStringList{QStringLiteral("1/2")};
        QTest::newRow("at most eight")
            << QStringLiteral("aaa bbb ccc ddd eee fff ggg hhh iii")
            << QStringList{QStringLiteral("aaa"), QStringLiteral("bbb"), QStringLiteral("ccc"),
                           QStringLiteral("ddd"), QStringLiteral("eee"), QStringLiteral("fff"),
                           QStringLiteral("ggg"), QStringLiteral("hhh")};
    }
    void searchWordsAreThoseWorthLookingFor() {
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        QCOMPARE(dabir::pages::searchWords(typed), words);
    }

    // The letters view narrows by the words of their pages, every word on the same page, together with the
    // other conditions; a page read again answers by its new text, a forgotten one by none.
    void lettersFoundByTheirPageWords_data() { dabir::test::addEngineRows(); }
    void lettersFoundByTheirPageWords() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        auto c = db.connect();
        const QString year = QStringLiteral("05");
        for (qint64 n : {41, 42, 43, 44}) addLetter(*c, year, n, n == 44 ? 2 : 1);
        addLetter(*c, QStringLiteral("04"), 42, 1);  // the same indicator in another year
        PageTexts texts(*c);
        QVERIFY(texts.present());
        texts.keep({addPicture(*c, year, 41), year, 41},
                   QStringLiteral("اداره كل امور مالياتي\nگواهی اشتغال"));
        texts.keep({addPicture(*c, year, 42), year, 42}, QStringLiteral("بانک ملی شعبه مرکزی گواهی"));
        texts.keep({addPicture(*c, year, 44), year, 44}, QStringLiteral("گواهي کسر از حقوق بانک"));

        Dataset letters(QStringLiteral("name_varede"));
        letters.setConnection(c);
        letters.open();
        auto find = [&](const QString& typed, const QString& filter = {}) {
            const QStringList words = dabir::pages::searchWords(typed);
            letters.setLinkedWords(
                words.isEmpty() ? std::nullopt : std::optional(dabir::pages::lettersWithPageWords(words)));
            letters.setFilter(filter);
            letters.setFiltered(true);
            letters.refresh();
            return shown(letters);
        };
        QCOMPARE(find(QStringLiteral("گواهی")), (QList<qint64>{41, 42, 44}));
        QCOMPARE(find(QStringLiteral("بانک گواهی")), (QList<qint64>{42, 44}));
        QCOMPARE(find(QStringLiteral("گواهی  بانک مرکزی")), (QList<qint64>{42}));
        QCOMPARE(find(QStringLiteral("مالیاتی")), (QList<qint64>{41}));
        QCOMPARE(find(QStringLiteral("مال گواه")), (QList<qint64>{41}));  // beginnings of words
        QCOMPARE(find(QStringLiteral("الیات")), QList<qint64>{});         // not the inside of one
        QCOMPARE(find(QStringLiteral("o'brien \"x")), QList<qint64>{});   // quotes are only words
        QCOMPARE(find(QStringLiteral("بانک"), QStringLiteral("noe_name = 1")), (QList<qint64>{42}));
        QCOMPARE(letters.recordCount(), 1);
        QCOMPARE(find(QStringLiteral("قرارداد")), QList<qint64>{});
        QCOMPARE(find(QString()), (QList<qint64>{41, 42, 43, 44, 42}));

        texts.keep({0, year, 42}, QStringLiteral("قرارداد پیمانکاری"));
        QCOMPARE(find(QStringLiteral("بانک")), (QList<qint64>{44}));
        QCOMPARE(find(QStringLiteral("قرارداد")), (QList<qint64>{42}));
        QCOMPARE(texts.textOf(year, 42), std::optional<QString>(QStringLiteral("قرارداد پیمانکاری")));
        texts.forgetLetter(year, 42);
        QCOMPARE(find(QStringLiteral("قرارداد")), QList<qint64>{});
        QCOMPARE(texts.textOf(year, 42), std::nullopt);
    }

    // A word on more pages than the view names by key is found the other way; both ways give the same rows,
    // either side of the limit.
    void aWordOnManyPages_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("pages");
        for (const QString& engine : dabir::test::engines())
            for (int pages : {1000, 1001})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(engine).arg(pages))) << engine << pages;
    }
    void aWordOnManyPages() {
        QFETCH(QString, engine);
        QFETCH(int, pages);
        TestDatabase db(engine);
        auto c = db.connect();
        const QString year = QStringLiteral("05");
        for (int n = 1; n <= pages + 5; ++n) addLetter(*c, year, n, 1 + n % 2);
        PageTexts texts(*c);
        for (int n = 1; n <= pages; ++n)
            texts.keep({n, year, n}, QStringLiteral("اداره مالیاتی پرونده %1").arg(n));
        Dataset letters(QStringLiteral("name_varede"));
        letters.setConnection(c);
        letters.open();
        letters.setLinkedWords(
            dabir::pages::lettersWithPageWords(dabir::pages::searchWords(QStringLiteral("مالیات"))));
        letters.setFilter(QStringLiteral("noe_name = 2"));
        letters.setFiltered(true);
        QCOMPARE(letters.recordCount(), (pages + 1) / 2);  // the odd ones are outgoing
        letters.last();
        QCOMPARE(letters.value(QStringLiteral("shomare_andikator")).toInt(), pages % 2 ? pages : pages - 1);
    }

    // The pages never read are found in key order, past a key, and counted; asked for, every page.
    void pagesToReadAreThoseWithoutText_data() { dabir::test::addEngineRows(); }
    void pagesToReadAreThoseWithoutText() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        auto c = db.connect();
        PageTexts texts(*c);
        const QString year = QStringLiteral("05");
        const qint64 a = addPicture(*c, year, 1);
        const qint64 b = addPicture(*c, year, 2);
        const qint64 d = addPicture(*c, year, 3);
        c->execute(
            QStringLiteral("INSERT INTO pic_list (shomare_andikator, sal) VALUES (4, '05')"));  // no picture
        texts.keep({b, year, 2}, QStringLiteral("خوانده شده"));
        QCOMPARE(texts.countPagesToRead(false), 2);
        QCOMPARE(texts.countPagesToRead(true), 3);
        const QList<Page> unread = texts.pagesToRead(0, 10, false);
        QCOMPARE(unread.size(), 2);
        QCOMPARE(unread[0].pictureKey, a);
        QCOMPARE(unread[0].year, year);
        QCOMPARE(unread[0].indicator, 1);
        QCOMPARE(unread[1].pictureKey, d);
        QCOMPARE(texts.pagesToRead(a, 10, false).size(), 1);
        QCOMPARE(texts.pagesToRead(0, 2, true).size(), 2);
        QCOMPARE(texts.pictureOf(a), QByteArray("\xff\xd8picture", 9));
        QVERIFY(texts.pictureOf(d + 100).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PageTextsTest)
#include "tst_pagetexts.moc"
