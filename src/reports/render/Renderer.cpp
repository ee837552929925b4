#include "reports/render/Renderer.h"

#include "reports/render/Fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <vector>

namespace dabir::reports {

namespace {

// Items are painted in dots of this resolution whatever the device, and the painter's transform scales
// the dots onto the device. Text is therefore measured and broken into lines the same way on screen, in
// PDF and on paper.
constexpr double kDotsPerInch = 300;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
// The room between a text and the edges of its rectangle.
constexpr double kTextGapXMm = 0.5;
constexpr double kTextGapYMm = 0.25;

QRectF dots(const QRectF& mm) {
    return {mm.x() * kDotsPerMm, mm.y() * kDotsPerMm, mm.width() * kDotsPerMm, mm.height() * kDotsPerMm};
}

QPointF dots(const QPointF& mm) {
    return mm * kDotsPerMm;
}

QPen framePen(const QColor& colour, double widthMm) {
    QPen pen(colour.isValid() ? colour : QColor(Qt::black), std::max(widthMm, 0.0) * kDotsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

Qt::Alignment horizontal(Align align) {
    switch (align) {
        case Align::Right:
            return Qt::AlignRight;
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Left:
            return Qt::AlignLeft;
    }
    return Qt::AlignRight;
}

// The font at the size that gives its point size in dots on `device`: QFont turns points into pixels with
// the device's resolution, while the painter counts in dots.
QFont deviceFont(const Font& font, const QPaintDevice* device) {
    QFont out = fontFor(font);
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    out.setPointSizeF(out.pointSizeF() * kDotsPerInch / dpi);
    // Unhinted outlines keep widths proportional to the size, so lines break the same at every zoom.
    out.setHintingPreference(QFont::PreferNoHinting);
    return out;
}

// How far a one-line text may shrink to fit its box.
constexpr double kSmallestTextScale = 0.7;

void drawText(QPainter& painter, const PageItem& item, const QRectF& box) {
    if (item.text.isEmpty())
        return;
    QPaintDevice* device = painter.device();
    QFont font = deviceFont(item.font, device);

    const QRectF inner = box.adjusted(kTextGapXMm * kDotsPerMm, kTextGapYMm * kDotsPerMm,
                                      -kTextGapXMm * kDotsPerMm, -kTextGapYMm * kDotsPerMm);
    // A one-line text wider than its box (a long name in a narrow table column) is set smaller rather than
    // cut, down to a size still easily read; only what is longer still is clipped at the box.
    if (!item.wordWrap && !item.text.contains(QLatin1Char('\n'))) {
        const double natural = QFontMetricsF(font, device).horizontalAdvance(item.text);
        if (natural > inner.width() && natural > 0)
            font.setPointSizeF(font.pointSizeF() * std::max(kSmallestTextScale, inner.width() / natural));
    }
    const QFontMetricsF metrics(font, device);

    QTextOption option;
    // Absolute: "right" is the paper's right edge whatever the reading direction.
    option.setAlignment(horizontal(item.align) | Qt::AlignAbsolute);
    option.setTextDirection(item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    const double advance = metrics.lineSpacing() * (item.lineSpacing > 0 ? item.lineSpacing : 1.0);

    QString text = item.text;
    text.remove(QLatin1Char('\r'));
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    double y = 0;
    double bottom = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(inner.width());
            line.setPosition(QPointF(0, y));
            bottom = y + line.height();
            y += advance;
        }
        layout->endLayout();
        paragraphs.push_back(std::move(layout));
    }

    // One line (or a few broken by hand) sits in the middle of its box; wrapped text starts at the top,
    // and so does a block taller than its box, so that its first line shows.
    double top = inner.top();
    if (!item.wordWrap && bottom < inner.height())
        top += (inner.height() - bottom) / 2;

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(Qt::black);
    for (const auto& layout : paragraphs) layout->draw(&painter, QPointF(inner.left(), top));
    painter.restore();
}

void drawPicture(QPainter& painter, const PageItem& item, const QRectF& box) {
    if (item.picture.isEmpty() || box.isEmpty())
        return;
    QImage image = QImage::fromData(item.picture);
    if (image.isNull())
        return;
    QRectF place = box;
    if (item.keepAspect) {
        place.setSize(QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio));
        if (item.centre)
            place.moveCenter(box.center());
    }
    // On a pixel device the picture is brought down to the pixels it covers with a filter that averages;
    // PDF and printers get the picture as it is.
    const int type = painter.device() ? painter.device()->devType() : 0;
    if (type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget) {
        const QSize covered = painter.transform().mapRect(place).size().toSize().expandedTo(QSize(1, 1));
        if (covered.width() < image.width() || covered.height() < image.height())
            image = image.scaled(covered, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawImage(place, image);
}

void drawRect(QPainter& painter, const PageItem& item, const QRectF& box) {
    if (!item.fill.isValid() && !item.frame)
        return;
    painter.setPen(item.frame ? framePen(item.frameColor, item.penWidth) : QPen(Qt::NoPen));
    painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    if (item.radius > 0)
        painter.drawRoundedRect(box, item.radius * kDotsPerMm, item.radius * kDotsPerMm);
    else
        painter.drawRect(box);
}

void drawItem(QPainter& painter, const PageItem& item) {
    switch (item.kind) {
        case PageItem::Kind::Text: {
            const QRectF box = dots(item.rect);
            if (item.fill.isValid())
                painter.fillRect(box, item.fill);
            drawText(painter, item, box);
            if (item.frame) {
                painter.setPen(framePen(item.frameColor, item.penWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
            }
            break;
        }
        case PageItem::Kind::Line:
            painter.setPen(framePen(item.frameColor, item.penWidth));
            painter.drawLine(dots(item.line.p1()), dots(item.line.p2()));
            break;
        case PageItem::Kind::Rect:
            drawRect(painter, item, dots(item.rect));
            break;
        case PageItem::Kind::Picture:
            drawPicture(painter, item, dots(item.rect));
            break;
    }
}

}  // namespace

QSizeF paperOf(const Document& document) {
    if (document.paper.width() > 0 && document.paper.height() > 0)
        return document.paper;
    QSizeF portrait = QPageSize(document.size).size(QPageSize::Millimeter);
    if (portrait.isEmpty())
        portrait = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return document.orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPageLayout pageLayoutOf(const Document& document) {
    const QSizeF paper = paperOf(document);
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPage(QPainter& painter, const Document& document, int page, const QRectF& target) {
    const QSizeF paper = paperOf(document);
    const double scale = std::min(target.width() / paper.width(), target.height() / paper.height());
    if (!(scale > 0))
        return;
    const QSizeF drawn = paper * scale;
    const QRectF sheet(target.left() + (target.width() - drawn.width()) / 2,
                       target.top() + (target.height() - drawn.height()) / 2, drawn.width(), drawn.height());

    painter.save();
    painter.fillRect(sheet, Qt::white);
    painter.setClipRect(sheet, Qt::IntersectClip);
    painter.translate(sheet.topLeft());
    painter.scale(scale / kDotsPerMm, scale / kDotsPerMm);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    if (page >= 0 && page < document.pageCount()) {
        for (const PageItem& item : document.pages.at(page).items) drawItem(painter, item);
    }
    painter.restore();
}

bool writePdf(const Document& document, const QString& path, QString* error) {
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(kDotsPerInch));
        writer.setTitle(document.title);
        writer.setCreator(QCoreApplication::applicationName());
        if (!writer.setPageLayout(pageLayoutOf(document)))
            return fail(QStringLiteral("The paper size is not valid"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("The PDF writer did not start"));
        const QRectF target(QPointF(0, 0), paperOf(document) * kDotsPerMm);
        // A PDF has at least one page: a document without pages gives one blank sheet.
        const int pages = std::max(document.pageCount(), 1);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            paintPage(painter, document, page, target);
        }
        painter.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

bool print(const Document& document, QPrinter& printer) {
    printer.setFullPage(true);
    int first = 1;
    int last = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF target(QPointF(0, 0), printer.pageLayout().fullRectPixels(printer.resolution()).size());
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        paintPage(painter, document, page - 1, target);
    }
    return painter.end();
}

}  // namespace dabir::reports
