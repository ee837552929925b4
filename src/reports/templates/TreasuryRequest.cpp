/*
 * Builds the treasury request letter. A page header repeats the letterhead on every page. A header
 * band prints the letter text and the two-level column captions once. A nine-column data band runs
 * over the rows source, and a column footer sums mablagh per page. A summary band holds the grand
 * total, the list code, the date and the signature. Column positions all come from kWidths, laid
 * out from the right edge. leftOf turns a column index into its left x, so the split caption cells
 * line up with the row cells. The letter also prints the tax-revenue and refund account texts
 * taken from the letterhead settings.
 */
#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

// Columns from the right: row number, beneficiary, township, refund source, office code, tax office's
// letter number, the refund slip's number and date, refund amount.
const QVector<double> kWidths{11, 34, 18, 28, 13, 22, 18, 20, 26};
constexpr double kRowHeight = 7;
// The caption row is two 7 mm halves: the slip's caption goes in the upper half and its number and
// date go in the lower one.
constexpr double kHeadingHeight = 14;

// Starts at the right edge and subtracts the widths of columns 0 through column, which gives that
// column's left x. The widths add up to 190, so on a 190 mm width leftOf(5) = 190 - 126 = 64 and
// leftOf(8) = 0. A negative column subtracts nothing and returns width.
double leftOf(int column, double width) {
    double x = width;
    for (int i = 0; i <= column; ++i) x -= kWidths[i];
    return x;
}

// The column headings: one cell per column, the refund slip's cell split under its caption into the
// slip's number and date.
QVector<ReportObject> headings(double width, double top, const Font& font) {
    // Columns 6 and 7 become one empty, bordered cell here. The objects appended below draw its
    // caption, the mid rule and the divider inside it.
    QVector<ReportObject> out =
        tableRow(width, top, kHeadingHeight,
                 {{kWidths[0], {Piece::fixed(QStringLiteral("رديف"))}},
                  {kWidths[1], {Piece::fixed(QStringLiteral("نام ذينفع"))}},
                  {kWidths[2], {Piece::fixed(QStringLiteral("شهرستان"))}},
                  {kWidths[3], twoLines(QStringLiteral("منبع"), QStringLiteral(" استردادي"))},
                  {kWidths[4], twoLines(QStringLiteral("كد"), QStringLiteral("حوزه"))},
                  {kWidths[5], twoLines(QStringLiteral("شماره نامه"), QStringLiteral("حوزه مالياتي"))},
                  {kWidths[6] + kWidths[7], {}},
                  {kWidths[8], {Piece::fixed(QStringLiteral("مبلغ استرداد"))}}},
                 font, true);
    // The merged slip cell runs from the left edge of column 7 to the right edge of column 6,
    // which is the left of column 5. On a 190 mm width that is x 26 to 64.
    const double slipLeft = leftOf(7, width);
    const double slipRight = leftOf(5, width);
    const double middle = top + kHeadingHeight / 2;
    // The caption is inset 1 mm on each side and fills the upper half of the merged cell.
    out.append(
        ReportObject::of(textAt(QRectF(slipLeft + 1, top, slipRight - slipLeft - 2, kHeadingHeight / 2),
                                {Piece::fixed(QStringLiteral("برگ استرداد"))}, font, Align::Center)));
    // A horizontal rule at mid-height separates the caption from the number and date sub-captions.
    out.append(ReportObject::of(LineObject{QLineF(slipLeft, middle, slipRight, middle), 0.3}));
    const double split = leftOf(6, width);
    // The vertical divider sits at the left edge of column 6 and runs only through the lower half,
    // splitting number from date.
    out.append(ReportObject::of(LineObject{QLineF(split, middle, split, top + kHeadingHeight), 0.3}));
    out.append(ReportObject::of(textAt(QRectF(split + 1, middle, kWidths[6] - 2, kHeadingHeight / 2),
                                       {Piece::fixed(QStringLiteral("شماره"))}, font, Align::Center)));
    out.append(ReportObject::of(textAt(QRectF(slipLeft + 1, middle, kWidths[7] - 2, kHeadingHeight / 2),
                                       {Piece::fixed(QStringLiteral("تاريخ"))}, font, Align::Center)));
    return out;
}

}  // namespace

