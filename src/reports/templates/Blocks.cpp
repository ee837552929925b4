/*
 * Builds the framed blocks the templates share as lists of report objects, each placed in
 * millimetres of band coordinates.
 */
#include "reports/templates/Blocks.h"

#include "reports/templates/Templates.h"

namespace dabir::reports::templates {

TextObject textAt(const QRectF& rect, QVector<Piece> pieces, const Font& font, Align align) {
    TextObject t;
    t.rect = rect;
    t.pieces = std::move(pieces);
    t.font = font;
    t.align = align;
    return t;
}

QVector<ReportObject> labelled(const QString& label, QVector<Piece> value, const QRectF& labelRect,
                               const QRectF& valueRect, const Font& font) {
    TextObject caption = textAt(labelRect, {Piece::fixed(label)}, font, Align::Right);
    // Only the caption is drawn left to right; the value keeps the default direction.
    caption.rightToLeft = false;
    return {ReportObject::of(caption),
            ReportObject::of(textAt(valueRect, std::move(value), font, Align::Right))};
}

QVector<ReportObject> organisationHeader(double pageWidth, const Font& font, const QByteArray& logo) {
    // The frame is 110 mm wide and centred, 40 mm tall from 1 mm, leaving 3 mm of the 44 mm header
    // below it.
    const double width = 110;
    const double left = (pageWidth - width) / 2;
    QVector<ReportObject> out;
    RectObject frame;
    frame.rect = QRectF(left, 1, width, kOrganisationHeaderHeight - 4);
    frame.fill = Qt::white;
    frame.radius = 4;
    out.append(ReportObject::of(frame));

    PictureObject picture;
    picture.rect = QRectF(left + width / 2 - 12, 3, 24, 17);
    picture.bytes = logo;
    // With no bytes of its own, the picture reads the settings row's image column instead.
    if (logo.isEmpty()) {
        picture.source = QLatin1String(kSettings);
        picture.column = QStringLiteral("image");
    }
    out.append(ReportObject::of(picture));

    Font big = font;
    big.pointSize = font.pointSize + 2;
    // The name lines sit at 21 and 30 mm, under the 17 mm logo that ends at 20 mm, one point
    // larger than… two points larger than the given font.
    for (int line = 0; line < 2; ++line) {
        const QString column = line == 0 ? QStringLiteral("nam_dasgah1") : QStringLiteral("nam_dasgah2");
        out.append(
            ReportObject::of(textAt(QRectF(left + 2, 21 + line * 9, width - 4, 8),
                                    {Piece::column(QLatin1String(kSettings), column)}, big, Align::Center)));
    }
    return out;
}

QVector<ReportObject> dateLine(double pageWidth, double top, const Font& font) {
    // Both boxes lie left of centre: the label from half−30 to half−8, the value from half−70 to
    // half−30.
    const double half = pageWidth / 2;
    return labelled(QStringLiteral(": تاريخ"),
                    {Piece::column(QLatin1String(kSettings), QStringLiteral("date"))},
                    QRectF(half - 30, top, 22, 7), QRectF(half - 70, top, 40, 7), font);
}

QVector<ReportObject> tableRow(double right, double top, double height, const QVector<Column>& columns,
                               const Font& font, bool tint) {
    // Columns are laid leftward from `right`. Right 200 with widths 12 and 21 gives a frame from
    // 167 to 200 and one rule at 188. The texts sit at 189.5 (9 wide) and 168.5 (18 wide).
    double width = 0;
    for (const Column& c : columns) width += c.width;
    QVector<ReportObject> out;
    RectObject frame;
    frame.rect = QRectF(right - width, top, width, height);
    if (tint)
        frame.fill = kTint;
    out.append(ReportObject::of(frame));
    double x = right;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        x -= c.width;
        // The last column's left edge is the frame's own border, so it gets no rule.
        if (i + 1 < columns.size())
            out.append(ReportObject::of(LineObject{QLineF(x, top, x, top + height), 0.3}));
        // A column without pieces is framed but left empty.
        if (!c.pieces.isEmpty())
            out.append(
                ReportObject::of(textAt(QRectF(x + 1.5, top, c.width - 3, height), c.pieces, font, c.align)));
    }
    return out;
}

}  // namespace dabir::reports::templates
