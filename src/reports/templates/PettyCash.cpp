#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

constexpr double kRowHeight = 7;

const QString kTownship = QStringLiteral("nam_shahrestan");
const QString kDeposit = QStringLiteral("tankha_varizi");
const QString kSettlement = QStringLiteral("tasvie_tankha");

// The organisation header with the reports' own logo; without one, no picture at all (not the settings
// row's).
Band titleWith(const QByteArray& logo, double width, const Font& font) {
    Band title;
    title.kind = BandKind::ReportTitle;
    title.height = kOrganisationHeaderHeight;
    title.objects = organisationHeader(width, font, logo);
    for (ReportObject& object : title.objects) {
        if (object.kind == ReportObject::Kind::Picture) {
            object.picture.source.clear();
            object.picture.column.clear();
        }
    }
    return title;
}

// The heading at the right, the page and the page count at the left, the column headings below.
Band headerWith(const QString& heading, const QVector<Column>& columns, double width, const Font& font) {
    Band header;
    header.kind = BandKind::PageHeader;
    header.height = 19;
    header.objects.append(
        ReportObject::of(textAt(QRectF(width - 110, 0, 110, 9), {Piece::fixed(heading)}, tableFont(14))));
    header.objects += pageLine(42, 1, true, font);
    header.objects += tableRow(width, 11, 8, columns, font, true);
    return header;
}

Term termOf(Term::Kind kind, const QString& column, int sign = +1) {
    return Term{kind, QLatin1String(kRows), column, 0, sign};
}

// "جمع" and the three totals over all rows, then the date line.
Band totalsWith(double captionWidth, const QVector<double>& amountWidths, double width, const Font& font) {
    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 20;
    summary.objects = tableRow(
        width, 0, kRowHeight,
        {{captionWidth, {Piece::fixed(QStringLiteral("جمع"))}},
         {amountWidths[0], {rowsSum(kDeposit)}},
         {amountWidths[1], {rowsSum(kSettlement)}},
         {amountWidths[2],
          {Piece::arithmetic({termOf(Term::Kind::Sum, kDeposit), termOf(Term::Kind::Sum, kSettlement, -1)},
                             NumberFormat::Grouped)}}},
        font, true);
    summary.objects += dateLine(width, 10, font);
    return summary;
}

PreviewSettings pettyCashPreview() {
    PreviewSettings preview;
    preview.commands = unsigned(Command::Print) | unsigned(Command::Open) | unsigned(Command::Zoom) |
                       unsigned(Command::Find) | unsigned(Command::EditPage) | unsigned(Command::Navigation);
    preview.zoomPercent = 100;
    return preview;
}

}  // namespace

Template pettyCashList(const QByteArray& logo) {
    Template report;
    report.name = QStringLiteral("frxReport1");
    report.title = QStringLiteral("تنخواه و تسويه تنخواه استردادي");
    const double width = report.page.printableMillimetres().width();
    const Font font = tableFont(11);
    // Columns from the right: date, township, cheque or slip, deposit, settlement, balance.
    const QVector<double> widths{24, 40, 30, 32, 32, 32};

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    rows.objects = tableRow(width, 0, kRowHeight,
                            {{widths[0], {rowsColumn(QStringLiteral("tarikh"))}},
                             {widths[1], {rowsColumn(kTownship)}},
                             {widths[2], {rowsColumn(QStringLiteral("shomare_chek"))}, Align::Right},
                             {widths[3], {rowsColumn(kDeposit, NumberFormat::Grouped)}},
                             {widths[4], {rowsColumn(kSettlement, NumberFormat::Grouped)}},
                             {widths[5],
                              {Piece::arithmetic({termOf(Term::Kind::Column, kDeposit),
                                                  termOf(Term::Kind::Column, kSettlement, -1)},
                                                 NumberFormat::Plain)}}},
                            tableFont(10), false);

    report.bands = {
        titleWith(logo, width, font),
        headerWith(QStringLiteral("تنخواه و تسويه تنخواه استردادي"),
                   {{widths[0], {Piece::fixed(QStringLiteral("تاريخ"))}},
                    {widths[1], {Piece::fixed(QStringLiteral("نام شهرستان"))}},
                    {widths[2], {Piece::fixed(QStringLiteral("چك / فيش"))}},
                    {widths[3], {Piece::fixed(QStringLiteral("تنخواه واريزي"))}},
                    {widths[4], {Piece::fixed(QStringLiteral("تسويه تنخواه"))}},
                    {widths[5], {Piece::fixed(QStringLiteral("مانده"))}}},
                   width, font),
        rows, totalsWith(widths[0] + widths[1] + widths[2], {widths[3], widths[4], widths[5]}, width, font)};
    report.preview = pettyCashPreview();
    return report;
}

Template pettyCashTotals(const QByteArray& logo) {
    Template report;
    report.name = QStringLiteral("frxReport2");
    report.title = QStringLiteral("نماينده تنخواه واگذاري و تسويه استردادي");
    const double width = report.page.printableMillimetres().width();
    const Font font = tableFont(11);
    // Columns from the right: township, deposits, settlements, balance.
    const QVector<double> widths{70, 40, 40, 40};

    // The rows themselves print nothing: each township's run closes with one line of its sums.
    Band groupHeader;
    groupHeader.kind = BandKind::GroupHeader;
    groupHeader.groupColumn = kTownship;
    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    Band groupFooter;
    groupFooter.kind = BandKind::GroupFooter;
    groupFooter.groupColumn = kTownship;
    groupFooter.height = kRowHeight;
    groupFooter.objects = tableRow(
        width, 0, kRowHeight,
        {{widths[0], {rowsColumn(kTownship)}},
         {widths[1], {rowsSum(kDeposit)}},
         {widths[2], {rowsSum(kSettlement)}},
         {widths[3],
          {Piece::arithmetic({termOf(Term::Kind::Sum, kDeposit), termOf(Term::Kind::Sum, kSettlement, -1)},
                             NumberFormat::Plain)}}},
        tableFont(10), false);

    report.bands = {titleWith(logo, width, font),
                    headerWith(QStringLiteral("نماينده تنخواه واگذاري و تسويه استردادي"),
                               {{widths[0], {Piece::fixed(QStringLiteral("نام شهرستان"))}},
                                {widths[1], {Piece::fixed(QStringLiteral("تنخواه واريزي"))}},
                                {widths[2], {Piece::fixed(QStringLiteral("تسويه تنخواه"))}},
                                {widths[3], {Piece::fixed(QStringLiteral("مانده"))}}},
                               width, font),
                    groupHeader,
                    rows,
                    groupFooter,
                    totalsWith(widths[0], {widths[1], widths[2], widths[3]}, width, font)};
    report.preview = pettyCashPreview();
    return report;
}

}  // namespace dabir::reports::templates