Template treasuryRequest(const FinanceLetterhead& letterhead) {
    Template report;
    report.name = QStringLiteral("frxReport2");
    report.title = QStringLiteral("درخواست از خزانه");
    const double width = report.page.printableMillimetres().width();
    const Font letter = letterFont(12);
    const Font body = letterFont(11);
    const Font table = tableFont(10);
    const QString& taxAccount = letterhead.texts.taxRevenueAccount;
    const QString& refundAccount = letterhead.texts.refundAccount;

    Band title;
    title.kind = BandKind::ReportTitle;
    // This band holds no objects; it only adds 4 mm of space at the very start of the report.
    title.height = 4;

    Band pageHeader;
    pageHeader.kind = BandKind::PageHeader;
    pageHeader.height = kLetterheadHeight;
    pageHeader.objects = finance::letterhead(letterhead, width);

    // The letter, its page number and the column headings: once, on the first page.
    Band letterBody;
    letterBody.kind = BandKind::Header;
    double y = 0;
    letterBody.objects.append(ReportObject::of(
        textAt(QRectF(0, y, width, 8),
               {Piece::fixed(QStringLiteral("معاونت محترم هزينه و رئيس خزانه معين استان"))}, letter)));
    y += 8;
    letterBody.objects.append(ReportObject::of(
        textAt(QRectF(0, y, width, 8), {Piece::fixed(QStringLiteral("سلام عليكم"))}, letter)));
    y += 9;
    // Each inner vector is one line of text. The loop below prints each one in its own 8 mm strip,
    // in this order.
    const QVector<QVector<Piece>> lines{
        {Piece::fixed(QStringLiteral("احترامآ با توجه به دستور العمل شماره 54/9424/2039 مورخ 1372/6/11 "
                                     "معاونت محترم هزينه و خزانه دار كل كشور"))},
        {Piece::fixed(QStringLiteral("مبلغ")), settingsColumn(QStringLiteral("t"), NumberFormat::Grouped),
         Piece::fixed(QStringLiteral("ريال بشرح ذيل بابت استرداد ماليات اضافه دريافتي مربوط به")),
         Piece::dialogField(QStringLiteral("month")), Piece::fixed(QStringLiteral("ماه سال")),
         Piece::dialogField(QStringLiteral("year"))},
        {Piece::fixed(QStringLiteral("ارسال خواهشمند است دستور فرمائيد ضمن صدور مجوز مبلغ فوق را از حساب")),
         Piece::fixed(taxAccount), Piece::fixed(QStringLiteral("مالياتي برداشت و به حساب"))},
        {Piece::fixed(refundAccount),
         Piece::fixed(
             QStringLiteral("تحت عنوان رد وجوه اضافه دريافتي نزد بانك ملي شعبه دارائي واريز نمائيد"))},
    };
    // y starts at 17 after the two greeting lines, and the four lines bring it to 49. After the 1
    // mm gap the page line is at 50, the captions at 58, and the band's height is 72.
    for (const QVector<Piece>& line : lines) {
        letterBody.objects.append(ReportObject::of(lineOf(QRectF(0, y, width, 8), line, body)));
        y += 8;
    }
    y += 1;
    letterBody.objects += pageLine(42, y, false, table);
    y += 8;
    letterBody.objects += headings(width, y, table);
    letterBody.height = y + kHeadingHeight;

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    // The cells must stay in the same order and widths as kWidths and the captions in headings, or
    // the data would drift out from under its captions.
    rows.objects = tableRow(width, 0, kRowHeight,
                            {{kWidths[0], {Piece::rowNumber()}},
                             {kWidths[1], {rowsColumn(QStringLiteral("name_zinaf"))}},
                             {kWidths[2], {rowsColumn(QStringLiteral("nam_shahrstan"))}},
                             {kWidths[3], {rowsColumn(QStringLiteral("manb"))}, Align::Right},
                             {kWidths[4], {rowsColumn(QStringLiteral("cod_momayez"))}},
                             {kWidths[5], {rowsColumn(QStringLiteral("sh_hoze_maliyat"))}},
                             {kWidths[6], {rowsColumn(QStringLiteral("sh_barg_esterdad"))}},
                             {kWidths[7], {rowsColumn(QStringLiteral("tarikh"))}},
                             {kWidths[8], {rowsColumn(QStringLiteral("mablagh"), NumberFormat::Grouped)}}},
                            tableFont(9), false);

    // The sum of the page's rows under the amount column, at the foot of every page.
    Band pageSum;
    pageSum.kind = BandKind::ColumnFooter;
    pageSum.height = 9;
    // The amount column is leftmost (x 0 to 26), so the label starts just right of it and the sum
    // is centred inside it with 1.5 mm margins.
    pageSum.objects.append(ReportObject::of(
        colonLabel(QStringLiteral(": جمع اين صفحه"), QRectF(kWidths[8] + 1, 1, 40, 7), table)));
    pageSum.objects.append(ReportObject::of(textAt(
        QRectF(1.5, 1, kWidths[8] - 3, 7), {rowsSum(QStringLiteral("mablagh"))}, table, Align::Center)));

    Band summary;
    summary.kind = BandKind::Summary;
    // An empty cell spans every column but the amount, so the grand total lines up with the amount
    // column.
    summary.objects =
        tableRow(width, 0, 8, {{width - kWidths[8], {}}, {kWidths[8], {rowsSum(QStringLiteral("mablagh"))}}},
                 table, true);
    summary.objects.append(
        ReportObject::of(colonLabel(QStringLiteral(": جمع كل"), QRectF(kWidths[8] + 1.5, 0, 30, 8), table)));
    summary.objects.append(
        ReportObject::of(lineOf(QRectF(width - 60, 10, 60, 7),
                                {Piece::fixed(QStringLiteral("كد فهرست")),
                                 rowsColumn(QStringLiteral("sh_fehrest"), NumberFormat::UpToTwoDecimals)},
                                table)));
    summary.objects += dateLine(width, 10, table);
    summary.objects.append(ReportObject::of(
        textAt(QRectF(0, 17, 40, 7), {Piece::fixed(QStringLiteral("گزارش شماره 1"))}, table)));
    summary.objects += signature(letterhead.texts, letterhead.texts.comptrollerTitleLine, width, 28);
    summary.height = 28 + kSignatureHeight + 2;

    // The bands are laid out in this order.
    report.bands = {title, pageHeader, letterBody, rows, pageSum, summary};
    report.dialog = treasuryDialog();
    report.dialog->owner = QStringLiteral("treasury-request");
    report.preview.commands = refundDetailsCommands();
    report.preview.zoomPercent = 110;
    return report;
}

}  // namespace dabir::reports::templates
