// The money templates laid out over small fixtures: what each prints, in which column, on which pages.
#include "data/entry/Digits.h"
#include "reports/layout/Layout.h"
#include "reports/templates/FinanceTemplates.h"
#include "reports/templates/Templates.h"
#include "support/PrintedDigits.h"

#include <QTest>
#include <functional>

using namespace dabir::reports;
namespace tpl = dabir::reports::templates;
using dabir::test::persianDigits;

namespace {

using Row = RowsSource::Row;

// Builds the single row of the settings table. The opening totals atbar and takhsis are QVariants
// so that a test can pass a text, an empty QString or a null QVariant. With the defaults the
// opening difference is 1,000,000 − 400,000 = 600,000, the ledger balance expected when a period
// has no rows.
Row settingsRow(const QVariant& atbar = QStringLiteral("1000000"),
                const QVariant& takhsis = QStringLiteral("400000")) {
    // The key "t" prints as the 1,250,000 amount in the letters, and ledgerAcrossPages and
    // dataEntryBalance overwrite it to open the period that "t2" closes. "date" is checked on the
    // final pages, and the "image" bytes are the picture hasPicture looks for on the ledger's and
    // the balance's first page.
    return {{QStringLiteral("nam_dasgah1"), QStringLiteral("وزارت امور اقتصادي و دارائي")},
            {QStringLiteral("nam_dasgah2"), QStringLiteral("اداره كل امور مالياتي")},
            {QStringLiteral("date"), QStringLiteral("05/09/21")},
            {QStringLiteral("image"), QByteArray("SETTINGS-LOGO")},
            {QStringLiteral("t"), QStringLiteral("1250000")},
            {QStringLiteral("t2"), QStringLiteral("05/07/30")},
            {QStringLiteral("atbar"), atbar},
            {QStringLiteral("takhsis"), takhsis}};
}

// Fills every text of the letterhead. The three account numbers are each one repeated digit, so
// the printed letters show which account went where: tax revenue and refund in the treasury
// request, refund and fee in the bank remittance.
tpl::FinanceLetterhead letterhead() {
    tpl::FinanceLetterhead head;
    head.texts.parentBodyTitle = QStringLiteral("سازمان امور مالياتي");
    head.texts.organisationTitle = QStringLiteral("اداره كل امور مالياتي استان");
    head.texts.refundsOfficer = QStringLiteral("مريم كريمي");
    head.texts.comptroller = QStringLiteral("حسن احمدي");
    head.texts.comptrollerTitleLine = QStringLiteral("ذيحساب اداره كل");
    head.texts.bankBranch = QStringLiteral("بانك ملي شعبه مركزي");
    head.texts.taxRevenueAccount = QStringLiteral("1111111111111");
    head.texts.refundAccount = QStringLiteral("2222222222222");
    head.texts.feeAccount = QStringLiteral("3333333333333");
    head.emblem = QByteArray("EMBLEM");
    return head;
}

// The run context every layout gets: now is printed by the data-entry balance beside ": ساعت".
LayoutContext context() {
    LayoutContext c;
    c.now = QTime(14, 30, 5);
    // Dialog values read by field key. Date and number are printed beside their labels in the
    // letters, month and year inside the letter lines, remittance in the township letters and
    // cheque in the bank remittance.
    c.dialog = {{QStringLiteral("date"), QStringLiteral("1405/09/21")},
                {QStringLiteral("number"), QStringLiteral("482/21")},
                {QStringLiteral("month"), QStringLiteral("مهر")},
                {QStringLiteral("year"), QStringLiteral("1405")},
                {QStringLiteral("remittance"), QStringLiteral("778899")},
                {QStringLiteral("cheque"), QStringLiteral("5566")}};
    // Returned by value; run() passes a fresh copy to each layout.
    return c;
}

// Lays out one template over two named sources: rows under tpl::kRows and a one-row settings table
// under tpl::kSettings. layOut receives the addresses of the two locals, so they only live for
// this call.
Document run(const Template& report, const QVector<Row>& rows, const Row& settings = settingsRow()) {
    const RowsSource table(rows);
    const RowsSource settingsTable({settings});
    return layOut(report,
                  {{QLatin1String(tpl::kRows), &table}, {QLatin1String(tpl::kSettings), &settingsTable}},
                  context());
}

// The texts printed on the line of `anchor` whose middle lies under `heading`, right to left.
QStringList under(const Page& page, const PageItem* anchor, const PageItem* heading) {
    // Collects, in page order, every text item other than the anchor whose centre lies within 1
    // unit of the anchor's centre line and strictly between the heading's left and right edges.
    QStringList out;
    // A missing anchor or heading gives a marker text, so the comparison fails and shows it, where
    // a null dereference would crash the run.
    if (!anchor || !heading)
        return {QStringLiteral("<missing>")};
    // The anchor itself is skipped, so a cell whose only text is the anchor reads as empty;
    // dataEntryBalance steps round this for its name column.
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Text || &item == anchor)
            continue;
        const QPointF middle = item.rect.center();
        // A tolerance of 1 unit (paper is in millimetres) keeps rows apart. Comparing the middle
        // against the heading's edges lets a value narrower or offset within its column still
        // count.
        if (qAbs(middle.y() - anchor->rect.center().y()) < 1 && middle.x() > heading->rect.left() &&
            middle.x() < heading->rect.right())
            out.append(item.text);
    }
    return out;
}

// Joins with '|', so a heading that spans two texts on the line, like the treasury slip column,
// reads "number|date". An empty cell gives an empty string.
QString cellUnder(const Page& page, const PageItem* anchor, const QString& heading) {
    return under(page, anchor, page.findText(heading)).join(QLatin1Char('|'));
}

// The text standing nearest to the left of `label` on its line: the value a label names.
QString besideOf(const Page& page, const QString& label) {
    // Finds the label by its exact text; on a page without it the marker "<no label>" comes back
    // instead.
    const PageItem* anchor = page.findText(label);
    if (!anchor)
        return QStringLiteral("<no label>");
    // Keeps the candidate with the largest right edge among texts on the label's line that end at
    // or left of the label's left edge (0.01 slack for rounding), that is, the closest one on the
    // left.
    const PageItem* nearest = nullptr;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text &&
            qAbs(item.rect.center().y() - anchor->rect.center().y()) < 1 &&
            item.rect.right() <= anchor->rect.left() + 0.01 &&
            (!nearest || item.rect.right() > nearest->rect.right()))
            nearest = &item;
    // "<nothing>" marks a label with nothing to its left, so it never equals an expected value.
    return nearest ? nearest->text : QStringLiteral("<nothing>");
}

// A negative number as a page prints it: kept apart left to right, so that the minus stands on its left.
QString negative(const QString& number) {
    // U+2066 (left-to-right isolate) and U+2069 (pop directional isolate) wrap the number so a
    // right-to-left line keeps the minus on its left.
    return QChar(0x2066) + number + QChar(0x2069);
}

// A sum as a page prints it: Persian digits grouped with the Arabic thousands separator.
QString grouped(qint64 value) {
    // Zero gives an empty string, matching pages that print nothing for a zero sum.
    if (!value)
        return {};
    // A negative value is grouped by its absolute value, then the minus is added and the whole
    // isolated: −750,000 becomes negative("-۷۵۰٬۰۰۰").
    return value < 0 ? negative(QStringLiteral("-") + dabir::test::persianGrouped(-value))
                     : dabir::test::persianGrouped(value);
}

// Exact byte comparison, so only the logo a template was given counts.
bool hasPicture(const Page& page, const QByteArray& bytes) {
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Picture && item.picture == bytes)
            return true;
    // Also false on a page with no picture items at all.
    return false;
}

