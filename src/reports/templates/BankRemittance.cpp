/*
 * Builds the bank remittance letter from three bands. The page header holds the letterhead, the
 * branch, a greeting and a three-line request mixing fixed words, letterhead texts, a dialog field
 * and the settings amount, then the table's heading row. A data band's cells read the rows source,
 * and the summary holds the total, date, report number and signature. The header is laid out along
 * a running y, so its height follows the letterhead's.
 */
#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

// Columns from the right: row number, receiving bank, amount, account number, account holder.
const QVector<double> kWidths{12, 50, 35, 38, 55};
constexpr double kRowHeight = 7;

}  // namespace

Template bankRemittance(const FinanceLetterhead& letterhead) {
    Template report;
    report.name = QStringLiteral("frxReport3");
    report.title = QStringLiteral("حواله توسط بانك");
    const double width = report.page.printableMillimetres().width();
    const Font letter = letterFont(12);
    const Font body = letterFont(11);
    const Font table = tableFont(11);

    Band header;
    header.kind = BandKind::PageHeader;
    header.objects = finance::letterhead(letterhead, width);
    // y walks down the header: 8 mm for the branch, 9 for the greeting, three lines of 8, then a 1
    // mm gap. The page line lands at kLetterheadHeight + 42 and the heading row at
    // kLetterheadHeight + 50.
    double y = kLetterheadHeight;
    header.objects.append(ReportObject::of(
        textAt(QRectF(0, y, width, 8), {Piece::fixed(letterhead.texts.bankBranch)}, letter)));
    y += 8;
    header.objects.append(ReportObject::of(
        textAt(QRectF(0, y, width, 8), {Piece::fixed(QStringLiteral("سلام عليكم"))}, letter)));
    y += 9;
    // One inner vector per line. The cheque number comes from the dialog's cheque field and the
    // amount from the settings row's t column, grouped.
    const QVector<QVector<Piece>> lines{
        {Piece::fixed(QStringLiteral("احترامآ بپيوست چك شماره ")),
         Piece::dialogField(QStringLiteral("cheque")), Piece::fixed(QStringLiteral("عهده جاري ")),
         Piece::fixed(letterhead.texts.refundAccount), Piece::fixed(QStringLiteral("به مبلغ ")),
         settingsColumn(QStringLiteral("t"), NumberFormat::Grouped),
         Piece::fixed(QStringLiteral(". ريال ارسال"))},
        {Piece::fixed(QStringLiteral(" . خواهشمند است دستور فرمائيد به شرح زير حواله گردد ")),
         Piece::fixed(QStringLiteral("ضمنآ كارمزد مربوطه را از حساب جاري ")),
         Piece::fixed(letterhead.texts.feeAccount), Piece::fixed(QStringLiteral("نزد خودتان"))},
        {Piece::fixed(QStringLiteral(" برداشت نمائيد"))},
    };
    for (const QVector<Piece>& line : lines) {
        header.objects.append(ReportObject::of(lineOf(QRectF(0, y, width, 8), line, body)));
        y += 8;
    }
    y += 1;
    header.objects += pageLine(42, y, false, table);
    y += 8;
    header.objects += tableRow(width, y, 8,
                               {{kWidths[0], {Piece::fixed(QStringLiteral("رديف"))}},
                                {kWidths[1], {Piece::fixed(QStringLiteral("بانك گيرنده وجه"))}},
                                {kWidths[2], {Piece::fixed(QStringLiteral("مبلغ"))}},
                                {kWidths[3], {Piece::fixed(QStringLiteral("شماره حساب"))}},
                                {kWidths[4], {Piece::fixed(QStringLiteral("صاحب حساب"))}}},
                               table, true);
    // The band ends right under the 8 mm heading row, kLetterheadHeight + 58 in all.
    header.height = y + 8;

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    rows.objects = tableRow(width, 0, kRowHeight,
                            {{kWidths[0], {Piece::rowNumber()}},
                             {kWidths[1], {rowsColumn(QStringLiteral("shobe"))}},
                             {kWidths[2], {rowsColumn(QStringLiteral("mablagh"), NumberFormat::Grouped)}},
                             {kWidths[3], {rowsColumn(QStringLiteral("shomare_hesab"))}},
                             {kWidths[4], spaced({Piece::fixed(QStringLiteral("اداره امور مالياتي")),
                                                  rowsColumn(QStringLiteral("name_shahrstan"))})}},
                            tableFont(10), false);

    Band summary;
    summary.kind = BandKind::Summary;
    // The caption spans the first two columns (12 + 50 = 62 mm), so the sum falls 62 to 97 mm from
    // the right edge, under the amount cells of the rows.
    summary.objects = tableRow(width, 0, 8,
                               {{kWidths[0] + kWidths[1], {Piece::fixed(QStringLiteral("جمع"))}},
                                {kWidths[2], {rowsSum(QStringLiteral("mablagh"))}}},
                               table, true);
    summary.objects += dateLine(width, 10, table);
    summary.objects.append(ReportObject::of(
        textAt(QRectF(0, 17, 40, 7), {Piece::fixed(QStringLiteral("شماره گزارش 4"))}, table)));
    summary.objects += signature(letterhead.texts, letterhead.texts.comptrollerTitleLine, width, 28, false);
    // The signature starts at 28 mm; the height adds its kSignatureHeight and 2 mm below.
    summary.height = 28 + kSignatureHeight + 2;

    report.bands = {header, rows, summary};
    // Supplies the cheque field read in the letter's first line; owner is set only after the
    // dialog is assigned.
    report.dialog = remittanceDialog();
    report.dialog->owner = QStringLiteral("bank-remittance");
    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Zoom) | unsigned(Command::Find) |
                              unsigned(Command::Tools) | unsigned(Command::Navigation);
    report.preview.pagesEditable = false;
    report.preview.zoomPercent = 110;
    return report;
}

}  // namespace dabir::reports::templates
