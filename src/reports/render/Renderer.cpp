#include "reports/render/Renderer.h"

#include "reports/render/Fonts.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// The font at the size that gives its point size in dots on a device of `dpi` dots per inch: QFont turns
// points into pixels with the device's resolution, while the painter counts in dots.
QFont deviceFont(QFont out, int dpi) {
    out.setPointSizeF(out.pointSizeF() * kDotsPerInch / dpi);
    // Unhinted outlines keep widths proportional to the size, so lines break the same at every zoom.
    out.setHintingPreference(QFont::PreferNoHinting);
    return out;
}

// The faces a text prints in: its own, and the one its Persian digits take when that is another.
struct Faces {
    QFont text;
    std::optional<QFont> digits;
};

bool isPrintedDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x06F0 && u <= 0x06F9) || u == 0x066B || u == 0x066C;  // digits, decimal and group marks
}

// The runs of Persian digits in `paragraph`, set in the digits' face.
QList<QTextLayout::FormatRange> digitRuns(const QString& paragraph, const QFont& digits) {
    QList<QTextLayout::FormatRange> runs;
    for (qsizetype i = 0; i < paragraph.size();) {
        if (!isPrintedDigit(paragraph.at(i))) {
            ++i;
            continue;
        }
        QTextLayout::FormatRange run;
        run.start = static_cast<int>(i);
        while (i < paragraph.size() && isPrintedDigit(paragraph.at(i))) ++i;
        run.length = static_cast<int>(i) - run.start;
        run.format.setFont(digits);
        runs.append(run);
    }
    return runs;
}

int dpiOf(const QPaintDevice* device) {
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
}

// How far a one-line text may shrink to fit its box.
constexpr double kSmallestTextScale = 0.7;
// Glyphs are cut at their box only when their outlines come nearer its edge than this (in dots): a clip
// that cuts nothing changes nothing on paper, but in a PDF it writes out the whole graphics state twice.
constexpr double kInkMargin = 2;

// Everything that decides how a text is shaped and broken into lines.
struct TextKey {
    QString text;
    QString family;
    double pointSize = 0;
    bool bold = false;
    int dpi = 0;
    double width = 0;  // of the box inside its gaps, in dots
    Align align = Align::Right;
    bool rightToLeft = true;
    bool wordWrap = false;
    double lineSpacing = 1;

    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.family, key.pointSize, key.bold, key.dpi, key.width,
                      static_cast<int>(key.align), key.rightToLeft, key.wordWrap, key.lineSpacing);
}

struct FontKey {
    QString family;
    double pointSize = 0;
    bool bold = false;
    int dpi = 0;

    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.family, key.pointSize, key.bold, key.dpi);
}

// A text shaped and broken into lines, its glyphs placed from the top left corner of its box's inside.
struct ShapedText {
    QList<QGlyphRun> runs;
    double bottom = 0;  // the foot of the last line
    QRectF ink;         // what the glyphs' outlines cover
};

// `item`'s text in `faces` broken into lines `width` dots wide. `widest` is set to the advance of its widest
// line.
ShapedText layOutText(const PageItem& item, const Faces& faces, double width, QPaintDevice* device,
                      double* widest) {
    const QFont& font = faces.text;
    QTextOption option;
    // Absolute: "right" is the paper's right edge whatever the reading direction.
    option.setAlignment(horizontal(item.align) | Qt::AlignAbsolute);
    option.setTextDirection(item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    const double advance =
        QFontMetricsF(font, device).lineSpacing() * (item.lineSpacing > 0 ? item.lineSpacing : 1.0);

    QString text = item.text;
    text.remove(QLatin1Char('\r'));
    ShapedText out;
    *widest = 0;
    double y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, device);
        // Keeps the glyphs for glyphRuns(), which would otherwise shape the text anew.
        layout.setCacheEnabled(true);
        layout.setTextOption(option);
        if (faces.digits)
            layout.setFormats(digitRuns(paragraph, *faces.digits));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            out.bottom = y + line.height();
            *widest = std::max(*widest, line.horizontalAdvance());
            y += advance;
        }
        layout.endLayout();
        out.runs += layout.glyphRuns();
    }
    for (const QGlyphRun& run : std::as_const(out.runs)) {
        const QRawFont runFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            out.ink |= runFont.boundingRect(glyphs.at(i)).translated(positions.at(i));
    }
    return out;
}

// A line that the layout finds this much narrower than its box fits it; one nearer is measured as a whole.
constexpr double kRoomyLine = 0.98;

ShapedText shape(const PageItem& item, Faces faces, double width, QPaintDevice* device) {
    double widest = 0;
    ShapedText out = layOutText(item, faces, width, device, &widest);
    // A one-line text wider than its box (a long name in a narrow table column) is set smaller rather than
    // cut, down to a size still easily read; only what is longer still is clipped at the box. A text ending
    // in a blank is measured whole too, as a line's advance may leave trailing blanks out.
    const bool oneLine = !item.wordWrap && !item.text.contains(QLatin1Char('\n'));
    if (oneLine && (widest > width * kRoomyLine || item.text.back().isSpace())) {
        const double natural = QFontMetricsF(faces.text, device).horizontalAdvance(item.text);
        if (natural > width && natural > 0) {
            const double scale = std::max(kSmallestTextScale, width / natural);
            faces.text.setPointSizeF(faces.text.pointSizeF() * scale);
            if (faces.digits)
                faces.digits->setPointSizeF(faces.digits->pointSizeF() * scale);
            out = layOutText(item, faces, width, device, &widest);
        }
    }
    return out;
}

// How many shaped texts and how much decoded picture a painter keeps: the texts every page repeats
// (captions, headings, the few values a column takes) stay, the rest come and go.
constexpr int kKeptTexts = 4000;
constexpr int kKeptPictureKb = 64 * 1024;

}  // namespace