// Day n % 28 + 1 with two digits: n = 2 gives "03", the date ledgerRowColumns expects. The cheque
// number "90n" (901, 902, …) is the anchor the tests look rows up by. A null deposit or cheque
// stands for an empty cell.
Row ledgerRow(int n, const QVariant& deposit, const QVariant& cheque) {
    return {{QStringLiteral("tarikh"), QStringLiteral("05/07/%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("shomare_chek"), QStringLiteral("90%1").arg(n)},
            {QStringLiteral("shomare_sanad"), n},
            {QStringLiteral("sharh"), QStringLiteral("شرح %1").arg(n)},
            {QStringLiteral("mablagh_varizi"), deposit},
            {QStringLiteral("mablagh_chek"), cheque},
            {QStringLiteral("shomare_hesab"), QStringLiteral("0101234567")},
            {QStringLiteral("onvan_chek"), QStringLiteral("حساب استرداد")}};
}

// The beneficiary name is 'n' plus the row number, so treasuryOverThreePages can read each page's
// rows back from its printed names. The two township keys differ in spelling and hold different
// towns: the refunds letter prints the first, the petty-cash letter the second.
Row refundRow(int n, const QVariant& amount) {
    // mablagh and tankha_varizi carry the same amount; sh_fehrest 12.5 prints with the Persian
    // decimal separator, and time_sabt prints as a zero-padded time in Persian digits.
    return {{QStringLiteral("name_zinaf"), QStringLiteral("n%1").arg(n)},
            {QStringLiteral("nam_shahrstan"), QStringLiteral("تبريز")},
            {QStringLiteral("nam_shahrestan"), QStringLiteral("مراغه")},
            {QStringLiteral("manb"), QStringLiteral("عملكرد")},
            {QStringLiteral("cod_momayez"), 12},
            {QStringLiteral("sh_hoze_maliyat"), QStringLiteral("3345")},
            {QStringLiteral("sh_barg_esterdad"), QStringLiteral("88%1").arg(n)},
            {QStringLiteral("tarikh"), QStringLiteral("05/06/11")},
            {QStringLiteral("mablagh"), amount},
            {QStringLiteral("tankha_varizi"), amount},
            {QStringLiteral("sh_fehrest"), 12.5},
            {QStringLiteral("user_sabt"), QStringLiteral("karbar")},
            {QStringLiteral("data_sabt"), QStringLiteral("05/07/02")},
            {QStringLiteral("time_sabt"), QTime(9, 5, 3)}};
}

// The cheque number is the same in every row; pettyCashTotals checks it is absent to show that no
// row is printed.
Row pettyRow(const QString& date, const QString& township, const QVariant& deposit,
             const QVariant& settlement) {
    // Only the five columns the petty-cash templates read.
    return {{QStringLiteral("tarikh"), date},
            {QStringLiteral("nam_shahrestan"), township},
            {QStringLiteral("shomare_chek"), QStringLiteral("4411")},
            {QStringLiteral("tankha_varizi"), deposit},
            {QStringLiteral("tasvie_tankha"), settlement}};
}

// The eight templates by number, for tables that go over all of them.
Template templateNo(int which) {
    // Indexes 0 to 6 pick one template each; 7 and every other value give the bank remittance. The
    // loops in the data functions use 0 to 7.
    switch (which) {
        case 0:
            return tpl::bankLedger();
        case 1:
            return tpl::townshipRefundList(letterhead());
        case 2:
            return tpl::townshipPettyCashList(letterhead());
        case 3:
            return tpl::treasuryRequest(letterhead());
        case 4:
            return tpl::dataEntryBalance();
        case 5:
            // Indexes 5 and 6 get their own logo bytes, which pettyCashLogo expects to find.
            return tpl::pettyCashList(QByteArray("OWN-LOGO"));
        case 6:
            return tpl::pettyCashTotals(QByteArray("OWN-LOGO"));
        default:
            return tpl::bankRemittance(letterhead());
    }
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the table rows its
// partner fetches with QFETCH.
class FinanceTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    // The three total rows under the debit and credit columns, and the balance at the right end of the
    // last; the opening totals are text, an empty one counts as nothing.
    void ledgerTotals_data() {
        // Opening debit and credit totals as the settings row holds them; periodRows adds the two
        // period rows of ledgerRow.
        QTest::addColumn<QVariant>("atbar");
        QTest::addColumn<QVariant>("takhsis");
        QTest::addColumn<bool>("periodRows");
        // Expected [debit, credit] texts of the three total lines, and the balance text that
        // follows "مانده".
        QTest::addColumn<QStringList>("month");
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QStringList>("grand");
        QTest::addColumn<QString>("balance");
        // An empty text for cells that print nothing.
        const QString none;
        // Period 250,000 in and 100,000 out over openings of 1,000,000 and 400,000: grand totals
        // 1,250,000 and 500,000, balance 750,000.
        QTest::newRow("opening and period")
            << QVariant(QStringLiteral("1000000")) << QVariant(QStringLiteral("400000")) << true
            << QStringList{"۲۵۰٬۰۰۰", "۱۰۰٬۰۰۰"} << QStringList{"۱٬۰۰۰٬۰۰۰", "۴۰۰٬۰۰۰"}
            << QStringList{"۱٬۲۵۰٬۰۰۰", "۵۰۰٬۰۰۰"} << QStringLiteral("۷۵۰٬۰۰۰");
        // An empty text and a null opening both count as zero: the previous line is blank, the
        // grand totals equal the month's, and the balance is 250,000 − 100,000 = 150,000.
        QTest::newRow("no opening yet")
            << QVariant(QString()) << QVariant() << true << QStringList{"۲۵۰٬۰۰۰", "۱۰۰٬۰۰۰"}
            << QStringList{none, none} << QStringList{"۲۵۰٬۰۰۰", "۱۰۰٬۰۰۰"} << QStringLiteral("۱۵۰٬۰۰۰");
        // Without rows the month line is blank, the grand totals repeat the openings and the
        // balance is 600,000.
        QTest::newRow("nothing in the period")
            << QVariant(QStringLiteral("1000000")) << QVariant(QStringLiteral("400000")) << false
            << QStringList{none, none} << QStringList{"۱٬۰۰۰٬۰۰۰", "۴۰۰٬۰۰۰"}
            << QStringList{"۱٬۰۰۰٬۰۰۰", "۴۰۰٬۰۰۰"} << QStringLiteral("۶۰۰٬۰۰۰");
        // An opening of "0" prints nothing; credit 900,000 + 100,000 gives a grand total of
        // 1,000,000 and a balance of 250,000 − 1,000,000 = −750,000, printed isolated.
        QTest::newRow("more out than in")
            << QVariant(QStringLiteral("0")) << QVariant(QStringLiteral("900000")) << true
            << QStringList{"۲۵۰٬۰۰۰", "۱۰۰٬۰۰۰"} << QStringList{none, "۹۰۰٬۰۰۰"}
            << QStringList{"۲۵۰٬۰۰۰", "۱٬۰۰۰٬۰۰۰"} << negative(QStringLiteral("-۷۵۰٬۰۰۰"));
    }
    void ledgerTotals() {
        QFETCH(QVariant, atbar);
        QFETCH(QVariant, takhsis);
        QFETCH(bool, periodRows);
        QFETCH(QStringList, month);
        QFETCH(QStringList, previous);
        QFETCH(QStringList, grand);
        QFETCH(QString, balance);
        QVector<Row> rows;
        // Row 1 deposits 250,000 and row 2 pays a cheque of 100,000, the sums the data rows
        // expect.
        if (periodRows)
            rows = {ledgerRow(1, 250000, QVariant()), ledgerRow(2, QVariant(), 100000)};
        const Document doc = run(tpl::bankLedger(), rows, settingsRow(atbar, takhsis));
        // Two rows or none fit one page, so every total line sits on page 0.
        QCOMPARE(doc.pageCount(), 1);
        const Page& page = doc.pages[0];
        // For a total caption gives the [debit, credit] cells on its line; a caption missing from
        // the page yields the "<missing>" marker in both.
        auto amounts = [&page](const QString& caption) {
            const PageItem* anchor = page.findText(caption);
            return QStringList{cellUnder(page, anchor, QStringLiteral("بدهكار")),
                               cellUnder(page, anchor, QStringLiteral("بستانكار"))};
        };
        QCOMPARE(amounts(QStringLiteral("جمع ماه جاري")), month);
        QCOMPARE(amounts(QStringLiteral("جمع ماه قبل")), previous);
        QCOMPARE(amounts(QStringLiteral("جمع كل")), grand);
        // The balance stands on the grand total's line, at its right end.
        const PageItem* caption = page.findText(QStringLiteral("جمع كل"));
        // The label and the amount are one text item, separated by a single space.
        const PageItem* saldo = page.findText(QStringLiteral("مانده") + QLatin1Char(' ') + balance);
        // On failure the message lists every text on the page.
        QVERIFY2(saldo, qPrintable(page.texts().join(QLatin1Char('|'))));
        // Exactly the same centre line as the caption, to the right of it, and right-aligned.
        QCOMPARE(saldo->rect.center().y(), caption->rect.center().y());
        QVERIFY(saldo->rect.left() > caption->rect.right());
        QCOMPARE(saldo->align, Align::Right);
        // The settings "date" printed in Persian digits.
        QVERIFY(page.hasText(QStringLiteral("۰۵/۰۹/۲۱")));
    }

    // One ledger row: deposits under the debit column, cheques under the credit column, the row number at
    // the right, the description right-aligned.
    void ledgerRowColumns() {
        // The first row only deposits, the second only pays a cheque of 1,234,567, so each amount
        // has one column to land in.
        const Document doc =
            run(tpl::bankLedger(), {ledgerRow(1, 250000, QVariant()), ledgerRow(2, QVariant(), 1234567)});
        const Page& page = doc.pages[0];
        // The cheque numbers 901 and 902 in Persian digits anchor the two lines; stored order must
        // be top-to-bottom order.
        const PageItem* first = page.findText(QStringLiteral("۹۰۱"));
        const PageItem* second = page.findText(QStringLiteral("۹۰۲"));
        QVERIFY(first && second && first->rect.top() < second->rect.top());
        QCOMPARE(cellUnder(page, first, QStringLiteral("بدهكار")), QStringLiteral("۲۵۰٬۰۰۰"));
        QCOMPARE(cellUnder(page, first, QStringLiteral("بستانكار")), QString());
        QCOMPARE(cellUnder(page, second, QStringLiteral("بدهكار")), QString());
        QCOMPARE(cellUnder(page, second, QStringLiteral("بستانكار")), QStringLiteral("۱٬۲۳۴٬۵۶۷"));
        // The row number counts printed rows (2), and the date column shows day 2 % 28 + 1 = 3.
        QCOMPARE(cellUnder(page, second, QStringLiteral("رديف")), QStringLiteral("۲"));
        QCOMPARE(cellUnder(page, second, QStringLiteral("تاريخ")), QStringLiteral("۰۵/۰۷/۰۳"));
        // A two-line heading is one item whose text holds the newline, so the lookup must include
        // it.
        QCOMPARE(cellUnder(page, second, QStringLiteral("شماره") + QLatin1Char('\n') + QStringLiteral("سند")),
                 QStringLiteral("۲"));
        // The description is checked for right alignment; its cell is read through the second
        // row's cheque anchor.
        const PageItem* description = page.findText(QStringLiteral("شرح ۲"));
        QCOMPARE(description->align, Align::Right);
        QCOMPARE(cellUnder(page, second, QStringLiteral("شرح")), QStringLiteral("شرح ۲"));
    }

    // A period over several pages: every page repeats the heading, the period between its brackets (in
    // reading order, so that a right-to-left line shows ")" at its right end), the account line and the
    // column headings, with the page count; the organisation header on the first.
    void ledgerAcrossPages() {
        // Odd rows deposit 10,000·n and even rows pay 5,000·n: deposits sum to 10,000 × 1,600 =
        // 16,000,000 and cheques to 5,000 × 1,640 = 8,200,000, the month totals checked at the
        // end.
        QVector<Row> rows;
        for (int n = 1; n <= 80; ++n)
            rows.append(ledgerRow(n, n % 2 ? QVariant(10000 * n) : QVariant(),
                                  n % 2 ? QVariant() : QVariant(5000 * n)));
        Row settings = settingsRow();
        // Overwrites "t" so that it opens the period printed in the heading.
        settings[QStringLiteral("t")] = QStringLiteral("05/07/01");
        const Document doc = run(tpl::bankLedger(), rows, settings);
        // 80 rows need at least three pages.
        QVERIFY(doc.pageCount() >= 3);
        // A4 portrait, in millimetres.
        QCOMPARE(doc.paper, QSizeF(210, 297));
        // The period in logical order, "(" first; on the right-to-left line this shows the closing
        // bracket at its right end.
        const QString period = QStringLiteral("(") + QStringLiteral("از تاريخ") +
                               QStringLiteral(" ۰۵/۰۷/۰۱ ") + QStringLiteral("لغايت") +
                               QStringLiteral(" ۰۵/۰۷/۳۰") + QStringLiteral(")");
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page& page = doc.pages[p];
            QVERIFY(page.hasText(QStringLiteral("دفتر بانك")));
            const PageItem* between = page.findText(period);
            // The period item must also carry the right-to-left flag.
            QVERIFY2(between && between->rightToLeft, qPrintable(page.texts().join(QLatin1Char('|'))));
            QVERIFY(page.hasText(QStringLiteral("شماره حساب") + QStringLiteral(" ۰۱۰۱۲۳۴۵۶۷")));
            QVERIFY(page.hasText(QStringLiteral("عنوان") + QStringLiteral(" حساب استرداد")));
            QVERIFY(page.hasText(QStringLiteral(": صفحه")));
            // The "page of count" text, converted to Persian digits as a whole.
            QVERIFY(page.hasText(persianDigits(
                QStringLiteral("%1 %2 %3").arg(p + 1).arg(QStringLiteral("از")).arg(doc.pageCount()))));
            QVERIFY(page.hasText(QStringLiteral("بدهكار")) && page.hasText(QStringLiteral("بستانكار")));
            // The settings logo appears on the first page only.
            QCOMPARE(hasPicture(page, "SETTINGS-LOGO"), p == 0);
        }
        // The row numbers run on over the pages; the totals close the last one.
        const Page& last = doc.pages.last();
        // Row numbers continue over pages, so the last page carries 80.
        QVERIFY(last.hasText(QStringLiteral("۸۰")));
        const PageItem* month = last.findText(QStringLiteral("جمع ماه جاري"));
        QCOMPARE(cellUnder(last, month, QStringLiteral("بدهكار")), QStringLiteral("۱۶٬۰۰۰٬۰۰۰"));
        QCOMPARE(cellUnder(last, month, QStringLiteral("بستانكار")), QStringLiteral("۸٬۲۰۰٬۰۰۰"));
    }

    // The two letters to a township office: the letter, the page number and the headings on every page, the
    // amounts, the sum and the list code, the report number and both signatures at the end. The petty-cash
    // letter names its township from its own column and leaves the beneficiary empty.
    void townshipLists_data() {
        // which picks template 1 or 2; township is the town its letter names; beneficiaries tells
        // whether names print.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("township");
        QTest::addColumn<bool>("beneficiaries");
        QTest::newRow("refunds") << 1 << QStringLiteral("تبريز") << true;
        QTest::newRow("petty cash") << 2 << QStringLiteral("مراغه") << false;
    }
    void townshipLists() {
        QFETCH(int, which);
        QFETCH(QString, township);
        QFETCH(bool, beneficiaries);
        QVector<Row> rows;
        // 40 rows of 1,000·n with row 3 empty: the sum is 1,000 × (820 − 3) = 817,000, spread over
        // two pages.
        for (int n = 1; n <= 40; ++n) rows.append(refundRow(n, n == 3 ? QVariant() : QVariant(1000 * n)));
        const Document doc = run(templateNo(which), rows);
        QCOMPARE(doc.pageCount(), 2);
        // The letter line built from the remittance number, the 1,250,000 from "t" and the month,
        // all in Persian digits and spacing as the page prints them.
        const QString line1 = QStringLiteral("احترامآ قسمتي از چك شماره") + QStringLiteral(" ۷۷۸۸۹۹ ") +
                              QStringLiteral("به مبلغ") + QStringLiteral(" ۱٬۲۵۰٬۰۰۰ ") +
                              QStringLiteral("ريال مربوط به ") + QStringLiteral("مهر ") +
                              QStringLiteral("ماه");
        // The second letter line starts with the year from the dialog.
        const QString line2 =
            QStringLiteral("سال") + QStringLiteral(" ۱۴۰۵ ") +
            QStringLiteral(
                "ارسال . خواهشمند است مطابق ليست زير پرداخت و نتيجه را به اين ذيحسابي اعلام فرمائيد ");
        // Every part checked in this loop repeats on both pages.
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page& page = doc.pages[p];
            QVERIFY(hasPicture(page, "EMBLEM"));
            QVERIFY(page.hasText(QStringLiteral("سازمان امور مالياتي")));
            QVERIFY(page.hasText(QStringLiteral("اداره كل امور مالياتي استان")));
            // The date and number from the dialog sit just left of their labels.
            QCOMPARE(besideOf(page, QStringLiteral(": تاريخ")), QStringLiteral("۱۴۰۵/۰۹/۲۱"));
            QCOMPARE(besideOf(page, QStringLiteral(": شماره")), QStringLiteral("۴۸۲/۲۱"));
            QVERIFY(page.hasText(QStringLiteral("اداره امور مالياتي شهرستان") + QLatin1Char(' ') + township));
            QVERIFY(page.hasText(QStringLiteral("با سلام")));
            QVERIFY2(page.hasText(line1), qPrintable(page.texts().join(QLatin1Char('|'))));
            QVERIFY(page.hasText(line2));
            // The page number stands beside its label, 1 then 2.
            QCOMPARE(besideOf(page, QStringLiteral(": صفحه")), persianDigits(QString::number(p + 1)));
            QVERIFY(page.hasText(QStringLiteral("نام ذينفع")) && page.hasText(QStringLiteral("مبلغ")));
        }
        const Page& first = doc.pages[0];
        // The 2,000 amount anchors row 2 on the first page; amounts are unique because they grow
        // with n.
        const PageItem* row2 = first.findText(QStringLiteral("۲٬۰۰۰"));
        QVERIFY(row2);
        QCOMPARE(cellUnder(first, row2, QStringLiteral("رديف")), QStringLiteral("۲"));
        // The petty-cash letter leaves the name cell empty.
        QCOMPARE(cellUnder(first, row2, QStringLiteral("نام ذينفع")),
                 beneficiaries ? QStringLiteral("n۲") : QString());
        // Any name at all, here row 7's, shows whether names print.
        QVERIFY(first.hasText(QStringLiteral("n۷")) == beneficiaries);
        // The empty amount of row 3 prints nothing and adds nothing.
        const PageItem* row4 = first.findText(QStringLiteral("۴٬۰۰۰"));
        // Row 4 is still numbered 4, so the row with the empty amount keeps its number.
        QCOMPARE(cellUnder(first, row4, QStringLiteral("رديف")), QStringLiteral("۴"));

        const Page& last = doc.pages.last();
        // The "جمع" item matched exactly, the total line's caption.
        const PageItem* total = last.findText(QStringLiteral("جمع"));
        QCOMPARE(cellUnder(last, total, QStringLiteral("مبلغ")), QStringLiteral("۸۱۷٬۰۰۰"));
        // The list code from sh_fehrest, 12.5 with the Persian decimal separator.
        QVERIFY(last.hasText(QStringLiteral("كد فهرست") + QStringLiteral(" ۱۲٫۵")));
        QVERIFY(last.hasText(QStringLiteral("۰۵/۰۹/۲۱")));
        // The township letters print report number 2.
        QVERIFY(last.hasText(QStringLiteral("شماره گزارش ۲")));
        const PageItem* officer = last.findText(QStringLiteral("مريم كريمي"));
        const PageItem* officerCaption = last.findText(QStringLiteral("مسئول استردادي ها"));
        const PageItem* comptroller = last.findText(QStringLiteral("حسن احمدي"));
        // This caption is matched with its trailing space.
        const PageItem* comptrollerCaption = last.findText(QStringLiteral("ذيحساب "));
        QVERIFY(officer && officerCaption && comptroller && comptrollerCaption);
        // Each name stands above its caption.
        QVERIFY(officer->rect.top() < officerCaption->rect.top());
        QVERIFY(comptroller->rect.top() < comptrollerCaption->rect.top());
        // The officer's block lies wholly right of the comptroller's (0.01 slack for rounding).
        QVERIFY(officer->rect.left() > comptroller->rect.right() - 0.01);  // the officer signs on the right
        // Signatures come below the total line.
        QVERIFY(officer->rect.top() > total->rect.bottom());
    }

    // The request over three pages: the letterhead on each, the letter and the headings once, a page sum at
    // the foot of every page adding that page's rows, the grand total once at the end.
    void treasuryOverThreePages() {
        // 60 rows of 1,000·n: three pages and a grand total of 1,000 × 1,830 = 1,830,000.
        QVector<Row> rows;
        for (int n = 1; n <= 60; ++n) rows.append(refundRow(n, 1000 * n));
        const Document doc = run(tpl::treasuryRequest(letterhead()), rows);
        QCOMPARE(doc.pageCount(), 3);
        // 287 is the page height less the 10 mm bottom margin; each page sum must fall in the 10
        // mm band just above it.
        const double bottom = 297 - 10;
        const QString line2 = QStringLiteral("مبلغ") + QStringLiteral(" ۱٬۲۵۰٬۰۰۰ ") +
                              QStringLiteral("ريال بشرح ذيل بابت استرداد ماليات اضافه دريافتي مربوط به") +
                              QStringLiteral(" مهر ") + QStringLiteral("ماه سال") + QStringLiteral(" ۱۴۰۵");
        const QString line3 =
            QStringLiteral("ارسال خواهشمند است دستور فرمائيد ضمن صدور مجوز مبلغ فوق را از حساب") +
            QStringLiteral(" ۱۱۱۱۱۱۱۱۱۱۱۱۱ ") + QStringLiteral("مالياتي برداشت و به حساب");
        const QString line4 =
            QStringLiteral("۲۲۲۲۲۲۲۲۲۲۲۲۲ ") +
            QStringLiteral("تحت عنوان رد وجوه اضافه دريافتي نزد بانك ملي شعبه دارائي واريز نمائيد");
        // Counts beneficiary names over all pages; 60 at the end means each row is printed once.
        int seenRows = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page& page = doc.pages[p];
            // Parts that only the first page carries are compared against this flag.
            const bool first = p == 0;
            QVERIFY(hasPicture(page, "EMBLEM"));
            QVERIFY(page.hasText(QStringLiteral("اداره كل امور مالياتي استان")));
            QVERIFY(page.hasText(QStringLiteral("۴۸۲/۲۱")));
            QCOMPARE(page.hasText(QStringLiteral("معاونت محترم هزينه و رئيس خزانه معين استان")), first);
            QCOMPARE(page.hasText(QStringLiteral("سلام عليكم")), first);
            QCOMPARE(page.hasText(QStringLiteral("احترامآ با توجه به دستور العمل شماره ۵۴/۹۴۲۴/۲۰۳۹ مورخ "
                                                 "۱۳۷۲/۶/۱۱ معاونت محترم هزينه و خزانه دار كل كشور")),
                     first);
            QCOMPARE(page.hasText(line2), first);
            QCOMPARE(page.hasText(line3), first);
            QCOMPARE(page.hasText(line4), first);
            QCOMPARE(page.hasText(QStringLiteral(": صفحه")), first);
            QCOMPARE(page.hasText(QStringLiteral("برگ استرداد")), first);
            QCOMPARE(page.hasText(QStringLiteral("مبلغ استرداد")), first);
            // The beneficiaries of the page tell which rows it holds.
            qint64 expected = 0;
            // Names are the only texts starting with 'n'; asciiDigits turns the Persian digits
            // back, so "n۱۲" adds 12 × 1,000.
            for (const QString& text : page.texts())
                if (text.startsWith(QLatin1Char('n'))) {
                    expected += 1000 * dabir::entry::asciiDigits(text.mid(1)).toInt();
                    ++seenRows;
                }
            const PageItem* label = page.findText(QStringLiteral(": جمع اين صفحه"));
            QVERIFY(label);
            QVERIFY(label->rect.bottom() > bottom - 10 && label->rect.bottom() <= bottom);
            // The page sum must equal that page's own rows; a page with no rows would expect an
            // empty text, as grouped() gives for zero.
            QCOMPARE(besideOf(page, QStringLiteral(": جمع اين صفحه")), grouped(expected));
            // The grand-total label appears on the third page only.
            QCOMPARE(page.hasText(QStringLiteral(": جمع كل")), p == 2);
        }
        QCOMPARE(seenRows, 60);
        const Page& last = doc.pages[2];
        const PageItem* grand = last.findText(QStringLiteral(": جمع كل"));
        // The grand total sits above the page-sum band, not inside it.
        QVERIFY(grand->rect.bottom() < bottom - 10);
        QCOMPARE(besideOf(last, QStringLiteral(": جمع كل")), QStringLiteral("۱٬۸۳۰٬۰۰۰"));
        QVERIFY(last.hasText(QStringLiteral("كد فهرست") + QStringLiteral(" ۱۲٫۵")));
        QVERIFY(last.hasText(QStringLiteral("گزارش شماره ۱")));
        QVERIFY(last.hasText(QStringLiteral("ذيحساب اداره كل")));
        QVERIFY(last.hasText(QStringLiteral("مسئول استردادي ها")));
    }

    // One request row in its columns, right to left; the slip's number and date under the slip heading.
    void treasuryRowColumns() {
        // One row of 4,500,000, so the lone name anchors its line.
        const Document doc = run(tpl::treasuryRequest(letterhead()), {refundRow(1, 4500000)});
        const Page& page = doc.pages[0];
        const PageItem* name = page.findText(QStringLiteral("n۱"));
        QVERIFY(name);
        QCOMPARE(cellUnder(page, name, QStringLiteral("رديف")), QStringLiteral("۱"));
        QCOMPARE(cellUnder(page, name, QStringLiteral("شهرستان")), QStringLiteral("تبريز"));
        QCOMPARE(
            cellUnder(page, name, QStringLiteral("منبع") + QLatin1Char('\n') + QStringLiteral(" استردادي")),
            QStringLiteral("عملكرد"));
        QCOMPARE(cellUnder(page, name, QStringLiteral("كد") + QLatin1Char('\n') + QStringLiteral("حوزه")),
                 QStringLiteral("۱۲"));
        QCOMPARE(cellUnder(page, name,
                           QStringLiteral("شماره نامه") + QLatin1Char('\n') + QStringLiteral("حوزه مالياتي")),
                 QStringLiteral("۳۳۴۵"));
        // The slip heading spans its two sub-columns, so both the number and the date lie under
        // it.
        QCOMPARE(cellUnder(page, name, QStringLiteral("برگ استرداد")), QStringLiteral("۸۸۱|۰۵/۰۶/۱۱"));
        QCOMPARE(cellUnder(page, name, QStringLiteral("شماره")), QStringLiteral("۸۸۱"));
        QCOMPARE(cellUnder(page, name, QStringLiteral("تاريخ")), QStringLiteral("۰۵/۰۶/۱۱"));
        QCOMPARE(cellUnder(page, name, QStringLiteral("مبلغ استرداد")), QStringLiteral("۴٬۵۰۰٬۰۰۰"));
        const PageItem* slip = page.findText(QStringLiteral("برگ استرداد"));
        // The slip heading stands above the "شماره" sub-heading (0.01 slack for rounding).
        QVERIFY(slip->rect.bottom() <= page.findText(QStringLiteral("شماره"))->rect.top() + 0.01);
    }

    // The balance of registered rows: landscape, the range in the title line, one row in its eleven
    // columns, the sum and the time of the run.
    void dataEntryBalance() {
        // 40 rows of 250,000, whose sum 10,000,000 closes the last page.
        QVector<Row> rows;
        for (int n = 1; n <= 40; ++n) rows.append(refundRow(n, 250000));
        // A text "12.50" keeps its trailing zero when printed, unlike the number 12.5 of the other
        // rows.
        rows[0][QStringLiteral("sh_fehrest")] = QStringLiteral("12.50");
        Row settings = settingsRow();
        settings[QStringLiteral("t")] = QStringLiteral("05/07/01");
        const Document doc = run(tpl::dataEntryBalance(), rows, settings);
        // Landscape A4 swaps the paper to 297 × 210.
        QCOMPARE(doc.paper, QSizeF(297, 210));
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QVERIFY(doc.pageCount() >= 2);
        const Page& first = doc.pages[0];
        QVERIFY(first.hasText(QStringLiteral("بيلان اطلاعات وارد شده توسط كاربر ") +
                              QStringLiteral("از تاريخ") + QStringLiteral(" ۰۵/۰۷/۰۱ ") +
                              QStringLiteral("لغايت") + QStringLiteral(" ۰۵/۰۷/۳۰")));
        // The first page shows "1 of count" in Persian digits.
        QVERIFY(first.hasText(
            persianDigits(QStringLiteral("1 %1 %2").arg(QStringLiteral("از")).arg(doc.pageCount()))));
        QVERIFY(hasPicture(first, "SETTINGS-LOGO"));
        const PageItem* name = first.findText(QStringLiteral("n۱"));
        // The printed values of the first row, in heading order.
        const QStringList expected{
            QStringLiteral("تبريز"),    QStringLiteral("۲۵۰٬۰۰۰"), QStringLiteral("عملكرد"),
            QStringLiteral("n۱"),       QStringLiteral("karbar"),  QStringLiteral("۰۵/۰۷/۰۲"),
            QStringLiteral("۰۹:۰۵:۰۳"), QStringLiteral("۳۳۴۵"),    QStringLiteral("۸۸۱"),
            QStringLiteral("۰۵/۰۶/۱۱"), QStringLiteral("۱۲٫۵۰")};
        const QStringList headings{QStringLiteral("نام شهرستان"),
                                   QStringLiteral("مبلغ استرداد"),
                                   QStringLiteral("منبع استرداد"),
                                   QStringLiteral("نام ذينفع"),
                                   QStringLiteral("نام كاربر"),
                                   QStringLiteral("تاريخ ثبت"),
                                   QStringLiteral("ساعت ثبت"),
                                   QStringLiteral("شماره نامه مالياتي"),
                                   QStringLiteral("شماره برگ استرداد"),
                                   QStringLiteral("تاريخ"),
                                   QStringLiteral("كد") + QLatin1Char('\n') + QStringLiteral("فهرست")};
        // Starts beyond any page coordinate, so the first heading passes the right-to-left check.
        double right = 1000;
        for (int c = 0; c < headings.size(); ++c) {
            const PageItem* heading = first.findText(headings[c]);
            QVERIFY2(heading, qPrintable(headings[c]));
            QVERIFY(heading->rect.right() < right);  // right to left
            right = heading->rect.right();
            // Column 3 is the name, the anchor itself, which under() skips; it is compared with
            // itself so the loop still checks the heading's position.
            QCOMPARE(c == 3 ? expected[3] : cellUnder(first, name, headings[c]), expected[c]);
        }
        // findText returns the first 250,000 item, a row amount, which must be right-aligned.
        QCOMPARE(first.findText(QStringLiteral("۲۵۰٬۰۰۰"))->align, Align::Right);
        // Column headings repeat on every page; the title line, checked next, stays on the first.
        for (const Page& page : doc.pages) QVERIFY(page.hasText(QStringLiteral("ساعت ثبت")));
        QVERIFY(!doc.pages[1].hasText(QStringLiteral("بيلان اطلاعات وارد شده توسط كاربر ") +
                                      QStringLiteral("از تاريخ") + QStringLiteral(" ۰۵/۰۷/۰۱ ") +
                                      QStringLiteral("لغايت") + QStringLiteral(" ۰۵/۰۷/۳۰")));
        const Page& last = doc.pages.last();
        const PageItem* total = last.findText(QStringLiteral(": جمع"));
        QVERIFY(total);
        QCOMPARE(cellUnder(last, total, QStringLiteral("مبلغ استرداد")), QStringLiteral("۱۰٬۰۰۰٬۰۰۰"));
        // The run time comes from context.now; the date comes from the settings row.
        QCOMPARE(besideOf(last, QStringLiteral(": ساعت")), QStringLiteral("۱۴:۳۰:۰۵"));
        QCOMPARE(besideOf(last, QStringLiteral(": تاريخ")), QStringLiteral("۰۵/۰۹/۲۱"));
    }

    // Each petty-cash row: deposit and settlement grouped, nothing for a zero or empty one, the row's
    // balance without grouping; the totals grouped.
    void pettyCashRow_data() {
        // Deposit and settlement of the first row and the three texts expected under its columns.
        QTest::addColumn<QVariant>("deposit");
        QTest::addColumn<QVariant>("settlement");
        QTest::addColumn<QStringList>("printed");
        // 3,000,000 − 1,200,000 leaves a balance of 1800000, printed without grouping.
        QTest::newRow("deposit and settlement")
            << QVariant(3000000) << QVariant(1200000) << QStringList{"۳٬۰۰۰٬۰۰۰", "۱٬۲۰۰٬۰۰۰", "۱۸۰۰۰۰۰"};
        // A zero settlement prints nothing, and the balance is the whole deposit.
        QTest::newRow("zero settlement")
            << QVariant(500000) << QVariant(0) << QStringList{"۵۰۰٬۰۰۰", "", "۵۰۰۰۰۰"};
        // A settlement alone gives a negative balance, isolated and ungrouped.
        QTest::newRow("settlement only") << QVariant() << QVariant(200000)
                                         << QStringList{"", "۲۰۰٬۰۰۰", negative(QStringLiteral("-۲۰۰۰۰۰"))};
        // A zero balance prints nothing as well.
        QTest::newRow("nothing") << QVariant() << QVariant() << QStringList{"", "", ""};
    }
    void pettyCashRow() {
        QFETCH(QVariant, deposit);
        QFETCH(QVariant, settlement);
        QFETCH(QStringList, printed);
        // The second row of 1,000,000 and 250,000 keeps the totals from all being zero.
        const Document doc =
            run(tpl::pettyCashList(QByteArray("OWN-LOGO")),
                {pettyRow(QStringLiteral("05/07/09"), QStringLiteral("اهر"), deposit, settlement),
                 pettyRow(QStringLiteral("05/07/10"), QStringLiteral("اهر"), 1000000, 250000)});
        const Page& page = doc.pages[0];
        // The first row's date anchors its line.
        const PageItem* row = page.findText(QStringLiteral("۰۵/۰۷/۰۹"));
        QVERIFY(row);
        QCOMPARE((QStringList{cellUnder(page, row, QStringLiteral("تنخواه واريزي")),
                              cellUnder(page, row, QStringLiteral("تسويه تنخواه")),
                              cellUnder(page, row, QStringLiteral("مانده"))}),
                 printed);
        QCOMPARE(cellUnder(page, row, QStringLiteral("نام شهرستان")), QStringLiteral("اهر"));
        QCOMPARE(cellUnder(page, row, QStringLiteral("چك / فيش")), QStringLiteral("۴۴۱۱"));
        const PageItem* total = page.findText(QStringLiteral("جمع"));
        // A null QVariant converts to 0. For the first data row, in = 4,000,000 and out =
        // 1,450,000, so the totals line shows 2,550,000 grouped.
        const qint64 in = deposit.toLongLong() + 1000000, out = settlement.toLongLong() + 250000;
        QCOMPARE((QStringList{cellUnder(page, total, QStringLiteral("تنخواه واريزي")),
                              cellUnder(page, total, QStringLiteral("تسويه تنخواه")),
                              cellUnder(page, total, QStringLiteral("مانده"))}),
                 (QStringList{grouped(in), grouped(out), grouped(in - out)}));
        // The page count for a single page.
        QVERIFY(page.hasText(persianDigits(QStringLiteral("1 %1 1").arg(QStringLiteral("از")))));
        QVERIFY(page.hasText(QStringLiteral("تنخواه و تسويه تنخواه استردادي")));
    }

    // The petty-cash reports carry their own logo; without one they print no picture, not the settings
    // row's logo.
    void pettyCashLogo_data() {
        // which picks the list (5) or the totals (6), both made with their own logo.
        QTest::addColumn<int>("which");
        QTest::newRow("list") << 5;
        QTest::newRow("totals") << 6;
    }
    void pettyCashLogo() {
        QFETCH(int, which);
        Template report = templateNo(which);
        // Even with no rows the given logo prints.
        QVERIFY(hasPicture(run(report, {}).pages[0], "OWN-LOGO"));
        // An empty logo must not fall back to the settings image.
        report = which == 5 ? tpl::pettyCashList({}) : tpl::pettyCashTotals({});
        const Document doc = run(report, {});
        // Every item, text or picture, must carry empty picture bytes.
        for (const PageItem& item : doc.pages[0].items) QVERIFY(item.picture.isEmpty());
        // The organisation heading still prints without a logo.
        QVERIFY(doc.pages[0].hasText(QStringLiteral("اداره كل امور مالياتي")));
    }

    // Totals per township: the rows come sorted by township as the window sorts them (dates interleaved in
    // the table), one line each in that order with its own sums, nothing of the rows themselves.
    void pettyCashTotals() {
        // Dates interleave the two townships. Ahar: 4,000,000 in, 1,200,000 out, 2,800,000 left;
        // Tabriz: 2,000,000 in, 3,000,000 out, −1,000,000; total: 6,000,000, 4,200,000, 1,800,000.
        const QString ahar = QStringLiteral("اهر"), tabriz = QStringLiteral("تبريز");
        const QVector<Row> rows{pettyRow(QStringLiteral("05/07/01"), ahar, 3000000, 1200000),
                                pettyRow(QStringLiteral("05/07/03"), ahar, 1000000, QVariant()),
                                pettyRow(QStringLiteral("05/07/02"), tabriz, 2000000, 500000),
                                pettyRow(QStringLiteral("05/07/04"), tabriz, QVariant(), 2500000)};
        const Document doc = run(tpl::pettyCashTotals(QByteArray("OWN-LOGO")), rows);
        QCOMPARE(doc.pageCount(), 1);
        const Page& page = doc.pages[0];
        // Neither a row's date nor its cheque number reaches the page.
        QVERIFY(!page.hasText(QStringLiteral("۰۵/۰۷/۰۱")) && !page.hasText(QStringLiteral("۴۴۱۱")));
        const PageItem* first = page.findText(ahar);
        const PageItem* second = page.findText(tabriz);
        QVERIFY(first && second);
        // Townships print in the order the rows arrive.
        QVERIFY(first->rect.top() < second->rect.top());
        auto line = [&page](const PageItem* anchor) {
            return QStringList{cellUnder(page, anchor, QStringLiteral("تنخواه واريزي")),
                               cellUnder(page, anchor, QStringLiteral("تسويه تنخواه")),
                               cellUnder(page, anchor, QStringLiteral("مانده"))};
        };
        // Township balances are ungrouped, while the total line below groups its balance.
        QCOMPARE(line(first), (QStringList{"۴٬۰۰۰٬۰۰۰", "۱٬۲۰۰٬۰۰۰", "۲۸۰۰۰۰۰"}));
        QCOMPARE(line(second), (QStringList{"۲٬۰۰۰٬۰۰۰", "۳٬۰۰۰٬۰۰۰", negative(QStringLiteral("-۱۰۰۰۰۰۰"))}));
        QCOMPARE(line(page.findText(QStringLiteral("جمع"))),
                 (QStringList{"۶٬۰۰۰٬۰۰۰", "۴٬۲۰۰٬۰۰۰", "۱٬۸۰۰٬۰۰۰"}));
        // Each township is named once, on its own line.
        QCOMPARE(page.texts().count(ahar), 1);
        QVERIFY(page.hasText(QStringLiteral("نماينده تنخواه واگذاري و تسويه استردادي")));
    }

    // The remittance order: the letter with the cheque, the accounts and the total; rows numbered over the
    // listed accounts; the sum; only the comptroller signs, on the left half.
    void bankRemittance() {
        // Builds one remittance row; its township key is spelled name_shahrstan.
        auto account = [](const char* branch, qint64 amount, const char* number, const char* township) {
            return Row{{QStringLiteral("shobe"), QString::fromUtf8(branch)},
                       {QStringLiteral("mablagh"), amount},
                       {QStringLiteral("shomare_hesab"), QString::fromUtf8(number)},
                       {QStringLiteral("name_shahrstan"), QString::fromUtf8(township)}};
        };
        const Document doc =
            run(tpl::bankRemittance(letterhead()),
                {account("ملي اهر", 1500000, "0101", "اهر"), account("ملي مراغه", 2500000, "0202", "مراغه"),
                 account("ملي مرند", 300000, "0303", "مرند")});
        // Three accounts fit one page.
        QCOMPARE(doc.pageCount(), 1);
        const Page& page = doc.pages[0];
        QVERIFY(hasPicture(page, "EMBLEM"));
        QVERIFY(page.hasText(QStringLiteral("بانك ملي شعبه مركزي")));
        QVERIFY(page.hasText(QStringLiteral("سلام عليكم")));
        // The letter joins the cheque number from the dialog, the refund account and the amount
        // from "t".
        QVERIFY2(page.hasText(QStringLiteral("احترامآ بپيوست چك شماره ") + QStringLiteral("۵۵۶۶ ") +
                              QStringLiteral("عهده جاري ") + QStringLiteral("۲۲۲۲۲۲۲۲۲۲۲۲۲ ") +
                              QStringLiteral("به مبلغ ") + QStringLiteral("۱٬۲۵۰٬۰۰۰ ") +
                              QStringLiteral(". ريال ارسال")),
                 qPrintable(page.texts().join(QLatin1Char('|'))));
        // The fee account from the letterhead.
        QVERIFY(page.hasText(QStringLiteral(" . خواهشمند است دستور فرمائيد به شرح زير حواله گردد ") +
                             QStringLiteral("ضمنآ كارمزد مربوطه را از حساب جاري ") +
                             QStringLiteral("۳۳۳۳۳۳۳۳۳۳۳۳۳ ") + QStringLiteral("نزد خودتان")));
        QVERIFY(page.hasText(QStringLiteral(" برداشت نمائيد")));
        // The account numbers, in Persian digits, anchor the three lines.
        const QStringList numbers{"۰۱۰۱", "۰۲۰۲", "۰۳۰۳"};
        // Expected per line: row number, bank branch, grouped amount and owner, the latter being
        // the office text plus the township.
        const QStringList expected[] = {
            {"۱", "ملي اهر", "۱٬۵۰۰٬۰۰۰", QStringLiteral("اداره امور مالياتي") + QStringLiteral(" اهر")},
            {"۲", "ملي مراغه", "۲٬۵۰۰٬۰۰۰", QStringLiteral("اداره امور مالياتي") + QStringLiteral(" مراغه")},
            {"۳", "ملي مرند", "۳۰۰٬۰۰۰", QStringLiteral("اداره امور مالياتي") + QStringLiteral(" مرند")}};
        for (int r = 0; r < 3; ++r) {
            const PageItem* anchor = page.findText(numbers[r]);
            QVERIFY(anchor);
            QCOMPARE((QStringList{cellUnder(page, anchor, QStringLiteral("رديف")),
                                  cellUnder(page, anchor, QStringLiteral("بانك گيرنده وجه")),
                                  cellUnder(page, anchor, QStringLiteral("مبلغ")),
                                  cellUnder(page, anchor, QStringLiteral("صاحب حساب"))}),
                     expected[r]);
        }
        // 1,500,000 + 2,500,000 + 300,000 = 4,300,000.
        QCOMPARE(cellUnder(page, page.findText(QStringLiteral("جمع")), QStringLiteral("مبلغ")),
                 QStringLiteral("۴٬۳۰۰٬۰۰۰"));
        QVERIFY(page.hasText(QStringLiteral("شماره گزارش ۴")));
        QVERIFY(page.hasText(QStringLiteral("۰۵/۰۹/۲۱")));
        const PageItem* comptroller = page.findText(QStringLiteral("حسن احمدي"));
        const PageItem* caption = page.findText(QStringLiteral("ذيحساب اداره كل"));
        QVERIFY(comptroller && caption && comptroller->rect.top() < caption->rect.top());
        // The caption ends within the left margin plus 95 mm, half of the 190 mm between the
        // margins.
        QVERIFY(caption->rect.right() <= 10 + 95 + 0.01);
        // The refunds officer neither signs nor is named.
        QVERIFY(!page.hasText(QStringLiteral("مريم كريمي")));
        QVERIFY(!page.hasText(QStringLiteral("مسئول استردادي ها")));
    }

    // Every template over no rows: one page with its letter or heading parts, empty tables, sums of
    // nothing; the ledger's balance is then the opening totals' difference.
    void emptySource_data() {
        // which selects the template; printed lists texts that must appear on its single page.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("printed");
        // With no rows the ledger balance is the opening difference, 600,000.
        QTest::newRow("bank ledger") << 0
                                     << QStringList{QStringLiteral("دفتر بانك"),
                                                    QStringLiteral("جمع ماه جاري"), QStringLiteral("جمع كل"),
                                                    QStringLiteral("مانده") + QStringLiteral(" ۶۰۰٬۰۰۰"),
                                                    QStringLiteral("۰۵/۰۹/۲۱")};
        // Shared by both township letters; the township line ends in a bare space because no row
        // supplies a town.
        const QStringList letter{QStringLiteral("با سلام"),
                                 QStringLiteral("اداره امور مالياتي شهرستان") + QLatin1Char(' '),
                                 QStringLiteral("جمع"),
                                 QStringLiteral("شماره گزارش ۲"),
                                 QStringLiteral("مسئول استردادي ها"),
                                 QStringLiteral("نام ذينفع")};
        QTest::newRow("township refunds") << 1 << letter;
        QTest::newRow("township petty cash") << 2 << letter;
        // The treasury request still prints its letter, page sum, grand total and report number.
        QTest::newRow("treasury request")
            << 3
            << QStringList{QStringLiteral("معاونت محترم هزينه و رئيس خزانه معين استان"),
                           QStringLiteral("احترامآ با توجه به دستور العمل شماره ۵۴/۹۴۲۴/۲۰۳۹ مورخ ۱۳۷۲/۶/۱۱ "
                                          "معاونت محترم هزينه و خزانه دار كل كشور"),
                           QStringLiteral(": جمع اين صفحه"),
                           QStringLiteral(": جمع كل"),
                           QStringLiteral("گزارش شماره ۱"),
                           QStringLiteral("برگ استرداد")};
        QTest::newRow("data-entry balance")
            << 4
            << QStringList{QStringLiteral("نام شهرستان"), QStringLiteral(": جمع"), QStringLiteral(": ساعت")};
        QTest::newRow("petty-cash list") << 5
                                         << QStringList{QStringLiteral("تنخواه و تسويه تنخواه استردادي"),
                                                        QStringLiteral("چك / فيش"), QStringLiteral("جمع")};
        QTest::newRow("petty-cash totals")
            << 6
            << QStringList{QStringLiteral("نماينده تنخواه واگذاري و تسويه استردادي"), QStringLiteral("مانده"),
                           QStringLiteral("جمع")};
        QTest::newRow("bank remittance")
            << 7
            << QStringList{QStringLiteral("سلام عليكم"), QStringLiteral(" برداشت نمائيد"),
                           QStringLiteral("جمع"), QStringLiteral("شماره گزارش ۴")};
    }
    void emptySource() {
        QFETCH(int, which);
        QFETCH(QStringList, printed);
        const Document doc = run(templateNo(which), {});
        // An empty source still makes exactly one page.
        QCOMPARE(doc.pageCount(), 1);
        for (const QString& text : printed)
            QVERIFY2(doc.pages[0].hasText(text),
                     qPrintable(text + QStringLiteral(" in ") + doc.pages[0].texts().join(QLatin1Char('|'))));
        // No text may be a lone Persian zero: sums of nothing print blank.
        for (const QString& text : doc.pages[0].texts())
            QVERIFY2(text != QStringLiteral("۰"), qPrintable(text));
    }

    // What a run starts with: the paper, the input dialog's caption and fields in Enter order with the
    // month list, and the first focus.
    void runSettings_data() {
        // monthField is the index of the field shown as a month list, −1 when none is.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("monthField");
        // The township letters ask for these five fields, the third being the month list.
        const QStringList township{QStringLiteral("تاريخ"), QStringLiteral("شماره"), QStringLiteral("ماه"),
                                   QStringLiteral("سال"), QStringLiteral("شماره حواله")};
        // An empty field list means the template has no input dialog.
        QTest::newRow("bank ledger") << 0 << false << QString() << QStringList() << -1;
        QTest::newRow("township refunds") << 1 << false << QString() << township << 2;
        QTest::newRow("township petty cash") << 2 << false << QString() << township << 2;
        QTest::newRow("treasury request") << 3 << false << QStringLiteral("درخواست از خزانه")
                                          << QStringList{QStringLiteral("شماره"), QStringLiteral("تاريخ"),
                                                         QStringLiteral("ماه"), QStringLiteral("سال")}
                                          << 2;
        QTest::newRow("data-entry balance") << 4 << true << QString() << QStringList() << -1;
        QTest::newRow("petty-cash list") << 5 << false << QString() << QStringList() << -1;
        QTest::newRow("petty-cash totals") << 6 << false << QString() << QStringList() << -1;
        // The remittance's number label carries a trailing space, compared exactly.
        QTest::newRow("bank remittance")
            << 7 << false << QStringLiteral("حواله توسط بانك")
            << QStringList{QStringLiteral("تاريخ"), QStringLiteral("شماره "), QStringLiteral("شماره چك")}
            << -1;
    }
    void runSettings() {
        QFETCH(int, which);
        QFETCH(bool, landscape);
        QFETCH(QString, caption);
        QFETCH(QStringList, fields);
        QFETCH(int, monthField);
        const Template report = templateNo(which);
        // A4 with 10 mm margins on every side for all eight templates.
        QCOMPARE(report.page.size, QPageSize::A4);
        QCOMPARE(report.page.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(report.page.margins, QMarginsF(10, 10, 10, 10));
        // A template has a dialog exactly when fields are expected.
        QCOMPARE(report.dialog.has_value(), !fields.isEmpty());
        if (!report.dialog)
            return;
        QCOMPARE(report.dialog->caption, caption);
        QStringList labels;
        for (int f = 0; f < report.dialog->fields.size(); ++f) {
            labels.append(report.dialog->fields[f].label);
            // Only the field at monthField is a month list.
            QCOMPARE(report.dialog->fields[f].kind == DialogField::Kind::MonthList, f == monthField);
        }
        QCOMPARE(labels, fields);
        // Focus starts on the first field.
        QCOMPARE(report.dialog->initialFocus, 0);
    }

    // Everything a template prints stays inside the page's margins.
    void staysInsideThePage_data() {
        QTest::addColumn<int>("which");
        // The template titles name the data rows.
        for (int which = 0; which < 8; ++which) QTest::newRow(qPrintable(templateNo(which).title)) << which;
    }
    void staysInsideThePage() {
        QFETCH(int, which);
        QVector<Row> rows;
        // Each of the 45 rows carries the keys of all three row builders so that any template
        // finds its columns; keys common to several builders keep the value of the last one
        // inserted.
        for (int n = 1; n <= 45; ++n) {
            Row row = refundRow(n, 100000 * n);
            row.insert(ledgerRow(n, 1000, 2000));
            row.insert(pettyRow(QStringLiteral("05/07/01"), QStringLiteral("اهر"), 100, 50));
            // A township changing every three rows gives the totals template 16 groups (n / 3 runs
            // from 0 to 15).
            row[QStringLiteral("nam_shahrestan")] = QStringLiteral("t%1").arg(n / 3);
            rows.append(row);
        }
        const Document doc = run(templateNo(which), rows);
        // The page less its 10 mm margins, widened by 0.01 so rounding on an edge still passes.
        const QRectF inside =
            QRectF(QPointF(0, 0), doc.paper).adjusted(10, 10, -10, -10).adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const Page& page : doc.pages)
            for (const PageItem& item : page.items) {
                // A line is boxed by its endpoints, normalized so a line drawn backwards is still
                // checked by its two corners.
                const QRectF box = item.kind == PageItem::Kind::Line
                                       ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                       : item.rect;
                QVERIFY2(inside.contains(box.topLeft()) && inside.contains(box.bottomRight()),
                         qPrintable(item.text));
            }
    }
};

// Runs the tests under a Qt application object without a GUI.
QTEST_GUILESS_MAIN(FinanceTemplatesTest)
#include "tst_financetemplates.moc"
