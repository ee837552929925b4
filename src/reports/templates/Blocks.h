#pragma once

#include "reports/model/Template.h"

#include <QString>
#include <QVector>

// Pieces the register's templates share: the organisation header, the date line, labelled values, framed
// table rows. Lengths in millimetres, in band coordinates.
namespace dabir::reports::templates {

inline const QColor kTint{221, 228, 238};  // header and total rows of tables

TextObject textAt(const QRectF& rect, QVector<Piece> pieces, const Font& font, Align align = Align::Right);

// A label such as ": صفحه" or ": تاريخ" with its value to its left. The label is kept as stored, colon
// first, and drawn left to right, which puts the colon after the word for a reader from the right.
QVector<ReportObject> labelled(const QString& label, QVector<Piece> value, const QRectF& labelRect,
                               const QRectF& valueRect, const Font& font);

// The white rounded frame across the middle of the page with the logo, nam_dasgah1 and nam_dasgah2 of the
// settings row, centred from top to bottom. The logo is the settings row's image column unless `logo`
// holds a picture of the template's own.
QVector<ReportObject> organisationHeader(double pageWidth, const Font& font, const QByteArray& logo = {});
inline constexpr double kOrganisationHeaderHeight = 44;

// ": تاريخ" and the settings row's work date, on the left half of a band.
QVector<ReportObject> dateLine(double pageWidth, double top, const Font& font);

// One table row: a frame across the columns, vertical rules between them, and a text per column. Columns
// are given from right to left as widths; `tint` fills the row (header and total rows).
struct Column {
    double width;
    QVector<Piece> pieces;
    Align align = Align::Center;
};
QVector<ReportObject> tableRow(double right, double top, double height, const QVector<Column>& columns,
                               const Font& font, bool tint);

}  // namespace dabir::reports::templates
