/*
 * Builds the bank ledger template: an organisation title band, a page header with the period,
 * account number and heading row, a data band whose cells read the rows source, and a summary of
 * three total rows and the date. Every table row is laid from the printable right edge with the
 * shared kWidths, so headings, cells and totals line up. The summary's arithmetic pieces combine
 * sums over the rows with the opening amounts kept in the settings row.
 */
#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

// Columns from the right: row number, date, cheque number, voucher number, description, debit, credit.
const QVector<double> kWidths{12, 21, 21, 18, 58, 30, 30};
// Used both as the data band's height and as the spacing of the three total rows, which sit at 0,
// 7 and 14 mm.
constexpr double kRowHeight = 7;
// The period between brackets, one right-to-left line: the opening bracket comes first in reading order
// and shows as ")" at the right end, the closing one as "(" at the left end, both shaped with the words
// between them.
QVector<Piece> bracketedPeriod() {
    QVector<Piece> pieces{Piece::fixed(QStringLiteral("("))};
    pieces += spaced({Piece::fixed(QStringLiteral("از تاريخ")), settingsColumn(QStringLiteral("t")),
                      Piece::fixed(QStringLiteral("لغايت")), settingsColumn(QStringLiteral("t2"))});
    pieces.append(Piece::fixed(QStringLiteral(")")));
    return pieces;
}

// One of the three total rows: the caption, then the debit and credit amounts; the last also carries the
// balance at its right end.
QVector<ReportObject> totalRow(double width, double top, const QString& caption, QVector<Piece> debit,
                               QVector<Piece> credit, const QVector<Piece>& balance, const Font& font) {
    // A row without a balance ends 70 mm short of the right edge, so its columns fall where they
    // do in the balance row. From the right, debit then spans width−130 to width−160 and credit
    // runs to width−190, the same spans as the debit and credit cells of the data rows
    // (12+21+21+18+58 = 130).
    const double captionRight = width - 70;
    QVector<Column> columns;
    // Only the third total row passes a balance, right-aligned in its 70 mm.
    if (!balance.isEmpty())
        columns.append({70, balance, Align::Right});
    columns.append({60, {Piece::fixed(caption)}});
    columns.append({kWidths[5], std::move(debit)});
    columns.append({kWidths[6], std::move(credit)});
    return tableRow(balance.isEmpty() ? captionRight : width, top, kRowHeight, columns, font, true);
}

}  // namespace

