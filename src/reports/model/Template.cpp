/*
 * Works out a page setup's paper size in millimetres, with the sides swapped for landscape, and
 * the printable rectangle left inside its margins.
 */
#include "reports/model/Template.h"

namespace dabir::reports {

QSizeF PageSetup::paperMillimetres() const {
    const QSizeF portrait = QPageSize(size).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

QRectF PageSetup::printableMillimetres() const {
    const QSizeF paper = paperMillimetres();
    // Example: A4 portrait is 210×297, so 10 mm margins all round give the rectangle (10, 10, 190,
    // 277).
    return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

}  // namespace dabir::reports
