// The layout pass on small templates: band printing rules, page breaks, sums by scope, formats.
#include "reports/layout/Layout.h"
#include "support/PrintedDigits.h"

#include <QTest>

using namespace dabir::reports;
using dabir::test::hasAsciiDigit;
using dabir::test::hasPersianDigit;
using dabir::test::persianDigits;

namespace {

// Builds one text object from its pieces; the default rectangle is 60 by 8 at the band's origin,
// which is all these tests need since they read the printed text rather than its exact place.
TextObject text(QVector<Piece> pieces, QRectF rect = QRectF(0, 0, 60, 8)) {
    TextObject t;
    t.rect = rect;
    t.pieces = std::move(pieces);
    return t;
}

// Wraps each text in a ReportObject and moves it into the band, so the vector passed in is
// consumed. The source names the table a data band walks row by row; an empty source leaves the
// band without a table.
Band band(BandKind kind, double height, QVector<TextObject> texts, const QString& source = {}) {
    Band b;
    b.kind = kind;
    b.height = height;
    b.source = source;
    for (TextObject& t : texts) b.objects.append(ReportObject::of(std::move(t)));
    return b;
}

// A5 portrait, 10 mm margins: 190 mm inside. Page header 20 mm, column footer 10 mm and rows of 10 mm
// leave room for 16 rows a page.
Template ledger() {
    Template t;
    t.page.size = QPageSize::A5;
    // The same sum piece sits in the column footer and in the summary, and the tests expect the
    // band to choose the scope: the rows of the current page in the first case, and every row in
    // the second.
    t.bands = {
        band(BandKind::ReportTitle, 30, {text({Piece::fixed(QStringLiteral("TITLE"))})}),
        band(BandKind::PageHeader, 20,
             {text({Piece::fixed(QStringLiteral("page ")), Piece::pageNumber(),
                    Piece::fixed(QStringLiteral(" of ")), Piece::totalPages()})}),
        band(BandKind::Data, 10,
             {text({Piece::fixed(QStringLiteral("#")), Piece::rowNumber(), Piece::fixed(QStringLiteral(" ")),
                    Piece::column(QStringLiteral("rows"), QStringLiteral("name")),
                    Piece::fixed(QStringLiteral(" ")),
                    Piece::column(QStringLiteral("rows"), QStringLiteral("amount"), NumberFormat::Grouped)})},
             QStringLiteral("rows")),
        band(BandKind::ColumnFooter, 10,
             {text({Piece::fixed(QStringLiteral("page sum ")),
                    Piece::sum(QStringLiteral("rows"), QStringLiteral("amount"))})}),
        band(BandKind::Summary, 10,
             {text({Piece::fixed(QStringLiteral("total ")),
                    Piece::sum(QStringLiteral("rows"), QStringLiteral("amount"))})}),
    };
    return t;
}

// Row i gets the name "n" followed by i and an amount of amount times i, so rowsOf(3) yields
// amounts 1000, 2000 and 3000. The names and row numbers therefore line up, which
// headerReadsTheRowOpeningThePage relies on.
RowsSource rowsOf(int count, qint64 amount = 1000) {
    QVector<RowsSource::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(
            {{QStringLiteral("name"), QStringLiteral("n%1").arg(i)}, {QStringLiteral("amount"), amount * i}});
    return RowsSource(rows);
}

// Keeps the page's texts that begin with the prefix, in the order the page lists them. "#" picks
// the data rows, "page sum" the column footer and "total" the summary.
QStringList startingWith(const Page& page, const QString& prefix) {
    QStringList out;
    for (const QString& t : page.texts())
        if (t.startsWith(prefix))
            out.append(t);
    return out;
}

}  // namespace

