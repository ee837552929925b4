/*
 * Builds the page template for a coded reference list. A report-title band carries the
 * organisation header, and a page header carries the heading, the page number and the column
 * captions. A data band prints one line per row of the list source, and a summary band carries the
 * date line. The code column has the fixed width kCodeWidth and the title column takes the rest of
 * the printable width. The caption row and the data row pass the same two widths to tableRow, so
 * their cells line up.
 */
#include "reports/templates/Blocks.h"
#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

namespace {

// Width in millimetres of the code column, shared by the caption cell and the row cell so the two
// stay aligned.
constexpr double kCodeWidth = 30;

}  // namespace

Template referenceList(const QString& heading) {
    Template report;
    report.name = QStringLiteral("frxReport1");
    report.title = heading;
    report.page.source = QLatin1String(kSettings);
    // Every x below is measured against this printable width; for example, on a 190 mm width the
    // 110 mm heading box runs from x 80 to the right edge.
    const double width = report.page.printableMillimetres().width();
    const Font font{QStringLiteral("B Yekan"), 11, true};
    const QString list = QLatin1String(kList);

    Band title;
    title.kind = BandKind::ReportTitle;
    title.height = kOrganisationHeaderHeight;
    title.objects = organisationHeader(width, font);

    Band header;
    header.kind = BandKind::PageHeader;
    header.height = 21;
    Font big = font;
    big.pointSize = 14;
    header.objects.append(
        ReportObject::of(textAt(QRectF(width - 110, 0, 110, 10), {Piece::fixed(heading)}, big)));
    header.objects += labelled(QStringLiteral(": صفحه"), {Piece::pageNumber()}, QRectF(14, 0, 20, 10),
                               QRectF(0, 0, 14, 10), font);
    // The caption row starts at y 12, under the 10 mm heading and page number, and is 9 mm high,
    // so it ends at 21, the band's height.
    header.objects += tableRow(width, 12, 9,
                               {{kCodeWidth, {Piece::fixed(QStringLiteral("كد "))}},
                                {width - kCodeWidth, {Piece::fixed(QStringLiteral("عنوان"))}}},
                               font, true);

    Band rows;
    rows.kind = BandKind::Data;
    rows.source = list;
    rows.height = 8;
    // Codes print as stored, without grouping. The title cell aligns right.
    rows.objects =
        tableRow(width, 0, 8,
                 {{kCodeWidth, {Piece::column(list, QStringLiteral("cod"), NumberFormat::AsStored)}},
                  {width - kCodeWidth, {Piece::column(list, QStringLiteral("onvan"))}, Align::Right}},
                 Font{font.family, 10, true}, false);

    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 14;
    summary.objects = dateLine(width, 4, font);

    report.bands = {title, header, rows, summary};
    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Zoom) | unsigned(Command::Tools) |
                              unsigned(Command::EditPage) | unsigned(Command::Navigation);
    report.preview.zoomPercent = 100;
    return report;
}

}  // namespace dabir::reports::templates
