/*
 * Builds the two township letters from one layout. townshipList puts the finance letterhead, the
 * letter's lines and the column captions in a page header. A data band over the rows source prints
 * a row number, an optional beneficiary and an amount. A summary band holds the total, list code,
 * date and signature. TownshipColumns holds all that differs between the letters: the column names
 * read for township, amount and beneficiary. Each public function passes its own names, then gives
 * the shared dialog a distinct owner.
 */
#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

// Columns from the right: row number, beneficiary, amount.
constexpr double kNumberWidth = 15;
// The name column takes whatever is left after the number and amount columns; for example, a 190
// mm width leaves 190 - 15 - 55 = 120 mm.
constexpr double kAmountWidth = 55;
constexpr double kRowHeight = 7;

// Where the two lists differ: the township's and the amount's column, and whether a beneficiary is named.
struct TownshipColumns {
    QString township;
    QString amount;
    QString beneficiary;  // empty: the name column stays empty
};

// A running y places each line of the letter under the previous one. The header band's height is
// taken from y only after everything is placed, so adding a line means advancing y as well.
Template townshipList(const FinanceLetterhead& letterhead, const TownshipColumns& columns) {
    Template report;
    report.name = QStringLiteral("frxReport1");
    report.title = QStringLiteral("اداره امور مالياتي شهرستان");
    const double width = report.page.printableMillimetres().width();
    const double nameWidth = width - kNumberWidth - kAmountWidth;
    const Font letter = letterFont(12);
    const Font body = letterFont(11);
    const Font table = tableFont(11);

    Band header;
    header.kind = BandKind::PageHeader;
    header.objects = finance::letterhead(letterhead, width);
    // Traced from the letterhead's bottom, the letter lines start at +0, +8, +17 and +25. The page
    // line sits at +34, the captions at +42, and the header ends at +50.
    double y = kLetterheadHeight;
    header.objects.append(ReportObject::of(lineOf(
        QRectF(0, y, width, 8),
        {Piece::fixed(QStringLiteral("اداره امور مالياتي شهرستان")), rowsColumn(columns.township)}, letter)));
    y += 8;
    header.objects.append(
        ReportObject::of(textAt(QRectF(0, y, width, 8), {Piece::fixed(QStringLiteral("با سلام"))}, letter)));
    y += 9;
    header.objects.append(ReportObject::of(
        lineOf(QRectF(0, y, width, 8),
               {Piece::fixed(QStringLiteral("احترامآ قسمتي از چك شماره")),
                Piece::dialogField(QStringLiteral("remittance")), Piece::fixed(QStringLiteral("به مبلغ")),
                settingsColumn(QStringLiteral("t"), NumberFormat::Grouped),
                Piece::fixed(QStringLiteral("ريال مربوط به ")), Piece::dialogField(QStringLiteral("month")),
                Piece::fixed(QStringLiteral("ماه"))},
               body)));
    y += 8;
    header.objects.append(ReportObject::of(
        lineOf(QRectF(0, y, width, 8),
               {Piece::fixed(QStringLiteral("سال")), Piece::dialogField(QStringLiteral("year")),
                Piece::fixed(QStringLiteral(
                    "ارسال . خواهشمند است مطابق ليست زير پرداخت و نتيجه را به اين ذيحسابي اعلام فرمائيد "))},
               body)));
    y += 9;
    header.objects += pageLine(42, y, false, table);
    y += 8;
    header.objects += tableRow(width, y, 8,
                               {{kNumberWidth, {Piece::fixed(QStringLiteral("رديف"))}},
                                {nameWidth, {Piece::fixed(QStringLiteral("نام ذينفع"))}},
                                {kAmountWidth, {Piece::fixed(QStringLiteral("مبلغ"))}}},
                               table, true);
    // The band ends 8 mm below the caption row's top, which is exactly the caption row's height.
    header.height = y + 8;

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    QVector<Piece> name;
    // With no beneficiary column, the name cell gets no pieces, so the column is drawn but left
    // blank.
    if (!columns.beneficiary.isEmpty())
        name = {rowsColumn(columns.beneficiary)};
    rows.objects = tableRow(width, 0, kRowHeight,
                            {{kNumberWidth, {Piece::rowNumber()}},
                             {nameWidth, name, Align::Right},
                             {kAmountWidth, {rowsColumn(columns.amount, NumberFormat::Grouped)}}},
                            tableFont(10), false);

    Band summary;
    summary.kind = BandKind::Summary;
    // The label cell spans the number and name columns, so the sum lands exactly under the amount
    // column.
    summary.objects = tableRow(width, 0, 8,
                               {{kNumberWidth + nameWidth, {Piece::fixed(QStringLiteral("جمع"))}},
                                {kAmountWidth, {rowsSum(columns.amount)}}},
                               table, true);
    // The list code sits in the right 60 mm at y 10, on the same line as the date.
    summary.objects.append(
        ReportObject::of(lineOf(QRectF(width - 60, 10, 60, 7),
                                {Piece::fixed(QStringLiteral("كد فهرست")),
                                 rowsColumn(QStringLiteral("sh_fehrest"), NumberFormat::UpToTwoDecimals)},
                                table)));
    summary.objects += dateLine(width, 10, table);
    summary.objects.append(ReportObject::of(
        textAt(QRectF(0, 17, 40, 7), {Piece::fixed(QStringLiteral("شماره گزارش 2"))}, table)));
    summary.objects += signature(letterhead.texts, QStringLiteral("ذيحساب "), width, 28);
    // The signature is placed from y 28, so the band must be at least 28 plus the signature's
    // height; 2 mm more is left below it.
    summary.height = 28 + kSignatureHeight + 2;

    report.bands = {header, rows, summary};
    report.dialog = townshipDialog();
    report.preview.commands = refundDetailsCommands();
    report.preview.zoomPercent = 100;
    return report;
}

}  // namespace

// The two letters share their dialog's fields but not what was typed into them.
Template townshipRefundList(const FinanceLetterhead& letterhead) {
    Template report = townshipList(letterhead, {QStringLiteral("nam_shahrstan"), QStringLiteral("mablagh"),
                                                QStringLiteral("name_zinaf")});
    // This relies on townshipList having always filled dialog from townshipDialog().
    report.dialog->owner = QStringLiteral("township-refund-list");
    return report;
}

Template townshipPettyCashList(const FinanceLetterhead& letterhead) {
    Template report =
        townshipList(letterhead, {QStringLiteral("nam_shahrestan"), QStringLiteral("tankha_varizi"), {}});
    report.dialog->owner = QStringLiteral("township-petty-cash-list");
    return report;
}

}  // namespace dabir::reports::templates