Template bankLedger() {
    Template report;
    report.name = QStringLiteral("frxReport2");
    report.title = QStringLiteral("دفتر بانك");
    const double width = report.page.printableMillimetres().width();
    const Font font = tableFont(11);
    const Font cells = tableFont(10);

    Band title;
    title.kind = BandKind::ReportTitle;
    title.height = kOrganisationHeaderHeight;
    title.objects = organisationHeader(width, font);

    Band header;
    header.kind = BandKind::PageHeader;
    // 33 mm: the title at 0–9, the account and title lines at 10–18, and the 13 mm heading row
    // from 20 down to the band's bottom.
    header.height = 33;
    header.objects.append(ReportObject::of(
        textAt(QRectF(width - 42, 0, 42, 9), {Piece::fixed(QStringLiteral("دفتر بانك"))}, tableFont(15))));
    // Centred in the span between the 42 mm title at the right and 42 mm kept free at the left.
    header.objects.append(
        ReportObject::of(textAt(QRectF(42, 0, width - 84, 9), bracketedPeriod(), font, Align::Center)));
    header.objects.append(ReportObject::of(lineOf(
        QRectF(width - 75, 10, 75, 8),
        {Piece::fixed(QStringLiteral("شماره حساب")), rowsColumn(QStringLiteral("shomare_hesab"))}, font)));
    // Runs from 45 mm to 77 mm short of the right edge, clear of the 75 mm account-number line.
    header.objects.append(ReportObject::of(
        lineOf(QRectF(45, 10, width - 122, 8),
               {Piece::fixed(QStringLiteral("عنوان")), rowsColumn(QStringLiteral("onvan_chek"))}, font)));
    header.objects += pageLine(42, 10.5, true, font);
    header.objects += tableRow(width, 20, 13,
                               {{kWidths[0], {Piece::fixed(QStringLiteral("رديف"))}},
                                {kWidths[1], {Piece::fixed(QStringLiteral("تاريخ"))}},
                                {kWidths[2], {Piece::fixed(QStringLiteral("شماره چك"))}},
                                {kWidths[3], twoLines(QStringLiteral("شماره"), QStringLiteral("سند"))},
                                {kWidths[4], {Piece::fixed(QStringLiteral("شرح"))}},
                                {kWidths[5], {Piece::fixed(QStringLiteral("بدهكار"))}},
                                {kWidths[6], {Piece::fixed(QStringLiteral("بستانكار"))}}},
                               font, true);

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    // Only the description is right-aligned; the other cells keep Column's centred default, and
    // the first shows the row number.
    rows.objects =
        tableRow(width, 0, kRowHeight,
                 {{kWidths[0], {Piece::rowNumber()}},
                  {kWidths[1], {rowsColumn(QStringLiteral("tarikh"))}},
                  {kWidths[2], {rowsColumn(QStringLiteral("shomare_chek"))}},
                  {kWidths[3], {rowsColumn(QStringLiteral("shomare_sanad"))}},
                  {kWidths[4], {rowsColumn(QStringLiteral("sharh"))}, Align::Right},
                  {kWidths[5], {rowsColumn(QStringLiteral("mablagh_varizi"), NumberFormat::Grouped)}},
                  {kWidths[6], {rowsColumn(QStringLiteral("mablagh_chek"), NumberFormat::Grouped)}}},
                 cells, false);

    // The opening totals are text in the settings row; the arithmetic reads them as numbers, an empty one
    // as nothing.
    const QString rowsName = QLatin1String(kRows);
    const QString settings = QLatin1String(kSettings);
    // The Sum terms total the rows' columns and the Column terms read the opening amounts, each
    // with sign +1.
    const Term deposits{Term::Kind::Sum, rowsName, QStringLiteral("mablagh_varizi"), 0, +1};
    const Term cheques{Term::Kind::Sum, rowsName, QStringLiteral("mablagh_chek"), 0, +1};
    const Term openingDeposits{Term::Kind::Column, settings, QStringLiteral("atbar"), 0, +1};
    const Term openingCheques{Term::Kind::Column, settings, QStringLiteral("takhsis"), 0, +1};
    // Takes the term by value, so the named terms stay positive and only the copy placed in the
    // balance is negated.
    auto minus = [](Term t) {
        t.sign = -1;
        return t;
    };

    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 34;
    summary.objects +=
        totalRow(width, 0, QStringLiteral("جمع ماه جاري"), {rowsSum(QStringLiteral("mablagh_varizi"))},
                 {rowsSum(QStringLiteral("mablagh_chek"))}, {}, font);
    summary.objects += totalRow(width, kRowHeight, QStringLiteral("جمع ماه قبل"),
                                {settingsColumn(QStringLiteral("atbar"), NumberFormat::Grouped)},
                                {settingsColumn(QStringLiteral("takhsis"), NumberFormat::Grouped)}, {}, font);
    // Each grand total adds the month's sum to its opening amount. The balance is deposits +
    // opening deposits − cheques − opening cheques, e.g. 500 + 200 − 300 − 100 = 300.
    summary.objects +=
        totalRow(width, 2 * kRowHeight, QStringLiteral("جمع كل"),
                 {Piece::arithmetic({deposits, openingDeposits}, NumberFormat::Grouped)},
                 {Piece::arithmetic({cheques, openingCheques}, NumberFormat::Grouped)},
                 spaced({Piece::fixed(QStringLiteral("مانده")),
                         Piece::arithmetic({deposits, openingDeposits, minus(cheques), minus(openingCheques)},
                                           NumberFormat::Grouped)}),
                 font);
    // At 25 mm, below the third total row that ends at 21 mm and inside the 34 mm band.
    summary.objects += dateLine(width, 25, font);

    report.bands = {title, header, rows, summary};
    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Zoom) | unsigned(Command::Find) |
                              unsigned(Command::Tools) | unsigned(Command::Navigation);
    report.preview.zoomPercent = 100;
    return report;
}

}  // namespace dabir::reports::templates