class PagePainter::Kept {
public:
    // `item`'s text shaped for a box whose inside is `width` dots wide on `device`.
    const ShapedText& shaped(const PageItem& item, double width, QPaintDevice* device) {
        const int dpi = dpiOf(device);
        TextKey key{item.text, item.font.family, item.font.pointSize, item.font.bold, dpi,
                    width,     item.align,       item.rightToLeft,    item.wordWrap,  item.lineSpacing};
        if (const ShapedText* kept = texts_.object(key))
            return *kept;
        auto* made = new ShapedText(shape(item, faces(item.font, device), width, device));
        texts_.insert(std::move(key), made);  // the newest entry is never the one let go
        return *made;
    }

    // The picture in `bytes`, decoded once: the same image each time also lets a PDF hold it once.
    QImage picture(const QByteArray& bytes) {
        if (const QImage* kept = pictures_.object(bytes))
            return *kept;
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            pictures_.insert(bytes, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        return image;
    }

private:
    // The fonts bound to the device's resolution, kept: a QFont made afresh looks its faces up again, and
    // one at another resolution than the device's is copied (and looked up) by every measure and layout.
    Faces faces(const Font& font, QPaintDevice* device) {
        const int dpi = dpiOf(device);
        const FontKey key{font.family, font.pointSize, font.bold, dpi};
        auto found = fonts_.constFind(key);
        if (found == fonts_.constEnd()) {
            const auto bound = [device, dpi](const QFont& f) {
                const QFont sized = deviceFont(f, dpi);
                return device ? QFont(sized, device) : sized;
            };
            Faces made{bound(fontFor(font)), std::nullopt};
            if (const std::optional<QFont> digits = persianDigitFontFor(font))
                made.digits = bound(*digits);
            found = fonts_.insert(key, made);
        }
        return *found;
    }

    QHash<FontKey, Faces> fonts_;
    QCache<TextKey, ShapedText> texts_{kKeptTexts};
    QCache<QByteArray, QImage> pictures_{kKeptPictureKb};
};

namespace {

void drawText(QPainter& painter, const PageItem& item, const QRectF& box, PagePainter::Kept& kept) {
    if (item.text.isEmpty())
        return;
    const QRectF inner = box.adjusted(kTextGapXMm * kDotsPerMm, kTextGapYMm * kDotsPerMm,
                                      -kTextGapXMm * kDotsPerMm, -kTextGapYMm * kDotsPerMm);
    const ShapedText& text = kept.shaped(item, inner.width(), painter.device());

    // One line (or a few broken by hand) sits in the middle of its box; wrapped text starts at the top,
    // and so does a block taller than its box, so that its first line shows.
    double top = inner.top();
    if (!item.wordWrap && text.bottom < inner.height())
        top += (inner.height() - text.bottom) / 2;
    const QPointF origin(inner.left(), top);

    // Text is painted with the pen's colour; the frames' black pen does, and is left in place.
    const QPen pen = painter.pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern ||
        pen.color() != QColor(Qt::black))
        painter.setPen(Qt::black);
    const bool cut =
        !box.adjusted(kInkMargin, kInkMargin, -kInkMargin, -kInkMargin).contains(text.ink.translated(origin));
    if (cut) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : text.runs) painter.drawGlyphRun(origin, run);
    if (cut)
        painter.restore();
}

void drawPicture(QPainter& painter, const PageItem& item, const QRectF& box, PagePainter::Kept& kept) {
    if (item.picture.isEmpty() || box.isEmpty())
        return;
    QImage image = kept.picture(item.picture);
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

void drawItem(QPainter& painter, const PageItem& item, PagePainter::Kept& kept) {
    switch (item.kind) {
        case PageItem::Kind::Text: {
            const QRectF box = dots(item.rect);
            if (item.fill.isValid())
                painter.fillRect(box, item.fill);
            drawText(painter, item, box, kept);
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
            drawPicture(painter, item, dots(item.rect), kept);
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

PagePainter::PagePainter() : kept_(std::make_unique<Kept>()) {}

PagePainter::~PagePainter() = default;

void PagePainter::paint(QPainter& painter, const Document& document, int page, const QRectF& target) {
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
        for (const PageItem& item : document.pages.at(page).items) drawItem(painter, item, *kept_);
    }
    painter.restore();
}

void paintPage(QPainter& painter, const Document& document, int page, const QRectF& target) {
    PagePainter().paint(painter, document, page, target);
}

namespace {

// For every page the PDF engine takes two buffers of 10 MB and the compressor's tables and gives them back
// once the page is written. glibc maps blocks that big from the system and hands them back, and trims its
// heap whenever enough lies free at its top, so every page faults its memory in afresh: in a long report a
// quarter of the time or more. From the first PDF or print on, blocks up to 32 MB come from the heap and up
// to 64 MB may lie free in it while pages are written; what is free at the end of a run is handed back.
class PageBuffersKept {
public:
    PageBuffersKept() {
#ifdef __GLIBC__
        static std::once_flag once;
        std::call_once(once, [] {
            mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest glibc accepts
            mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        });
#endif
    }
    ~PageBuffersKept() {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    PageBuffersKept(const PageBuffersKept&) = delete;
    PageBuffersKept& operator=(const PageBuffersKept&) = delete;
};

}  // namespace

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
        const PageBuffersKept buffers;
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
        PagePainter sheets;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            sheets.paint(painter, document, page, target);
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
    const PageBuffersKept buffers;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF target(QPointF(0, 0), printer.pageLayout().fullRectPixels(printer.resolution()).size());
    PagePainter sheets;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        sheets.paint(painter, document, page - 1, target);
    }
    return painter.end();
}

}  // namespace dabir::reports
