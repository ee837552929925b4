#pragma once

#include "reports/layout/Document.h"
#include "reports/render/Renderer.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QWidget>

namespace dabir::reports {

// The pages of a document one below the other on a grey desk, at a size given in pixels per millimetre.
// A page is painted by the renderer when it first comes into view; the last few painted pages are kept.
class PageCanvas : public QWidget {
    Q_OBJECT

public:
    explicit PageCanvas(const Document& document, QWidget* parent = nullptr);

    static constexpr int kGap = 16;  // pixels around and between the pages

    void setPixelsPerMm(double pixelsPerMm);
    double pixelsPerMm() const { return pixelsPerMm_; }
    QSize pageSize() const;
    // Where page `page` (from 0) lies on the canvas.
    QRect pageRect(int page) const;
    // The page under height `y` of the canvas, or the nearest one.
    int pageAt(int y) const;

    // Marks a rectangle (millimetres on page `page`) as the found text; page -1 clears the mark.
    void setHighlight(int page, const QRectF& millimetres);
    // The marked rectangle on the canvas; empty when nothing is marked.
    QRect highlightRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& pageImage(int page);

    const Document& document_;
    PagePainter sheets_;  // shapes the texts the pages repeat once for all of them
    double pixelsPerMm_ = 96 / 25.4;
    QMap<int, QImage> painted_;
    QList<int> recent_;  // pages in painted_, the most recently used last
    int highlightPage_ = -1;
    QRectF highlight_;
};

}  // namespace dabir::reports
