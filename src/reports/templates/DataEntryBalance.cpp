#include "reports/templates/FinanceBlocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

using namespace finance;

namespace {

// Columns from the right: township, refund amount, refund source, beneficiary, user, registration date and
// time, tax letter number, refund slip number, date, list code.
const QVector<double> kWidths{22, 24, 36, 38, 22, 21, 17, 30, 30, 19, 18};
constexpr double kRowHeight = 7;

}  // namespace

Template dataEntryBalance() {
    Template report;
    report.name = QStringLiteral("frxReport1");
    report.title = QStringLiteral("بيلان اطلاعات وارد شده توسط كاربر ");
    report.page.orientation = QPageLayout::Landscape;
    const double width = report.page.printableMillimetres().width();
    const Font font = balanceFont(11);
    const Font heading = balanceFont(9);
    const Font cells = balanceFont(9);

    Band title;
    title.kind = BandKind::ReportTitle;
    title.objects = organisationHeader(width, font);
    const double line = kOrganisationHeaderHeight;
    title.objects.append(ReportObject::of(
        lineOf(QRectF(60, line, width - 60, 8),
               {Piece::fixed(QStringLiteral("بيلان اطلاعات وارد شده توسط كاربر ")),
                Piece::fixed(QStringLiteral("از تاريخ")), settingsColumn(QStringLiteral("t")),
                Piece::fixed(QStringLiteral("لغايت")), settingsColumn(QStringLiteral("t2"))},
               tableFont(12))));
    title.objects += pageLine(42, line + 0.5, true, font);
    title.height = line + 10;

    Band header;
    header.kind = BandKind::PageHeader;
    header.height = 12;
    header.objects = tableRow(width, 0, 12,
                              {{kWidths[0], {Piece::fixed(QStringLiteral("نام شهرستان"))}},
                               {kWidths[1], {Piece::fixed(QStringLiteral("مبلغ استرداد"))}},
                               {kWidths[2], {Piece::fixed(QStringLiteral("منبع استرداد"))}},
                               {kWidths[3], {Piece::fixed(QStringLiteral("نام ذينفع"))}},
                               {kWidths[4], {Piece::fixed(QStringLiteral("نام كاربر"))}},
                               {kWidths[5], {Piece::fixed(QStringLiteral("تاريخ ثبت"))}},
                               {kWidths[6], {Piece::fixed(QStringLiteral("ساعت ثبت"))}},
                               {kWidths[7], {Piece::fixed(QStringLiteral("شماره نامه مالياتي"))}},
                               {kWidths[8], {Piece::fixed(QStringLiteral("شماره برگ استرداد"))}},
                               {kWidths[9], {Piece::fixed(QStringLiteral("تاريخ"))}},
                               {kWidths[10], twoLines(QStringLiteral("كد"), QStringLiteral("فهرست"))}},
                              heading, true);

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = QLatin1String(kRows);
    rows.height = kRowHeight;
    rows.objects =
        tableRow(width, 0, kRowHeight,
                 {{kWidths[0], {rowsColumn(QStringLiteral("nam_shahrstan"))}},
                  {kWidths[1], {rowsColumn(QStringLiteral("mablagh"), NumberFormat::Grouped)}, Align::Right},
                  {kWidths[2], {rowsColumn(QStringLiteral("manb"))}},
                  {kWidths[3], {rowsColumn(QStringLiteral("name_zinaf"))}},
                  {kWidths[4], {rowsColumn(QStringLiteral("user_sabt"))}},
                  {kWidths[5], {rowsColumn(QStringLiteral("data_sabt"))}},
                  {kWidths[6], {rowsColumn(QStringLiteral("time_sabt"), NumberFormat::Time)}},
                  {kWidths[7], {rowsColumn(QStringLiteral("sh_hoze_maliyat"))}},
                  {kWidths[8], {rowsColumn(QStringLiteral("sh_barg_esterdad"))}},
                  {kWidths[9], {rowsColumn(QStringLiteral("tarikh"))}},
                  {kWidths[10], {rowsColumn(QStringLiteral("sh_fehrest"))}}},
                 cells, false);

    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 20;
    summary.objects = tableRow(
        width, 0, kRowHeight,
        {{kWidths[0], {}}, {kWidths[1], {rowsSum(QStringLiteral("mablagh"))}, Align::Right}}, heading, true);
    summary.objects.append(ReportObject::of(colonLabel(
        QStringLiteral(": جمع"), QRectF(width - kWidths[0] + 1.5, 0, kWidths[0] - 3, kRowHeight), heading)));
    const double half = width / 2;
    summary.objects += labelled(QStringLiteral(": ساعت"), {Piece::timeNow()}, QRectF(half + 22, 10, 16, 7),
                                QRectF(half + 2, 10, 20, 7), font);
    summary.objects += dateLine(width, 10, font);

    report.bands = {title, header, rows, summary};
    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Zoom) |
                              unsigned(Command::PageSetup) | unsigned(Command::Navigation);
    report.preview.pagesEditable = false;
    report.preview.zoomPercent = 100;
    return report;
}

}  // namespace dabir::reports::templates