// Each private slot runs as one test, and a slot ending in _data fills the table that the slot of
// the same name reads with QFETCH once per row.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Each format with the page's digits: Persian digits take the Arabic thousands and decimal separators
    // whatever the workstation's separator; Latin digits the workstation's separator and a point. A negative
    // number is kept apart left to right so that its minus stands on its left among Persian words.
    void formats_data() {
        QTest::addColumn<QVariant>("value");
        // The format is stored as an int and cast back with NumberFormat(format) in formats();
        // only the first character of the separator string is passed on.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("latin");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const int grouped = int(NumberFormat::Grouped), list = int(NumberFormat::UpToTwoDecimals),
                  plain = int(NumberFormat::Plain), time = int(NumberFormat::Time),
                  stored = int(NumberFormat::AsStored);
        const QString comma = QStringLiteral(",");
        const QString point = QStringLiteral(".");
        // U+2066 (left-to-right isolate) and U+2069 (pop directional isolate) enclose every
        // negative result.
        const QString lri = QStringLiteral("\u2066"), pdi = QStringLiteral("\u2069");
        QTest::newRow("grouped") << QVariant(1234567) << grouped << false << comma
                                 << QStringLiteral("۱٬۲۳۴٬۵۶۷");
        QTest::newRow("grouped ignores the workstation's separator")
            << QVariant(1234567) << grouped << false << point << QStringLiteral("۱٬۲۳۴٬۵۶۷");
        QTest::newRow("grouped latin")
            << QVariant(1234567) << grouped << true << comma << QStringLiteral("1,234,567");
        QTest::newRow("grouped latin workstation separator")
            << QVariant(1234567) << grouped << true << point << QStringLiteral("1.234.567");
        QTest::newRow("grouped three digits")
            << QVariant(999) << grouped << false << comma << QStringLiteral("۹۹۹");
        // With Grouped, zero and a null value both print as empty text rather than a zero digit.
        QTest::newRow("grouped zero prints nothing") << QVariant(0) << grouped << false << comma << QString();
        QTest::newRow("grouped null prints nothing") << QVariant() << grouped << false << comma << QString();
        QTest::newRow("grouped negative")
            << QVariant(-1500) << grouped << false << comma << lri + QStringLiteral("-۱٬۵۰۰") + pdi;
        QTest::newRow("grouped negative latin")
            << QVariant(-1500) << grouped << true << comma << lri + QStringLiteral("-1,500") + pdi;
        // Grouped drops the fraction by rounding: 1234.6 becomes 1235.
        QTest::newRow("grouped rounds")
            << QVariant(1234.6) << grouped << false << comma << QStringLiteral("۱٬۲۳۵");
        QTest::newRow("grouped from text") << QVariant(QStringLiteral("1000000")) << grouped << false << comma
                                           << QStringLiteral("۱٬۰۰۰٬۰۰۰");
        // UpToTwoDecimals prints only the places needed. 12.5 keeps one, 12.0 keeps none and
        // 12.346 rounds to 12.35, while a value below one loses its leading zero.
        QTest::newRow("list code decimals")
            << QVariant(12.5) << list << false << comma << QStringLiteral("۱۲٫۵");
        QTest::newRow("list code decimals latin")
            << QVariant(12.5) << list << true << comma << QStringLiteral("12.5");
        QTest::newRow("list code whole") << QVariant(12.0) << list << false << comma << QStringLiteral("۱۲");
        QTest::newRow("list code two places")
            << QVariant(12.346) << list << false << comma << QStringLiteral("۱۲٫۳۵");
        QTest::newRow("list code below one")
            << QVariant(0.5) << list << false << comma << QStringLiteral("٫۵");
        QTest::newRow("list code below one latin")
            << QVariant(0.5) << list << true << comma << QStringLiteral(".5");
        // Plain keeps the fraction but never groups, so 1800000.0 prints as seven bare digits;
        // unlike Grouped, zero still prints as a digit, as groupFooters shows.
        QTest::newRow("plain") << QVariant(1800000.0) << plain << false << comma << QStringLiteral("۱۸۰۰۰۰۰");
        QTest::newRow("plain fraction")
            << QVariant(2.25) << plain << false << comma << QStringLiteral("۲٫۲۵");
        QTest::newRow("plain negative")
            << QVariant(-7) << plain << false << comma << lri + QStringLiteral("-۷") + pdi;
        // Time pads each field to two digits, including when it parses text such as "9:5:3".
        QTest::newRow("time") << QVariant(QTime(9, 5, 3)) << time << false << comma
                              << QStringLiteral("۰۹:۰۵:۰۳");
        QTest::newRow("time latin") << QVariant(QTime(9, 5, 3)) << time << true << comma
                                    << QStringLiteral("09:05:03");
        QTest::newRow("time from text")
            << QVariant(QStringLiteral("9:5:3")) << time << false << comma << QStringLiteral("۰۹:۰۵:۰۳");
        // AsStored leaves the text as it is and only swaps the digits for the chosen script.
        QTest::newRow("stored date") << QVariant(QStringLiteral("05/09/21")) << stored << false << comma
                                     << QStringLiteral("۰۵/۰۹/۲۱");
        QTest::newRow("stored date latin")
            << QVariant(QStringLiteral("05/09/21")) << stored << true << comma << QStringLiteral("05/09/21");
        // Text that does not parse as a number comes through unchanged even under a numeric
        // format.
        QTest::newRow("text that is no number stays")
            << QVariant(QStringLiteral("abc")) << grouped << false << comma << QStringLiteral("abc");
    }

    void formats() {
        QFETCH(QVariant, value);
        QFETCH(int, format);
        QFETCH(bool, latin);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // separator.at(0) needs a non-empty string, which every row of the table supplies.
        QCOMPARE(formatValue(value, NumberFormat(format), latin ? Digits::Latin : Digits::Persian,
                             separator.at(0)),
                 expected);
    }

    // 40 rows at 16 a page: three pages, the header and its page count on each, the page sums at the
    // bottom of each, the row number running on across pages and the total once at the end.
    void pagesHeadersAndPageSums() {
        const RowsSource rows = rowsOf(40);
        // The sources map ties each name used by the pieces to a RowsSource. The empty third
        // argument is a default LayoutContext.
        const Document doc = layOut(ledger(), {{QStringLiteral("rows"), &rows}}, {});
        QCOMPARE(doc.pageCount(), 3);
        // The paper size is in millimetres: A5 is 148 by 210.
        QCOMPARE(doc.paper, QSizeF(148, 210));

        QVERIFY(doc.pages[0].hasText(QStringLiteral("TITLE")));
        QVERIFY(!doc.pages[1].hasText(QStringLiteral("TITLE")));
        // Every header must show the final count of 3, including the first page's, so the total is
        // known before any header text is final.
        for (int p = 0; p < 3; ++p)
            QVERIFY2(doc.pages[p].hasText(persianDigits(QStringLiteral("page %1 of 3").arg(p + 1))),
                     qPrintable(QString::number(p)));

        // Page 1 holds the title (30 mm), so 13 rows; page 2 the next 16; page 3 the rest.
        const QStringList first = startingWith(doc.pages[0], QStringLiteral("#"));
        const QStringList second = startingWith(doc.pages[1], QStringLiteral("#"));
        const QStringList third = startingWith(doc.pages[2], QStringLiteral("#"));
        QCOMPARE(first.size(), 13);
        QCOMPARE(second.size(), 16);
        QCOMPARE(third.size(), 11);
        // Row 14 opens page 2 because page 1 took 13, and its amount is 14 × 1000 shown grouped.
        QCOMPARE(second.first(), QStringLiteral("#۱۴ n۱۴ ۱۴٬۰۰۰"));
        QCOMPARE(third.last(), QStringLiteral("#۴۰ n۴۰ ۴۰٬۰۰۰"));

        // This is the sum of an arithmetic series times 1000. pageSum(1, 13) = 1000 × 14 × 13 / 2
        // = 91,000, (14, 29) gives 344,000 and (30, 40) gives 385,000, which together make the
        // 820,000 checked as the total.
        auto pageSum = [](int from, int to) { return qint64(1000) * (from + to) * (to - from + 1) / 2; };
        QCOMPARE(
            startingWith(doc.pages[0], QStringLiteral("page sum")),
            QStringList{QStringLiteral("page sum ") + formatValue(pageSum(1, 13), NumberFormat::Grouped)});
        QCOMPARE(
            startingWith(doc.pages[1], QStringLiteral("page sum")),
            QStringList{QStringLiteral("page sum ") + formatValue(pageSum(14, 29), NumberFormat::Grouped)});
        QCOMPARE(
            startingWith(doc.pages[2], QStringLiteral("page sum")),
            QStringList{QStringLiteral("page sum ") + formatValue(pageSum(30, 40), NumberFormat::Grouped)});
        // The summary prints once, on the last page only.
        QCOMPARE(startingWith(doc.pages[2], QStringLiteral("total")),
                 QStringList{QStringLiteral("total ۸۲۰٬۰۰۰")});
        QVERIFY(startingWith(doc.pages[1], QStringLiteral("total")).isEmpty());

        // The column footer stands at the bottom of the page, below the last row.
        const PageItem* footer = nullptr;
        // The loop keeps the last match, and exactly one page sum is expected on the page.
        for (const PageItem& item : doc.pages[1].items)
            if (item.text.startsWith(QLatin1String("page sum")))
                footer = &item;
        QVERIFY(footer);
        // 210 mm of paper less the 10 mm bottom margin puts the page bottom at 200, and the 10 mm
        // footer therefore starts at 190.
        QCOMPARE(footer->rect.top(), 200.0 - 10.0);
    }

    // A summary that no longer fits goes to a page of its own, under the page header.
    void summaryMovesToNextPage() {
        // 10 mm margin, 30 mm title, 20 mm header, 13 × 10 mm rows and the 10 mm footer reach
        // exactly 200. The 10 mm summary does not fit and moves on.
        const RowsSource rows = rowsOf(13);  // fills page 1 exactly
        const Document doc = layOut(ledger(), {{QStringLiteral("rows"), &rows}}, {});
        QCOMPARE(doc.pageCount(), 2);
        QVERIFY(doc.pages[1].hasText(QStringLiteral("page ۲ of ۲")));
        QVERIFY(doc.pages[1].hasText(QStringLiteral("total ۹۱٬۰۰۰")));
        // Page 2 carries the header and the summary but no data rows.
        QVERIFY(startingWith(doc.pages[1], QStringLiteral("#")).isEmpty());
    }

    // No rows: title, page header, header band, summary with sums of nothing; an unknown source reads as
    // empty.
    void emptyTable() {
        Template t = ledger();
        // Index 2 places the Header band right after the page header and before the data band.
        t.bands.insert(2, band(BandKind::Header, 10, {text({Piece::fixed(QStringLiteral("HEADS"))})}));
        const RowsSource none;
        // An empty table and a missing "rows" source must lay out the same single page.
        for (const Sources& sources : {Sources{{QStringLiteral("rows"), &none}}, Sources{}}) {
            const Document doc = layOut(t, sources, {});
            QCOMPARE(doc.pageCount(), 1);
            // The sums over no rows print nothing after their fixed prefixes. The page sum is
            // listed last, after the summary, since the column footer stands at the foot of the
            // page.
            QCOMPARE(
                doc.pages[0].texts(),
                (QStringList{QStringLiteral("TITLE"), QStringLiteral("page ۱ of ۱"), QStringLiteral("HEADS"),
                             QStringLiteral("total "), QStringLiteral("page sum ")}));
        }
    }

    // Runs of equal group values: a footer per run with the run's sums and the run's column values.
    void groupFooters() {
        Template t;
        // The group header and the data band have zero height and no objects, so only the group
        // footers and the summary print.
        t.bands = {
            band(BandKind::GroupHeader, 0, {}),
            band(BandKind::Data, 0, {}, QStringLiteral("rows")),
            band(BandKind::GroupFooter, 8,
                 {text({Piece::column(QStringLiteral("rows"), QStringLiteral("town")),
                        Piece::fixed(QStringLiteral(" ")),
                        Piece::sum(QStringLiteral("rows"), QStringLiteral("in"), NumberFormat::Grouped),
                        Piece::fixed(QStringLiteral(" ")),
                        Piece::arithmetic(
                            {Term{Term::Kind::Sum, QStringLiteral("rows"), QStringLiteral("in"), 0, +1},
                             Term{Term::Kind::Sum, QStringLiteral("rows"), QStringLiteral("out"), 0, -1}},
                            NumberFormat::Plain)})}),
            band(BandKind::Summary, 8, {text({Piece::sum(QStringLiteral("rows"), QStringLiteral("in"))})}),
        };
        // Both group bands split the rows by the same column, and a new run starts wherever the
        // town changes.
        for (Band& b : t.bands)
            if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
                b.groupColumn = QStringLiteral("town");
        // The out value is a QVariant so that a row can pass a null.
        auto row = [](const char* town, int in, QVariant out) {
            return RowsSource::Row{{QStringLiteral("town"), QString::fromUtf8(town)},
                                   {QStringLiteral("in"), in},
                                   {QStringLiteral("out"), out}};
        };
        // For the first town, in = 1000 + 2000 = 3000 and out = 400 + null = 400, so in − out
        // prints 2600 in Plain. For the second, 5000 − 5000 prints as a zero digit. The summary's
        // sum, given no format, prints grouped as 8,000.
        const RowsSource rows({row("الف", 1000, 400), row("الف", 2000, QVariant()), row("ب", 5000, 5000)});
        const Document doc = layOut(t, {{QStringLiteral("rows"), &rows}}, {});
        QCOMPARE(doc.pages[0].texts(), (QStringList{QStringLiteral("الف ۳٬۰۰۰ ۲۶۰۰"),
                                                    QStringLiteral("ب ۵٬۰۰۰ ۰"), QStringLiteral("۸٬۰۰۰")}));
    }

    // Arithmetic over columns of the current row; nothing when every term is empty. Text columns read as
    // numbers; a band without a table reads each source's current row; pictures from a column or nothing.
    void valuesOfTheCurrentRow() {
        Template t;
        PictureObject picture;
        // The band starts at the page's top-left inner corner, so the picture is expected moved by
        // 10 on each axis, at (10, 20).
        picture.rect = QRectF(0, 10, 50, 50);
        picture.source = QStringLiteral("one");
        picture.column = QStringLiteral("pic");
        Band title =
            band(BandKind::ReportTitle, 100,
                 {text({Piece::arithmetic(
                      {Term{Term::Kind::Column, QStringLiteral("one"), QStringLiteral("a"), 0, +1},
                       Term{Term::Kind::Column, QStringLiteral("one"), QStringLiteral("b"), 0, -1}},
                      NumberFormat::Grouped)}),
                  text({Piece::column(QStringLiteral("one"), QStringLiteral("date"), NumberFormat::AsStored),
                        Piece::fixed(QStringLiteral("|")), Piece::timeNow(),
                        Piece::fixed(QStringLiteral("|")), Piece::dialogField(QStringLiteral("month"))})});
        // The picture is appended after the texts, which makes it the page's last item in the
        // checks below.
        title.objects.append(ReportObject::of(picture));
        t.bands = {title};

        // "a" is text, yet a − b gives 1000000 − 250000 = 750,000, so text columns count as
        // numbers. The title has no table of its own and reads the first row.
        const RowsSource one({{{QStringLiteral("a"), QStringLiteral("1000000")},
                               {QStringLiteral("b"), 250000},
                               {QStringLiteral("date"), QStringLiteral("05/09/21")},
                               {QStringLiteral("pic"), QByteArray("JPEG")}},
                              {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}}},
                             0);
        LayoutContext context;
        // A fixed time makes the timeNow piece print the known value 14:03:09.
        context.now = QTime(14, 3, 9);
        context.dialog = {{QStringLiteral("month"), QStringLiteral("مهر")}};
        Document doc = layOut(t, {{QStringLiteral("one"), &one}}, context);
        QCOMPARE(doc.pages[0].texts(),
                 (QStringList{QStringLiteral("۷۵۰٬۰۰۰"), QStringLiteral("۰۵/۰۹/۲۱|۱۴:۰۳:۰۹|مهر")}));
        QCOMPARE(doc.pages[0].items.last().picture, QByteArray("JPEG"));
        QCOMPARE(doc.pages[0].items.last().rect, QRectF(10, 20, 50, 50));

        // A row whose only term is null gives empty arithmetic text, and the missing picture
        // column leaves no picture bytes.
        const RowsSource empty({{{QStringLiteral("a"), QVariant()}}}, 0);
        doc = layOut(t, {{QStringLiteral("one"), &empty}}, context);
        QCOMPARE(doc.pages[0].texts().first(), QString());
        QVERIFY(doc.pages[0].items.last().picture.isEmpty());
    }

    // A column of the data band's table in the title or the page header reads the row that opens the page:
    // the first row on the first page, the first row printed there on a later one; nothing without rows.
    void headerReadsTheRowOpeningThePage() {
        Template t = ledger();
        // In ledger, band 0 is the report title and band 1 the page header.
        t.bands[0].objects.append(
            ReportObject::of(text({Piece::column(QStringLiteral("rows"), QStringLiteral("name"))})));
        t.bands[1].objects.append(
            ReportObject::of(text({Piece::fixed(QStringLiteral("from ")),
                                   Piece::column(QStringLiteral("rows"), QStringLiteral("name"))})));
        // 20 rows make 13 on page 1 and 7 on page 2.
        const RowsSource rows = rowsOf(20);
        const Document doc = layOut(t, {{QStringLiteral("rows"), &rows}}, {});
        QCOMPARE(doc.pageCount(), 2);
        QVERIFY(doc.pages[0].hasText(QStringLiteral("n۱")));
        QVERIFY(doc.pages[0].hasText(QStringLiteral("from n۱")));
        // The first data line of page 2 begins "#" followed by the row number and a space. mid()
        // cuts that number out, and since rows are named after their number the header must read
        // "from n" plus the same digits.
        const QString first = startingWith(doc.pages[1], QStringLiteral("#")).constFirst();
        QVERIFY(doc.pages[1].hasText(QStringLiteral("from n") +
                                     first.mid(1, first.indexOf(QLatin1Char(' ')) - 1)));

        const RowsSource none;
        // Without rows the column prints nothing, and only the fixed "from " is left.
        QVERIFY(layOut(t, {{QStringLiteral("rows"), &none}}, {}).pages[0].hasText(QStringLiteral("from ")));
    }

    // Every digit a page shows follows the site's choice, whatever brought it there: fixed text, a stored
    // column, a sum, page and row numbers, the time and a typed dialog field.
    void digitsOfEveryPiece_data() {
        QTest::addColumn<bool>("latin");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("pageLine");
        QTest::newRow("persian") << false << QStringLiteral("#۲ n۲ ۲٬۰۰۰") << QStringLiteral("page ۱ of ۱");
        QTest::newRow("latin") << true << QStringLiteral("#2 n2 2,000") << QStringLiteral("page 1 of 1");
    }
    void digitsOfEveryPiece() {
        QFETCH(bool, latin);
        QFETCH(QString, line);
        QFETCH(QString, pageLine);
        Template t = ledger();
        // The fixed text carries ASCII digits, which must still follow the chosen script together
        // with the dialog value and the time.
        t.bands[0].objects.append(ReportObject::of(
            text({Piece::fixed(QStringLiteral("110/21/")), Piece::dialogField(QStringLiteral("number")),
                  Piece::fixed(QStringLiteral(" ")), Piece::timeNow()})));
        const RowsSource rows = rowsOf(3);
        LayoutContext context;
        context.now = QTime(8, 30, 0);
        context.dialog = {{QStringLiteral("number"), QStringLiteral("1234")}};
        context.digits = latin ? Digits::Latin : Digits::Persian;
        // QVector::value returns an empty Page if layout produced none, so the checks fail instead
        // of crashing.
        const Page page = layOut(t, {{QStringLiteral("rows"), &rows}}, context).pages.value(0);
        QVERIFY(page.hasText(line));
        QVERIFY(page.hasText(pageLine));
        const QString fixed = QStringLiteral("110/21/1234 08:30:00");
        QVERIFY(page.hasText(latin ? fixed : persianDigits(fixed)));
        // No printed text may keep a digit of the other script.
        for (const QString& printed : page.texts())
            QVERIFY2(latin ? !hasPersianDigit(printed) : !hasAsciiDigit(printed), qPrintable(printed));
    }

    // A page source repeats the whole report once per row of it.
    void pageSource() {
        Template t;
        // The page source is the "settings" table, and one copy of the report is laid out per row
        // of it. Here that gives two single-page copies, each title reading its own row's name.
        t.page.source = QStringLiteral("settings");
        t.bands = {band(BandKind::ReportTitle, 10,
                        {text({Piece::column(QStringLiteral("settings"), QStringLiteral("name"))})})};
        const RowsSource two({{{QStringLiteral("name"), QStringLiteral("a")}},
                              {{QStringLiteral("name"), QStringLiteral("b")}}});
        const Document doc = layOut(t, {{QStringLiteral("settings"), &two}}, {});
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[1].texts(), QStringList{QStringLiteral("b")});
    }
};

// Runs the tests without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(LayoutTest)
#include "tst_layout.moc"
