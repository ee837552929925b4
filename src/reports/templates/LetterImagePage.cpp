#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

Template letterImagePage() {
    Template report;
    report.name = QStringLiteral("frxReport1");
    report.title = QStringLiteral("تصاویر");
    report.page.margins = QMarginsF(0, 0, 0, 0);
    const QRectF area = report.page.printableMillimetres();

    PictureObject picture;
    picture.rect = QRectF(QPointF(0, 0), area.size());
    picture.source = QLatin1String(kImages);
    picture.column = QStringLiteral("pic");

    Band band;
    band.kind = BandKind::Data;
    band.source = QLatin1String(kSettings);
    band.height = area.height();
    band.objects.append(ReportObject::of(picture));
    report.bands.append(band);

    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Open) | unsigned(Command::Zoom) |
                              unsigned(Command::EditPage) | unsigned(Command::Navigation);
    report.preview.zoomPercent = 100;
    return report;
}

}  // namespace dabir::reports::templates
