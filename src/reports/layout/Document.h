#pragma once

#include "reports/model/Template.h"

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace dabir::reports {

// What the layout pass yields and the render pass paints: pages of positioned items, in millimetres from
// the paper's top left corner.
struct PageItem {
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QRectF rect;  // Text, Rect, Picture
    QLineF line;  // Line
    double penWidth = 0.3;

    // Text
    QString text;
    Align align = Align::Right;
    bool rightToLeft = true;
    Font font;
    bool wordWrap = false;
    double lineSpacing = 1.0;
    bool frame = false;

    // Rect (and a text's tint)
    QColor fill;
    double radius = 0;
    QColor frameColor = Qt::black;

    // Picture: the bytes of an image file
    QByteArray picture;
    bool keepAspect = true;
    bool centre = true;
};

struct Page {
    QVector<PageItem> items;

    // The texts of the page, in the order they were placed.
    QStringList texts() const;
    bool hasText(const QString& text) const;
    // The first text item whose text is exactly `text`, nullptr when none.
    const PageItem* findText(const QString& text) const;
};

struct Document {
    QString title;
    QSizeF paper;  // millimetres
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QVector<Page> pages;
    PreviewSettings preview;

    int pageCount() const { return static_cast<int>(pages.size()); }
};

}  // namespace dabir::reports
