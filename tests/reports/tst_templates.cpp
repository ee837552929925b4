// The register's templates laid out over small fixtures: what each prints and where.
#include "reports/layout/Layout.h"
#include "reports/templates/Templates.h"

#include <QTest>

using namespace dabir::reports;
namespace tpl = dabir::reports::templates;

namespace {

using Row = RowsSource::Row;

// A single settings row shared by every test: zihsab2 is expected above zihsab1 in the
// certificate's signature, and the "LOGO" bytes are looked for as a picture item in the reference
// list. The date "05/09/21" is expected back in Persian digits on the list's date line, and
// nam_dasgah2 (with Arabic kaf) appears inside the certificate's sentence.
const Row kSettings = {{QStringLiteral("nam_dasgah1"), QStringLiteral("وزارت")},
                       {QStringLiteral("nam_dasgah2"), QStringLiteral("اداره كل")},
                       {QStringLiteral("date"), QStringLiteral("05/09/21")},
                       {QStringLiteral("zihsab1"), QStringLiteral("ذيحساب")},
                       {QStringLiteral("zihsab2"), QStringLiteral("علي احمدي")},
                       {QStringLiteral("image"), QByteArray("LOGO")}};

// The first string is checked inside the refusal body and the second inside the guarantee body, so
// each form is tied to which of the two site texts it uses.
const tpl::LetterSiteTexts kSite{QStringLiteral("عنوان کامل اداره"), QStringLiteral("نام کوتاه")};

// A fully filled letter row where only the salary varies; the date "05/09/20" is expected back as
// ۰۵/۰۹/۲۰ in the body.
Row letter(const QVariant& salary) {
    return {{QStringLiteral("tarikh_name"), QStringLiteral("05/09/20")},
            {QStringLiteral("shomare_andikator"), 42},
            {QStringLiteral("bank_name"), QStringLiteral("ملی شعبه مرکزی")},
            {QStringLiteral("agha_khanom"), QStringLiteral("آقای")},
            {QStringLiteral("shohrat_nam"), QStringLiteral("رضا رضایی")},
            {QStringLiteral("mostamar_baz"), QStringLiteral("کارمند")},
            {QStringLiteral("mablagh"), salary}};
}

// Lays out one letter against the shared settings under the template's table names. Both sources
// are locals passed by address, so they exist only for the duration of the layOut call.
Document print(const Template& report, const Row& letterRow) {
    const RowsSource letters({letterRow});
    const RowsSource settings({kSettings});
    return layOut(report,
                  {{QLatin1String(tpl::kLetters), &letters}, {QLatin1String(tpl::kSettings), &settings}}, {});
}

// Scans items in page order and returns the first text item with the prefix, or nullptr; the
// pointer points into page.items and is only valid while that page lives.
const PageItem* itemStartingWith(const Page& page, const QString& prefix) {
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text && item.text.startsWith(prefix))
            return &item;
    return nullptr;
}

}  // namespace

class TemplatesTest : public QObject {
    Q_OBJECT

private slots:
    // The salary certificate: the amount grouped; an empty or zero salary leaves "مستمر" followed directly by
    // "ریال"; the undertaking as the second line of the body, an empty third line.
    void salaryInTheCertificate_data() {
        QTest::addColumn<QVariant>("salary");
        QTest::addColumn<QString>("printed");
        // 1234567 must come out grouped in threes, in Persian digits with the Arabic thousands
        // separator.
        QTest::newRow("amount") << QVariant(1234567) << QStringLiteral("۱٬۲۳۴٬۵۶۷");
        // An empty and a zero salary both print nothing, so the first line reads "مستمر" then four
        // spaces then "ریال".
        QTest::newRow("empty") << QVariant() << QString();
        QTest::newRow("zero") << QVariant(0) << QString();
    }
    void salaryInTheCertificate() {
        QFETCH(QVariant, salary);
        QFETCH(QString, printed);
        const Document doc = print(tpl::certificateLetter(0, kSite), letter(salary));
        QCOMPARE(doc.pageCount(), 1);
        // A5 portrait in the same units as the 210 by 297 picture page.
        QCOMPARE(doc.paper, QSizeF(148, 210));
        const Page& page = doc.pages[0];
        // The body begins with a space before the title from agha_khanom, which is why the prefix
        // carries it.
        const PageItem* body = itemStartingWith(page, QStringLiteral(" آقای رضا رضایی"));
        QVERIFY(body);
        QVERIFY(body->wordWrap);
        const QStringList lines = body->text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // The sentence joins agha_khanom, shohrat_nam, mostamar_baz and the settings' nam_dasgah2,
        // then the salary and the letter date in Persian digits.
        QCOMPARE(lines[0],
                 QStringLiteral(" آقای رضا رضایی  کارمند اداره كل , دارای حقوق و مزایای  مستمر  ") + printed +
                     QStringLiteral(
                         "  ریال می باشد این گواهی در تاریخ ۰۵/۰۹/۲۰ جهت ارائه به آن بانک ارسال گردیده است"));
        QVERIFY(lines[1].startsWith(QStringLiteral("* ضمنآ این ذیحسابی تعهد می نماید")));
        QCOMPARE(lines[2], QString());
        // The addressee is "بانک " followed by the letter's bank_name.
        QVERIFY(page.hasText(QStringLiteral("بانک ملی شعبه مرکزی")));
        QVERIFY(page.hasText(QStringLiteral("بدین وسیله گواهی می شود :")));
        // The signature: zihsab2 above zihsab1.
        QVERIFY(page.findText(QStringLiteral("علي احمدي"))->rect.top() <
                page.findText(QStringLiteral("ذيحساب"))->rect.top());
    }

