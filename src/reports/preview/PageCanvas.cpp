/*
 * Stacks a document's pages vertically, kGap pixels apart, at pixelsPerMm_ scale. paintEvent asks
 * pageImage for each page that meets the exposed area, and pageImage renders a page once through
 * the PagePainter. It keeps up to kKeptPages of those images, dropping the least recently used. A
 * change of scale empties that cache, and the highlight is kept in millimetres and mapped to
 * pixels only when drawn.
 */
#include "reports/preview/PageCanvas.h"

#include "reports/render/Renderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dabir::reports {

namespace {

constexpr int kKeptPages = 6;

}  // namespace

PageCanvas::PageCanvas(const Document& document, QWidget* parent) : QWidget(parent), document_(document) {
    // paintEvent fills every exposed pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

void PageCanvas::setPixelsPerMm(double pixelsPerMm) {
    // The negated test also turns away NaN, and an unchanged scale keeps the images already
    // painted.
    if (!(pixelsPerMm > 0) || pixelsPerMm == pixelsPerMm_)
        return;
    pixelsPerMm_ = pixelsPerMm;
    painted_.clear();
    recent_.clear();
    resize(sizeHint());
    update();
}

QSize PageCanvas::pageSize() const {
    const QSizeF paper = paperOf(document_) * pixelsPerMm_;
    return {std::max(1, static_cast<int>(std::lround(paper.width()))),
            std::max(1, static_cast<int>(std::lround(paper.height())))};
}

QRect PageCanvas::pageRect(int page) const {
    const QSize size = pageSize();
    // Example: with pages 1123 pixels high, page 2 starts at y = 16 + 2 × 1139 = 2294.
    return {QPoint(kGap, kGap + page * (size.height() + kGap)), size};
}

int PageCanvas::pageAt(int y) const {
    const int pages = std::max(document_.pageCount(), 1);
    // Subtracting half a gap puts each boundary in the middle of the gap: with 1123-pixel pages, y
    // 1146 gives page 0 and y 1147 gives page 1.
    const int page = (y - kGap / 2) / (pageSize().height() + kGap);
    return std::clamp(page, 0, pages - 1);
}

void PageCanvas::setHighlight(int page, const QRectF& millimetres) {
    const QRect before = highlightRect();
    highlightPage_ = page;
    highlight_ = millimetres;
    // Both the old and the new mark are repainted, each widened by two pixels for the 2-pixel pen.
    update(before.adjusted(-2, -2, 2, 2));
    update(highlightRect().adjusted(-2, -2, 2, 2));
}

QRect PageCanvas::highlightRect() const {
    if (highlightPage_ < 0)
        return {};
    const QRectF onPage(highlight_.topLeft() * pixelsPerMm_, highlight_.size() * pixelsPerMm_);
    return onPage.translated(pageRect(highlightPage_).topLeft()).toAlignedRect();
}

QSize PageCanvas::sizeHint() const {
    const int pages = std::max(document_.pageCount(), 1);
    const QSize page = pageSize();
    return {page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap};
}

const QImage& PageCanvas::pageImage(int page) {
    recent_.removeOne(page);
    recent_.append(page);
    auto found = painted_.find(page);
    if (found != painted_.end())
        return *found;
    while (recent_.size() > kKeptPages) painted_.remove(recent_.takeFirst());
    const qreal ratio = devicePixelRatioF();
    const QSize size = pageSize();
    // The image is sized in device pixels so the page stays sharp on a high-density screen, and it
    // is filled white before the renderer draws on it.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        sheets_.paint(painter, document_, page, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return *painted_.insert(page, image);
}

void PageCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    const int pages = std::max(document_.pageCount(), 1);
    // The loop starts at the page under the exposed top and stops at the first page that begins
    // below the exposed bottom.
    for (int page = pageAt(event->rect().top()); page < pages; ++page) {
        const QRect rect = pageRect(page);
        if (rect.top() > event->rect().bottom())
            break;
        if (!rect.intersects(event->rect()))
            continue;
        painter.drawImage(rect.topLeft(), pageImage(page));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    }
    if (highlightPage_ >= 0) {
        painter.setPen(QPen(QColor(0xE0, 0x80, 0x00), 2));
        painter.setBrush(QColor(0xFF, 0xE0, 0x00, 0x60));
        painter.drawRect(highlightRect());
    }
}

}  // namespace dabir::reports
