// The render pass: positioned items painted from millimetres onto images, PDF files and printers, and the
// Persian faces the template families resolve to.
#include "reports/layout/Document.h"
#include "reports/layout/Layout.h"
#include "reports/render/Fonts.h"
#include "reports/render/Renderer.h"
#include "reports/templates/FinanceTemplates.h"
#include "reports/templates/Templates.h"
#include "support/PrintedDigits.h"

#include <QBuffer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

using dabir::reports::Align;
using dabir::reports::Digits;
using dabir::reports::Document;
using dabir::reports::Font;
using dabir::reports::formatValue;
using dabir::reports::NumberFormat;
using dabir::reports::Page;
using dabir::reports::PageItem;
using dabir::reports::printedDigits;

// Declaring PageItem as a metatype lets it be a QTest data column filled in _data slots and read
// with QFETCH.
Q_DECLARE_METATYPE(PageItem)

namespace {

// At 8 pixels per millimetre the 100 × 100 mm test paper becomes an 800 × 800 image, and
// millimetre points map to pixels by multiplying by 8.
constexpr double kPixelsPerMm = 8;
const QSizeF kPaper(100, 100);

// Encodes a solid-colour image in the given format and returns the file bytes a picture item
// carries; JPEG compression can shift the colour a little, which near() tolerates.
QByteArray pictureFile(const QSize& size, const QColor& colour, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A default QColor passed as fill means no fill, which the "frame without fill is hollow" row
// depends on.
PageItem rect(const QRectF& mm, const QColor& fill, bool frame, double radius = 0) {
    PageItem item;
    item.kind = PageItem::Kind::Rect;
    item.rect = mm;
    item.fill = fill;
    item.frame = frame;
    item.radius = radius;
    return item;
}

// Text is right-aligned unless told otherwise, in the same bold 12-point face the preview tests
// use.
PageItem text(const QRectF& mm, const QString& words, Align align = Align::Right) {
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = mm;
    item.text = words;
    item.align = align;
    item.font = Font{QStringLiteral("B Nazanin"), 12, true};
    return item;
}

// The pen width is in the units of the item; a 0.5-wide line must leave paper 1 mm from its
// centre.
PageItem line(const QLineF& mm, double width) {
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = mm;
    item.penWidth = width;
    return item;
}

// keepAspect keeps the picture's proportions inside its rectangle, and centre chooses between
// centring it and placing it at the top.
PageItem picture(const QRectF& mm, const QByteArray& bytes, bool keepAspect = true, bool centre = true) {
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = mm;
    item.picture = bytes;
    item.keepAspect = keepAspect;
    item.centre = centre;
    return item;
}

// The size is Custom, so only the millimetre paper size describes the page.
Document document(const QVector<Page>& pages, const QSizeF& paper = kPaper) {
    Document d;
    d.title = QStringLiteral("test");
    d.paper = paper;
    d.size = QPageSize::Custom;
    d.pages = pages;
    return d;
}

Document onePage(const QVector<PageItem>& items) {
    Page page;
    page.items = items;
    return document({page});
}

QImage painted(const Document& d) {
    // The image is exactly the paper at 8 px/mm, and paintPage gets the whole image as its target,
    // page index 0.
    QImage image((kPaper * kPixelsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::magenta);  // paintPage must lay white paper over it
    QPainter painter(&image);
    dabir::reports::paintPage(painter, d, 0, QRectF(QPointF(0, 0), kPaper * kPixelsPerMm));
    return image;
}

QColor at(const QImage& image, const QPointF& mm) {
    // toPoint() rounds, so (35, 20) mm reads pixel (280, 160), and (99, 99) reads (792, 792),
    // still inside the 800-pixel image.
    return image.pixelColor((mm * kPixelsPerMm).toPoint());
}

bool near(const QColor& a, const QColor& b) {
    // Each channel may differ by up to 39, which absorbs anti-aliasing and JPEG loss; the tint
    // (200, 200, 255) still matches (210, 195, 250).
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// The pixels within `mm` that are not paper.
int inkIn(const QImage& image, const QRectF& mm) {
    // toAlignedRect widens the area to whole pixels, and the intersection with the image clips
    // areas reaching past the paper, such as the strips at 0 and 90.2 mm used by placesText.
    const QRect area =
        QRectF(mm.topLeft() * kPixelsPerMm, mm.size() * kPixelsPerMm).toAlignedRect() & image.rect();
    int ink = 0;
    // A pixel counts as ink when its grey level is below 160: the pale tint (200, 200, 255) gives
    // 208 and does not count, but unpainted magenta gives 127 and would.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    return ink;
}

// The rows of `mm` (in pixels from its top) that hold ink.
QList<int> inkedRows(const QImage& image, const QRectF& mm) {
    // Each pixel row of the area is tested as a one-pixel-high strip through inkIn, and offsets
    // are returned from the area's top, so their first and last give the inked height.
    const QRect area = QRectF(mm.topLeft() * kPixelsPerMm, mm.size() * kPixelsPerMm).toAlignedRect();
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (inkIn(image, QRectF(mm.left(), y / kPixelsPerMm, mm.width(), 1 / kPixelsPerMm)) > 0)
            rows.append(y - area.top());
    return rows;
}

// The letters of a text: pdftotext's presentation forms folded back into letters, and the direction marks
// and blanks left out (it drops the blank where a number meets Persian words).
QString plainLetters(QString text) {
    // NFKC folds the Arabic presentation forms back into their base letters; the pattern then
    // removes blanks, LRM and RLM, the embeddings and overrides, and the isolates, so "۱۲ ریال"
    // and "۱۲ریال" compare equal.
    text = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(
        QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return text.remove(marks);
}

// The characters of a one-line text from left to right, as its line places their glyphs: direction marks
// left out, and each Persian word written "w", so that what is left shows where numbers and their parts
// stand.
QString leftToRight(const QString& words, bool rightToLeft) {
    // The text is laid out with the face the renderer resolves, so glyph positions match what the
    // pages show.
    QTextLayout layout(words, dabir::reports::fontFor(Font{QStringLiteral("B Nazanin"), 12, true}));
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A 10000-wide line keeps any test text on one line, so a single line holds every glyph.
    line.setLineWidth(10000);
    layout.endLayout();
    QList<QPair<double, int>> placed;  // x of the glyph, index in the text
    for (int i = 0; i < words.size(); ++i) {
        // Format characters such as direction marks and isolates are left out, since they have no
        // glyph to place.
        if (words.at(i).category() == QChar::Other_Format)
            continue;
        // The glyphs of the single character at i give its x; a character without a positioned
        // glyph is left out.
        for (const QGlyphRun& run : line.glyphRuns(i, 1))
            if (!run.positions().isEmpty())
                placed.append({run.positions().constFirst().x(), i});
    }
    // A stable sort keeps characters that share an x in their text order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString out;
    for (const auto& [x, i] : placed) {
        const QChar c = words.at(i);
        // A run of Arabic-script letters becomes a single "w", while digits, punctuation and
        // blanks stay as they are; so "تاریخ : ۱۴۰۳/۰۵/۱۲" on a right-to-left line reads
        // "۱۴۰۳/۰۵/۱۲ : w".
        const bool letter = c.isLetter() && c.script() == QChar::Script_Arabic;
        if (!letter)
            out.append(c);
        else if (!out.endsWith(QLatin1Char('w')))
            out.append(QLatin1Char('w'));
    }
    return out;
}

// The text of each page of a PDF file, as pdftotext reads it; empty when pdftotext is not installed.
QStringList pdfText(const QString& path) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Callers skip their text checks when this list comes back empty.
    if (pdftotext.isEmpty())
        return {};
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // The process gets up to 30 seconds and the wait's result is not checked; a run that does not
    // finish yields whatever output it had. Splitting on form feeds can leave an empty item after
    // the last page, which is why callers only ask for at least as many items as pages.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
}

}  // namespace

class RenderTest : public QObject {
    Q_OBJECT

private slots:
    void templateFamilies_data();
    void templateFamilies();
    void paintsItems_data();
    void paintsItems();
    void placesText_data();
    void placesText();
    void lineSpacingWidensLines();
    void slightlyLongLineIsSetSmaller();
    void outOfRangePageIsBlankPaper();
    void writesPdf_data();
    void writesPdf();
    void pdfToAFolderThatIsNotThere();
    void printsThePrintersRange();
    void pdfHoldsARepeatedPictureOnce();
    void painterSizesFontsForEachDevice();
    void persianDigitShapes_data();
    void persianDigitShapes();
    void numbersReadInOrder_data();
    void numbersReadInOrder();
    void templatesPrintPersianDigits_data();
    void templatesPrintPersianDigits();
};

// Each template family must resolve to an installed Noto face: the letter faces to the naskh, and
// Yekan to the sans.
void RenderTest::templateFamilies_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installed");
    QTest::newRow("B Nazanin") << "B Nazanin"
                               << "Noto Naskh Arabic";
    QTest::newRow("Nazanin") << "Nazanin"
                             << "Noto Naskh Arabic";
    QTest::newRow("Badr") << "Badr"
                          << "Noto Naskh Arabic";
    QTest::newRow("Mitra") << "Mitra"
                           << "Noto Naskh Arabic";
    QTest::newRow("B Yekan") << "B Yekan"
                             << "Noto Sans Arabic";
}

void RenderTest::templateFamilies() {
    QFETCH(QString, family);
    QFETCH(QString, installed);
    // Font takes family, point size and bold, in that order.
    const QFont font = dabir::reports::fontFor(Font{family, 13, true});
    const QFontInfo info(font);
    // QFontInfo reports the face actually matched, not the family that was asked for.
    QCOMPARE(info.family(), installed);
    QVERIFY(info.bold());
    // The point size passes through unchanged, and a non-bold request gives a non-bold font.
    QCOMPARE(font.pointSizeF(), 13.0);
    QCOMPARE(dabir::reports::fontFor(Font{family, 9, false}).bold(), false);
    // A plain QFont of the family finds the same face once the substitutions are in.
    dabir::reports::installFontSubstitutions();
    // The second call checks that installing the substitutions again still leaves a plain QFont of
    // the family on the same face.
    dabir::reports::installFontSubstitutions();
    QCOMPARE(QFontInfo(QFont(family)).family(), installed);
}

void RenderTest::paintsItems_data() {
    QTest::addColumn<PageItem>("item");
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<QColor>("expected");
    const QColor tint(200, 200, 255);
    const QColor paper(Qt::white);
    const QColor ink(Qt::black);
    const QColor red(Qt::red);
    // The picture is 100 × 50 pixels, two wide to one high, which decides where it lands in the
    // square below.
    const QByteArray wide = pictureFile(QSize(100, 50), red);

    // The rectangle spans 10–60 mm across and 10–30 mm down, so (35, 20) lies inside it and (70,
    // 20) outside.
    const PageItem tinted = rect(QRectF(10, 10, 50, 20), tint, false);
    QTest::newRow("tinted rect inside") << tinted << QPointF(35, 20) << tint;
    QTest::newRow("tinted rect leaves the rest") << tinted << QPointF(70, 20) << paper;
    const PageItem framed = rect(QRectF(10, 10, 50, 20), QColor(), true);
    QTest::newRow("frame without fill is hollow") << framed << QPointF(35, 20) << paper;
    QTest::newRow("frame is drawn") << framed << QPointF(10, 20) << ink;
    // With a radius of 8 the curve leaves the corner point (10.5, 10.5) outside the frame, so
    // paper shows there, while the straight side at (10, 30) is inked.
    const PageItem rounded = rect(QRectF(10, 10, 60, 40), QColor(), true, 8);
    QTest::newRow("rounded frame cuts its corner") << rounded << QPointF(10.5, 10.5) << paper;
    QTest::newRow("rounded frame keeps its sides") << rounded << QPointF(10, 30) << ink;
    // The short right-aligned word leaves the box's top-left corner at (11, 11) showing the tint;
    // once framed, the top edge at (40, 10) is inked.
    PageItem tintedText = text(QRectF(10, 10, 60, 10), QStringLiteral("كد "));
    tintedText.fill = tint;
    QTest::newRow("text tint") << tintedText << QPointF(11, 11) << tint;
    tintedText.frame = true;
    QTest::newRow("text frame") << tintedText << QPointF(40, 10) << ink;
    QTest::newRow("line") << line(QLineF(10, 50, 90, 50), 0.5) << QPointF(50, 50) << ink;
    QTest::newRow("line is thin") << line(QLineF(10, 50, 90, 50), 0.5) << QPointF(50, 51) << paper;
    // A 2:1 picture in an 80 mm square kept in proportion is 80 × 40 mm: centred it spans 30–70 mm
    // down, leaving (50, 15) as paper; stretched it fills the square; placed at the top it spans
    // 10–50 mm, leaving (50, 65) as paper.
    const QRectF square(10, 10, 80, 80);
    QTest::newRow("picture centred") << picture(square, wide) << QPointF(50, 50) << red;
    QTest::newRow("picture keeps its shape") << picture(square, wide) << QPointF(50, 15) << paper;
    QTest::newRow("picture stretched") << picture(square, wide, false) << QPointF(50, 15) << red;
    QTest::newRow("picture at the top") << picture(square, wide, true, false) << QPointF(50, 15) << red;
    QTest::newRow("picture at the top leaves the bottom")
        << picture(square, wide, true, false) << QPointF(50, 65) << paper;
    // A square JPEG fills the square, so its centre is red despite compression.
    QTest::newRow("JPEG picture") << picture(square, pictureFile(QSize(40, 40), red, "JPG"))
                                  << QPointF(50, 50) << red;
    // Bytes that do not decode, or no bytes at all, paint nothing and leave the paper.
    QTest::newRow("undecodable picture paints nothing")
        << picture(square, QByteArray("GIF89a but not really")) << QPointF(50, 50) << paper;
    QTest::newRow("empty picture paints nothing") << picture(square, {}) << QPointF(50, 50) << paper;
}

void RenderTest::paintsItems() {
    QFETCH(PageItem, item);
    QFETCH(QPointF, probe);
    QFETCH(QColor, expected);
    const QImage image = painted(onePage({item}));
    const QColor found = at(image, probe);
    QVERIFY2(near(found, expected),
             qPrintable(QStringLiteral("%1 where %2 was expected").arg(found.name(), expected.name())));
    // The far corner is compared exactly, not with near(): every row must lay white paper and no
    // item may spill into it.
    QCOMPARE(at(image, QPointF(99, 99)), QColor(Qt::white));
}

void RenderTest::placesText_data() {
    QTest::addColumn<PageItem>("item");
    QTest::addColumn<QRectF>("inked");         // ink must be found here
    QTest::addColumn<QList<QRectF>>("clear");  // and none here
    const QString word = QStringLiteral("سلام");
    // The 81 mm box splits into three 27 mm thirds, 10–37, 37–64 and 64–91 mm, and a short word
    // must ink only the third its alignment names.
    const QRectF box(10, 10, 81, 10);
    const QRectF right(64, 10, 27, 10), middle(37, 10, 27, 10), left(10, 10, 27, 10);

    QTest::newRow("right-aligned Persian") << text(box, word, Align::Right) << right << QList{left, middle};
    QTest::newRow("left-aligned Persian") << text(box, word, Align::Left) << left << QList{middle, right};
    QTest::newRow("centred Persian") << text(box, word, Align::Center) << middle << QList{left, right};
    PageItem latin = text(box, QStringLiteral("abc"), Align::Right);
    // Latin text set left to right and aligned right still lands in the right third, so alignment
    // is not mirrored by direction.
    latin.rightToLeft = false;
    QTest::newRow("right-aligned Latin") << latin << right << QList{left, middle};

    // The tall box spans 10–55 mm down; one line must ink 25–40 mm and leave the top 10–22 mm and
    // bottom 43–55 mm clear.
    const QRectF tall(10, 10, 80, 45);
    QTest::newRow("one line sits in the middle") << text(tall, word) << QRectF(10, 25, 80, 15)
                                                 << QList{QRectF(10, 10, 80, 12), QRectF(10, 43, 80, 12)};
    PageItem wrapped =
        text(tall, QStringLiteral("بدین وسیله گواهی می شود که این متن بلند در چند سطر می شکند"));
    wrapped.wordWrap = true;
    // Wrapped text starts at the box's top instead of being centred, so the rows from 40 mm down
    // stay clear.
    QTest::newRow("wrapped text starts at the top")
        << wrapped << QRectF(10, 10, 80, 8) << QList{QRectF(10, 40, 80, 15)};
    // The clear strips stop 0.2 mm outside the box's 10–90 mm width, so any wrapped line that ran
    // over would ink them.
    QTest::newRow("wrapped text stays in its width")
        << wrapped << QRectF(10, 10, 80, 20) << QList{QRectF(0, 0, 9.8, 100), QRectF(90.2, 0, 9.8, 100)};

    // This line is far wider than its 20 mm box and carries no wrapping, so the check only asks
    // that its ink stay inside the box.
    PageItem overlong =
        text(QRectF(30, 30, 20, 8), QStringLiteral("متنی بسیار بلندتر از جعبه خودش که نمی شکند"));
    QTest::newRow("long line is cut at its box")
        << overlong << QRectF(30, 30, 20, 8) << QList{QRectF(0, 0, 29.8, 100), QRectF(50.2, 0, 49.8, 100)};
    // Four newline-separated lines in an 8 mm box must be cut at the box's top and bottom, with
    // nothing above 29.8 mm or below 38.2 mm.
    PageItem lines = text(QRectF(30, 30, 40, 8), QStringLiteral("یک\nدو\nسه\nچهار"));
    QTest::newRow("lines beyond the box are cut")
        << lines << QRectF(30, 30, 40, 8) << QList{QRectF(0, 0, 100, 29.8), QRectF(0, 38.2, 100, 61.8)};
}

void RenderTest::placesText() {
    QFETCH(PageItem, item);
    QFETCH(QRectF, inked);
    QFETCH(QList<QRectF>, clear);
    const QImage image = painted(onePage({item}));
    QVERIFY(inkIn(image, inked) > 0);
    // Each clear area is compared with 0 on its own, so a failure shows which one received ink.
    for (const QRectF& area : clear) QCOMPARE(inkIn(image, area), 0);
}

void RenderTest::lineSpacingWidensLines() {
    const QRectF box(10, 10, 80, 60);
    PageItem single = text(box, QStringLiteral("یک\nدو"));
    single.wordWrap = true;
    PageItem doubled = single;
    doubled.lineSpacing = 2;
    // The inked span runs from the top of the first line to the bottom of the second; doubling the
    // spacing must add more than 4 mm, 32 pixels, to it.
    const QList<int> near = inkedRows(painted(onePage({single})), box);
    const QList<int> far = inkedRows(painted(onePage({doubled})), box);
    QVERIFY(!near.isEmpty() && !far.isEmpty());
    const int nearHeight = near.last() - near.first();
    const int farHeight = far.last() - far.first();
    // The second line moves down by one more line height: about a 12 pt line, 6 mm.
    QVERIFY2(farHeight - nearHeight > 4 * kPixelsPerMm,
             qPrintable(QStringLiteral("%1 against %2 pixels").arg(farHeight).arg(nearHeight)));
}

// A line a little wider than its box (a long source name in a narrow column) is set in a smaller size and
// read whole, instead of losing its last letters at the box.
void RenderTest::slightlyLongLineIsSetSmaller() {
    const QString words = QStringLiteral("مالیات اشخاص حقوقی");
    const QRectF wide(10, 10, 80, 10);
    const QImage roomy = painted(onePage({text(wide, words, Align::Right)}));
    int inkLeft = -1;
    // Scans 0.25 mm strips from the left; the first inked strip is where the right-aligned line
    // begins, kept in quarter millimetres: ink first at x = 32.5 gives 90, so the line's natural
    // width is 80 − 22.5 = 57.5 mm.
    for (double x = 10; x < 90 && inkLeft < 0; x += 0.25)
        if (inkIn(roomy, QRectF(x, 10, 0.25, 10)) > 0)
            inkLeft = qRound((x - 10) * 4);
    QVERIFY(inkLeft > 0);
    const double natural = 80 - inkLeft / 4.0;  // the line's width in mm at its own size
    // The narrow box is 85 % of that natural width, so the line is about 15 % too wide for it.
    const QRectF narrow(10, 30, natural * 0.85, 10);
    const QImage squeezed = painted(onePage({text(narrow, words, Align::Right)}));
    const QList<int> full = inkedRows(roomy, wide);
    // A line set in a smaller size spans fewer inked rows, which is what the comparison below
    // measures.
    const QList<int> small = inkedRows(squeezed, narrow);
    QVERIFY(!full.isEmpty() && !small.isEmpty());
    QVERIFY2(small.last() - small.first() < full.last() - full.first(),
             qPrintable(QStringLiteral("%1 rows against %2")
                            .arg(small.last() - small.first())
                            .arg(full.last() - full.first())));
    // Both ends of the line are inside the box: its first word's start is not cut away on the left.
    QVERIFY(inkIn(squeezed, QRectF(narrow.left() + 1.5, 30, 2, 10)) > 0);
}

void RenderTest::outOfRangePageIsBlankPaper() {
    // A black rectangle covers the whole page, so any drawing of its one page would turn the
    // probed pixel black.
    const Document d = onePage({rect(QRectF(0, 0, 100, 100), Qt::black, false)});
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // Index 3 of a one-page document and index 0 of a document with no pages must both paint only
    // blank paper over the magenta.
    dabir::reports::paintPage(painter, d, 3, QRectF(0, 0, 100, 100));
    dabir::reports::paintPage(painter, document({}), 0, QRectF(0, 0, 100, 100));
    // The painter is ended before a pixel is read.
    painter.end();
    QCOMPARE(image.pixelColor(50, 50), QColor(Qt::white));
}

void RenderTest::writesPdf_data() {
    QTest::addColumn<QPageSize::PageSizeId>("size");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<int>("pages");
    QTest::newRow("A5 letter, two pages") << QPageSize::A5 << QPageLayout::Portrait << 2;
    QTest::newRow("A4 portrait, three pages") << QPageSize::A4 << QPageLayout::Portrait << 3;
    QTest::newRow("A4 landscape, one page") << QPageSize::A4 << QPageLayout::Landscape << 1;
}

void RenderTest::writesPdf() {
    QFETCH(QPageSize::PageSizeId, size);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(int, pages);
    // The paper size in millimetres comes from the page size id, turned sideways for landscape so
    // the width is the long side.
    QSizeF paper = QPageSize(size).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        paper.transpose();
    // Both the page size id with its orientation and the millimetre paper size reach writePdf.
    Document d = document({}, paper);
    d.size = size;
    d.orientation = orientation;
    QStringList written;
    for (int n = 1; n <= pages; ++n) {
        const QString words = QStringLiteral("گواهی کسر از حقوق صفحه %1 از %2").arg(n).arg(pages);
        Page page;
        page.items = {text(QRectF(10, 10, paper.width() - 20, 10), words),
                      rect(QRectF(10, 25, 50, 10), QColor(220, 220, 220), true, 3)};
        d.pages.append(page);
        written.append(words);
    }
    const QTemporaryDir folder;
    // A Persian file name tests that a non-ASCII path is written.
    const QString path = folder.filePath(QStringLiteral("نامه.pdf"));
    QString error;
    QVERIFY2(dabir::reports::writePdf(d, path, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // The pattern counts page objects; the page-tree object, "/Type /Pages", does not match.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    QCOMPARE(QString::fromLatin1(bytes).count(page), pages);
    // Only the first MediaBox is read; its width and height are in points, millimetres × 72 /
    // 25.4, so A4 portrait gives about 595.3 × 841.9, within 1.5 points.
    const auto box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"))
            .match(QString::fromLatin1(bytes));
    QVERIFY(box.hasMatch());
    QVERIFY(qAbs(box.captured(1).toDouble() - paper.width() * 72 / 25.4) < 1.5);
    QVERIFY(qAbs(box.captured(2).toDouble() - paper.height() * 72 / 25.4) < 1.5);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext the test is skipped only after the structural checks above have already
    // run.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed: the text of the PDF is not checked");
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QStringList sheets = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Each page's text has to hold its own sentence once both are reduced to bare letters.
    QVERIFY(sheets.size() >= pages);
    for (int n = 0; n < pages; ++n)
        QVERIFY2(plainLetters(sheets.at(n)).contains(plainLetters(written.at(n))), qPrintable(sheets.at(n)));
}

void RenderTest::pdfToAFolderThatIsNotThere() {
    const QTemporaryDir folder;
    QString error;
    // Writing into a folder that does not exist must fail and leave a message in error.
    QVERIFY(!dabir::reports::writePdf(onePage({}), folder.filePath(QStringLiteral("missing/report.pdf")),
                                      &error));
    QVERIFY(!error.isEmpty());
}

void RenderTest::printsThePrintersRange() {
    Document d = document({Page{}, Page{}, Page{}});
    for (int n = 0; n < 3; ++n)
        d.pages[n].items = {text(QRectF(10, 10, 80, 10), QStringLiteral("صفحه %1").arg(n + 1))};
    const QTemporaryDir folder;
    // The printer writes a PDF file, so the pages it printed can be counted afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    // The range is one-based, so 2 to 3 prints the last two of the three pages.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QVERIFY(dabir::reports::print(d, printer));

    QFile file(printer.outputFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    QCOMPARE(QString::fromLatin1(file.readAll()).count(page), 2);
}

// The emblem every page of a letter carries is written into the PDF once, not once a page.
void RenderTest::pdfHoldsARepeatedPictureOnce() {
    // The same picture bytes go onto four pages, and the file must still hold one image object.
    const QByteArray emblem = pictureFile(QSize(40, 30), Qt::darkGreen);
    Document d = document({Page{}, Page{}, Page{}, Page{}});
    for (Page& page : d.pages)
        page.items = {picture(QRectF(40, 5, 20, 15), emblem),
                      text(QRectF(10, 30, 80, 10), QStringLiteral("سلام"))};
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("letters.pdf"));
    QString error;
    QVERIFY2(dabir::reports::writePdf(d, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image"));
    QCOMPARE(QString::fromLatin1(file.readAll()).count(image), 1);
}

// One painter serves devices of different resolutions (a preview, then a print) and paints on each what a
// painter of its own would: its fonts are sized for each device, not for the first.
void RenderTest::painterSizesFontsForEachDevice() {
    // The second text sits in a narrower box, so both a roomy line and a cramped one are compared.
    Document d = onePage({text(QRectF(10, 10, 80, 10), QStringLiteral("مالیات اشخاص حقوقی")),
                          text(QRectF(10, 30, 30, 10), QStringLiteral("مالیات اشخاص حقوقی"))});
    // The image's resolution is set in dots per metre: 96 dpi gives qRound(3779.5) = 3780 and 200
    // dpi gives 7874, which is what font sizes in points are scaled by.
    const auto blank = [](int dpi) {
        QImage image((kPaper * kPixelsPerMm).toSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        return image;
    };
    const QRectF target(QPointF(0, 0), kPaper * kPixelsPerMm);
    dabir::reports::PagePainter shared;
    // Returning to 96 dpi after 200 checks that the shared painter does not keep the sizes it
    // worked out for the finer device.
    for (const int dpi : {96, 200, 96}) {
        QImage kept = blank(dpi);
        QImage fresh = blank(dpi);
        {
            QPainter painter(&kept);
            shared.paint(painter, d, 0, target);
        }
        {
            QPainter painter(&fresh);
            dabir::reports::paintPage(painter, d, 0, target);
        }
        // The fresh image must carry ink, so that the equality below is not between two blank
        // pages.
        QVERIFY(inkIn(fresh, QRectF(10, 10, 80, 30)) > 0);
        // The two images must match pixel for pixel at every resolution.
        QVERIFY2(kept == fresh, qPrintable(QStringLiteral("%1 dpi").arg(dpi)));
    }
}

// The naskh standing in for the letter faces draws ۴, ۶ and ۷ in Urdu and Arabic shapes: the letter faces
// take their digits, and only those, from a Persian naskh (Nazli). The sans of Yekan keeps its own.
void RenderTest::persianDigitShapes_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("asNazli");  // painted exactly as the same text set in Nazli
    // The digit string carries the Arabic thousands and decimal separators, so their shapes are
    // compared too.
    const QString digits = QStringLiteral("۱٬۲۳۴٬۵۶۷٫۸۹۰");
    QTest::newRow("letter digits") << "B Nazanin" << digits << true;
    QTest::newRow("Badr digits") << "Badr" << digits << true;
    QTest::newRow("letter words keep their face") << "B Nazanin" << QStringLiteral("تاریخ") << false;
    QTest::newRow("Yekan digits keep their face") << "B Yekan" << digits << false;
}

void RenderTest::persianDigitShapes() {
    QFETCH(QString, family);
    QFETCH(QString, words);
    QFETCH(bool, asNazli);
    PageItem item = text(QRectF(10, 10, 80, 12), words);
    item.font.family = family;
    PageItem nazli = item;
    nazli.font.family = QStringLiteral("Nazli");
    // The helper is reached through the global scope because the local image is also named
    // painted.
    const QImage painted = ::painted(onePage({item}));
    QVERIFY(inkIn(painted, QRectF(10, 10, 80, 12)) > 0);
    // The item's image equals the same text set in Nazli exactly when the row expects it to.
    QCOMPARE(painted == ::painted(onePage({nazli})), asNazli);
}

// Each number keeps its parts in order on the line: a date reads year/month/day (or as stored) from left to
// right, a grouped amount its thousands from left to right, the minus sign of a negative one on its left,
// beside Persian words and on lines of either direction.
void RenderTest::numbersReadInOrder_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("seen");  // left to right, each Persian word as "w"
    // Turns the ASCII digits of a UTF-8 literal into Persian digits, so each row can be written
    // with plain digits.
    const auto persian = [](const char* text) {
        return printedDigits(QString::fromUtf8(text), Digits::Persian);
    };
    QTest::newRow("date after its label")
        << persian("تاریخ : 1403/05/12") << true << QStringLiteral("۱۴۰۳/۰۵/۱۲ : w");
    QTest::newRow("date alone") << persian("1403/05/12") << true << QStringLiteral("۱۴۰۳/۰۵/۱۲");
    QTest::newRow("date on a left-to-right line")
        << persian("05/09/20") << false << QStringLiteral("۰۵/۰۹/۲۰");
    QTest::newRow("date inside a sentence")
        << persian("این گواهی در تاریخ 05/09/20 ارسال") << true << QStringLiteral("w ۰۵/۰۹/۲۰ w w w w");
    QTest::newRow("indicator number") << persian("110/21/42") << false << QStringLiteral("۱۱۰/۲۱/۴۲");
    QTest::newRow("indicator number after a word")
        << persian("شماره 12/345") << true << QStringLiteral("۱۲/۳۴۵ w");
    // formatValue prints Persian digits and separators unless Latin digits are asked for, as the
    // last row does.
    QTest::newRow("amount in a sentence")
        << persian("به مبلغ ") + formatValue(1250000, NumberFormat::Grouped) + persian(" ریال") << true
        << QStringLiteral("w ۱٬۲۵۰٬۰۰۰ w w");
    QTest::newRow("negative balance after its caption")
        << persian("مانده ") + formatValue(-750000, NumberFormat::Grouped) << true
        << QStringLiteral("-۷۵۰٬۰۰۰ w");
    QTest::newRow("negative amount before a word")
        << formatValue(-750000, NumberFormat::Grouped) + persian(" ریال") << true
        << QStringLiteral("w -۷۵۰٬۰۰۰");
    QTest::newRow("negative amount on a left-to-right line")
        << persian("مانده ") + formatValue(-750000, NumberFormat::Grouped) + persian(" ریال") << false
        << QStringLiteral("w -۷۵۰٬۰۰۰ w");
    QTest::newRow("negative balance alone")
        << formatValue(-200000, NumberFormat::Plain) << true << QStringLiteral("-۲۰۰۰۰۰");
    QTest::newRow("list code") << persian("كد فهرست ") + formatValue(12.5, NumberFormat::UpToTwoDecimals)
                               << true << QStringLiteral("۱۲٫۵ w w");
    QTest::newRow("time") << persian("ساعت ") + formatValue(QTime(14, 30, 5), NumberFormat::Time) << true
                          << QStringLiteral("۱۴:۳۰:۰۵ w");
    // On a right-to-left line the two numbers swap sides around the word, so left to right it
    // reads "۵ w ۲".
    QTest::newRow("page of pages") << persian("2 از 5") << true << QStringLiteral("۵ w ۲");
    QTest::newRow("latin date after its label")
        << QStringLiteral("تاریخ : 1403/05/12") << true << QStringLiteral("1403/05/12 : w");
    QTest::newRow("latin negative balance")
        << QStringLiteral("مانده ") + formatValue(-1500, NumberFormat::Grouped, Digits::Latin) << true
        << QStringLiteral("-1,500 w");
}

void RenderTest::numbersReadInOrder() {
    QFETCH(QString, words);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, seen);
    // The whole left-to-right reading of the line must match the row exactly.
    QCOMPARE(leftToRight(words, rightToLeft), seen);
}

// A certificate letter and a finance report written to PDF show Persian digits and no ASCII digit, the
// date and the amounts whole; with Latin digits the same pages show the stored digits.
void RenderTest::templatesPrintPersianDigits_data() {
    QTest::addColumn<bool>("latin");
    QTest::addColumn<QStringList>("numbers");  // as pdftotext reads them, blanks left out
    QTest::newRow("persian") << false
                             << QStringList{QStringLiteral("۰۵/۰۹/۲۰"), QStringLiteral("۱۱۰/۲۱/۴۲"),
                                            QStringLiteral("۱٬۲۳۴٬۵۶۷"), QStringLiteral("۷۵۰٬۰۰۰")};
    QTest::newRow("latin") << true
                           << QStringList{QStringLiteral("05/09/20"), QStringLiteral("110/21/42"),
                                          QStringLiteral("1,234,567"), QStringLiteral("750,000")};
}

void RenderTest::templatesPrintPersianDigits() {
    QFETCH(bool, latin);
    QFETCH(QStringList, numbers);
    namespace tpl = dabir::reports::templates;
    using Row = dabir::reports::RowsSource::Row;
    dabir::reports::LayoutContext context;
    // The digits chosen in the context decide how every number laid out below is printed.
    context.digits = latin ? Digits::Latin : Digits::Persian;
    // Each source holds a single row of named columns, in the form the templates read them; the
    // letter and ledger rows mix text with numeric values.
    const dabir::reports::RowsSource settings(
        {Row{{QStringLiteral("nam_dasgah1"), QStringLiteral("وزارت")},
             {QStringLiteral("nam_dasgah2"), QStringLiteral("اداره كل")},
             {QStringLiteral("date"), QStringLiteral("05/09/21")},
             {QStringLiteral("zihsab1"), QStringLiteral("ذيحساب")},
             {QStringLiteral("zihsab2"), QStringLiteral("علي احمدي")},
             {QStringLiteral("t"), QStringLiteral("05/07/01")},
             {QStringLiteral("t2"), QStringLiteral("05/07/30")},
             {QStringLiteral("atbar"), QStringLiteral("0")},
             {QStringLiteral("takhsis"), QStringLiteral("1000000")}}});
    const dabir::reports::RowsSource letter({Row{{QStringLiteral("tarikh_name"), QStringLiteral("05/09/20")},
                                                 {QStringLiteral("shomare_andikator"), 42},
                                                 {QStringLiteral("bank_name"), QStringLiteral("ملی")},
                                                 {QStringLiteral("agha_khanom"), QStringLiteral("آقای")},
                                                 {QStringLiteral("shohrat_nam"), QStringLiteral("رضا رضایی")},
                                                 {QStringLiteral("mablagh"), 1234567}}});
    const dabir::reports::RowsSource ledger(
        {Row{{QStringLiteral("tarikh"), QStringLiteral("05/07/03")},
             {QStringLiteral("shomare_chek"), QStringLiteral("9021")},
             {QStringLiteral("sharh"), QStringLiteral("واریز")},
             {QStringLiteral("mablagh_varizi"), 250000},
             {QStringLiteral("shomare_hesab"), QStringLiteral("0101234567")}}});
    // layOut takes a template, a map from source name to a source, and the context, and returns
    // the finished pages.
    const Document certificate = dabir::reports::layOut(
        tpl::certificateLetter(0, {QStringLiteral("اداره"), QStringLiteral("اداره")}),
        {{QLatin1String(tpl::kLetters), &letter}, {QLatin1String(tpl::kSettings), &settings}}, context);
    const Document bank = dabir::reports::layOut(
        tpl::bankLedger(), {{QLatin1String(tpl::kRows), &ledger}, {QLatin1String(tpl::kSettings), &settings}},
        context);

    const QTemporaryDir folder;
    QString all;
    // Both documents are written to files of their own, and all their page texts are joined into
    // one string for the checks below.
    for (const Document* d : {&certificate, &bank}) {
        const QString path =
            folder.filePath(d == &bank ? QStringLiteral("ledger.pdf") : QStringLiteral("letter.pdf"));
        QString error;
        QVERIFY2(dabir::reports::writePdf(*d, path, &error), qPrintable(error));
        const QStringList pages = pdfText(path);
        // The skip comes before any text is checked, since without pdftotext there is no text to
        // read.
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed: the text of the PDF is not checked");
        all += pages.join(QLatin1Char('\n'));
    }
    // Latin output must hold no Persian digit and Persian output no ASCII digit, anywhere on
    // either document.
    QVERIFY2(latin ? !dabir::test::hasPersianDigit(all) : !dabir::test::hasAsciiDigit(all), qPrintable(all));
    // The naskh face of the letters draws Persian and Arabic-Indic digits with one glyph each, and the
    // PDF's text names such a glyph by the Arabic-Indic digit.
    QString read = plainLetters(all);
    // Arabic-Indic digits are moved onto Persian ones by a fixed offset, so U+0664 becomes U+06F4
    // and the expected Persian numbers can be found.
    for (QChar& c : read)
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(char16_t(c.unicode() - 0x0660 + 0x06F0));
    // Each number has to appear whole, its separators included, in the joined text.
    for (const QString& number : numbers)
        QVERIFY2(read.contains(number), qPrintable(number + QStringLiteral(" in ") + all));
}

// Creates the application object and runs every slot of RenderTest.
QTEST_MAIN(RenderTest)
#include "tst_render.moc"