    // Every letter prints its date and number in the top left corner, even when the other columns are
    // empty, and its own addressee, greeting and body; the organisation's words come from the site.
    void everyLetter_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("addressee");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("bodyStart");
        // With only the date and number filled in, the certificate body starts with four spaces
        // where the empty fields would go.
        QTest::newRow("salary certificate")
            << 0 << QStringLiteral("بانک ") << QStringLiteral("با سلام") << QStringLiteral("    ");
        QTest::newRow("insurance booklet")
            << 1 << QStringLiteral("به : ") << QStringLiteral("سلام علیکم")
            << QStringLiteral("احترامآ بدینوسیله دفترچه بیمه خدمات درمانی به شماره ");
        // The empty name fields collapse to single spaces, and the site's full title follows "شاغل
        // در".
        QTest::newRow("refusal") << 2 << QStringLiteral("به تمامی بانکها و ادارات دولتی")
                                 << QStringLiteral("با سلام")
                                 << QStringLiteral("بدین وسیله گواهی می شود ") + QStringLiteral(" ") +
                                        QStringLiteral(" کارمند شاغل در عنوان کامل اداره , ");
        QTest::newRow("account opening")
            << 3 << QStringLiteral("بانک ") << QStringLiteral("با سلام")
            << QStringLiteral("بدینوسیله ") + QStringLiteral(" ") + QStringLiteral("  کارمند این اداره کل");
        // The missing reference number and date leave "شماره", three spaces, a dash and "مورخ".
        QTest::newRow("confirmation") << 4 << QStringLiteral("بانک ") << QStringLiteral("با سلام")
                                      << QStringLiteral("احترامآ بازگشت به نامه شماره   - مورخ ");
        QTest::newRow("guarantee") << 5 << QStringLiteral("بانک ") << QStringLiteral("با سلام")
                                   << QStringLiteral("احترامآ بدینوسیله گواهی میشود  ") +
                                          QStringLiteral(" ") + QStringLiteral(" شاغل نام کوتاه , ");
    }
    void everyLetter() {
        QFETCH(int, form);
        QFETCH(QString, addressee);
        QFETCH(QString, greeting);
        QFETCH(QString, bodyStart);
        const Template report = tpl::certificateLetter(form, kSite);
        // Forms are numbered from 0 while report names count from 1, so form 3 is frxReport4.
        QCOMPARE(report.name, QStringLiteral("frxReport%1").arg(form + 1));
        QCOMPARE(report.preview.zoomPercent, 150);
        // A row with nothing but the date and indicator number, to show the header survives empty
        // columns.
        const Row bare = {{QStringLiteral("tarikh_name"), QStringLiteral("05/09/20")},
                          {QStringLiteral("shomare_andikator"), 7}};
        // value(0) yields a default Page when nothing was laid out, so the lookups below fail the
        // test instead of indexing past the end.
        const Page page = print(report, bare).pages.value(0);
        const PageItem* date = page.findText(QStringLiteral("۰۵/۰۹/۲۰"));
        // The indicator 7 is printed after the fixed prefix "۱۱۰/۲۱/".
        const PageItem* number = page.findText(QStringLiteral("۱۱۰/۲۱/۷"));
        QVERIFY(date && number);
        QCOMPARE(date->align, Align::Left);
        QVERIFY(date->rect.top() < 10);  // partly inside the top margin
        QVERIFY(number->rect.top() > date->rect.top());
        // The number sits below the date and stays near the left edge.
        QVERIFY(number->rect.left() < 15);
        QVERIFY(page.hasText(QStringLiteral("بسمه تعالی")));
        QVERIFY(page.hasText(addressee));
        QVERIFY(page.hasText(greeting));
        // On failure, every text on the page is printed joined by '|' to show what the body
        // actually began with.
        QVERIFY2(itemStartingWith(page, bodyStart), qPrintable(page.texts().join(QLatin1Char('|'))));
    }

    // The list header and date line over an empty table; the rows in the order of the source; the
    // logo from the settings row in the organisation header.
    void referenceList() {
        const Template report = tpl::referenceList(QStringLiteral("ليست واحد ها"));
        const RowsSource settings({kSettings});
        // An empty list source: the header, column titles and date line still print.
        const RowsSource none;
        Document doc = layOut(
            report, {{QLatin1String(tpl::kList), &none}, {QLatin1String(tpl::kSettings), &settings}}, {});
        QCOMPARE(doc.pageCount(), 1);
        // The exact text order on the page: organisation names, list title, page label and number,
        // column headers, date label and date; nothing comes from rows.
        QCOMPARE(
            doc.pages[0].texts(),
            (QStringList{QStringLiteral("وزارت"), QStringLiteral("اداره كل"), QStringLiteral("ليست واحد ها"),
                         QStringLiteral(": صفحه"), QStringLiteral("۱"), QStringLiteral("كد "),
                         QStringLiteral("عنوان"), QStringLiteral(": تاريخ"), QStringLiteral("۰۵/۰۹/۲۱")}));
        // True once any picture item carries the settings row's image bytes.
        bool logo = false;
        for (const PageItem& item : doc.pages[0].items)
            logo = logo || (item.kind == PageItem::Kind::Picture && item.picture == "LOGO");
        QVERIFY(logo);

        // 100 entries: the heading and column header on every page, the organisation header on the first.
        QVector<Row> rows;
        // Codes 1 to 100 with titles "واحد 1" to "واحد 100", enough to spill over at least three
        // pages.
        for (int i = 1; i <= 100; ++i)
            rows.append(
                {{QStringLiteral("cod"), i}, {QStringLiteral("onvan"), QStringLiteral("واحد %1").arg(i)}});
        const RowsSource list(rows);
        doc = layOut(report, {{QLatin1String(tpl::kList), &list}, {QLatin1String(tpl::kSettings), &settings}},
                     {});
        QVERIFY(doc.pageCount() >= 3);
        for (const Page& page : doc.pages) {
            QVERIFY(page.hasText(QStringLiteral("ليست واحد ها")));
            QVERIFY(page.hasText(QStringLiteral("عنوان")));
        }
        // The organisation header appears on the first page only.
        QVERIFY(!doc.pages[1].hasText(QStringLiteral("وزارت")));
        // The last row and the date line both end on the last page.
        QVERIFY(doc.pages.last().hasText(QStringLiteral("واحد ۱۰۰")));
        QVERIFY(doc.pages.last().hasText(QStringLiteral("۰۵/۰۹/۲۱")));
        // The code stands right of its title, both inside the page.
        const PageItem* code = doc.pages[0].findText(QStringLiteral("۷"));
        const PageItem* title = doc.pages[0].findText(QStringLiteral("واحد ۷"));
        // Right-to-left order: the code column lies entirely right of the title column.
        QVERIFY(code->rect.left() > title->rect.right());
        QVERIFY(title->rect.left() >= 10);
        QVERIFY(code->rect.right() <= 200);
    }

    // The picture page: the first image of the filtered table on a whole A4 page; a letter without
    // pictures gives an empty page.
    void letterImagePage() {
        const Template report = tpl::letterImagePage();
        const RowsSource settings({kSettings});
        // Two image rows, of which only the first may be printed.
        const RowsSource images({{{QStringLiteral("pic"), QByteArray("FIRST")}},
                                 {{QStringLiteral("pic"), QByteArray("SECOND")}}});
        Document doc = layOut(
            report, {{QLatin1String(tpl::kImages), &images}, {QLatin1String(tpl::kSettings), &settings}}, {});
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages[0].items.size(), 1);
        QCOMPARE(doc.pages[0].items[0].picture, QByteArray("FIRST"));
        // The picture fills the page from its origin, with no margin.
        QCOMPARE(doc.pages[0].items[0].rect, QRectF(0, 0, 210, 297));
        const RowsSource none;
        doc = layOut(report,
                     {{QLatin1String(tpl::kImages), &none}, {QLatin1String(tpl::kSettings), &settings}}, {});
        QCOMPARE(doc.pageCount(), 1);
        // With no images the page is still produced and its one item carries no picture data.
        QVERIFY(doc.pages[0].items[0].picture.isEmpty());
    }
};

// Runs the tests with a core application only, since layout needs no windows.
QTEST_GUILESS_MAIN(TemplatesTest)
#include "tst_templates.moc"
