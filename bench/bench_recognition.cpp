// Reads the six certificate letters back from pictures of their printed pages, once as clean as printed and
// once as a scanner gives them back, and prints how much of each page's text the recogniser read:
//   - character error rate against the text the layout pass placed on the page,
//   - time to read a page (decoding the picture included),
//   - the page's distinctive words found in what was read, and so the share of "any three of its words"
//     searches that find the page.
// Every page is read with each way of cutting a page into lines; the summary compares them.
//
//   bench_recognition [--segmentation auto|block|column]   default: all three
//   DABIR_BENCH_PAGES=folder also writes each page's pictures there (formN-clean.png, formN-scanned.jpg).
#include "recognition/PageRecogniser.h"
#include "recognition/TextComparison.h"
#include "reports/layout/DataSource.h"
#include "reports/layout/Layout.h"
#include "reports/render/Fonts.h"
#include "reports/render/Renderer.h"
#include "reports/templates/Templates.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace dabir;
namespace tpl = reports::templates;
using recognition::Segmentation;

namespace {

// Pixels come from millimetres as mm / 25.4 * 300, so a 210 mm width becomes 2480 pixels.
constexpr int kDpi = 300;
constexpr double kTilt = 0.7;      // degrees a sheet lies askew on the glass
constexpr double kNoise = 14;      // standard deviation of the grain, in grey levels
constexpr int kScanQuality = 75;   // the JPEG quality scanners store at
constexpr double kSameLineMm = 3;  // text items whose tops lie this close stand on one line

// Indexed by form number 0 to 5, in the order certificateLetter takes them; the size comes from
// the template count.
const char* const kFormNames[tpl::kCertificateLetterCount] = {
    "salary certificate", "insurance booklet", "refusal", "account opening", "confirmation", "guarantee"};

using Row = reports::RowsSource::Row;

// A letter as a clerk fills it, every column the six forms read.
Row letterRow() {
    // Mixes texts and integers (the indicator and the amount), so the layout formats numbers
    // itself.
    return {{QStringLiteral("tarikh_name"), QStringLiteral("1403/05/12")},
            {QStringLiteral("shomare_andikator"), 3852},
            {QStringLiteral("bank_name"), QStringLiteral("ملت شعبه میدان انقلاب")},
            {QStringLiteral("agha_khanom"), QStringLiteral("آقای")},
            {QStringLiteral("agha_khanom_2"), QStringLiteral("خانم")},
            {QStringLiteral("shohrat_nam"), QStringLiteral("محمدرضا کاظمی‌نژاد")},
            {QStringLiteral("name_2"), QStringLiteral("فاطمه حسین‌زاده")},
            {QStringLiteral("mostamar_baz"), QStringLiteral("کارشناس رسمی")},
            {QStringLiteral("mablagh"), 185400000},
            {QStringLiteral("onvan_girande"), QStringLiteral("سازمان بیمه سلامت استان فارس")},
            {QStringLiteral("onvan_vahed"), QStringLiteral("امور اداری و کارگزینی")},
            {QStringLiteral("ebtal_sodor"), QStringLiteral("صدور")},
            {QStringLiteral("sh_bime"), QStringLiteral("7402196385")},
            {QStringLiteral("bazgasht_name"), QStringLiteral("5531/210")},
            {QStringLiteral("bazgasht_tarikh"), QStringLiteral("1403/04/28")},
            {QStringLiteral("sh_name_2"), QStringLiteral("4417")},
            {QStringLiteral("t_name"), QStringLiteral("1403/05/01")},
            {QStringLiteral("elat"), QStringLiteral("بدهی معوقه به صندوق رفاه کارکنان")}};
}

Row settingsRow() {
    return {{QStringLiteral("nam_dasgah1"), QStringLiteral("وزارت امور اقتصادی و دارایی")},
            {QStringLiteral("nam_dasgah2"), QStringLiteral("اداره کل امور اقتصادی و دارایی استان فارس")},
            {QStringLiteral("date"), QStringLiteral("1403/05/12")},
            {QStringLiteral("zihsab1"), QStringLiteral("ذیحساب")},
            {QStringLiteral("zihsab2"), QStringLiteral("غلامعلی شریفیان")}};
}

// The page's text as a reader takes it in: the text items in lines from the top (items whose tops lie
// within 3 mm form one line), each line from right to left; a wrapped item's own lines stay in its order.
QString knownText(const reports::Page& page) {
    // Only text items that are not blank are kept; other kinds of item add nothing to the known
    // text.
    QVector<const reports::PageItem*> items;
    for (const reports::PageItem& item : page.items)
        if (item.kind == reports::PageItem::Kind::Text && !item.text.trimmed().isEmpty())
            items << &item;
    // A stable sort, so items with the same top keep their layout order; this keeps a wrapped
    // item's own lines in order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return a->rect.top() < b->rect.top(); });
    QStringList lines;
    for (qsizetype i = 0; i < items.size();) {
        // A line is measured from its first item, not chained item to item: tops at 0, 2 and 4 mm
        // put 0 and 2 on one line, and 4 starts the next because 4 - 0 is not under 3.
        qsizetype end = i + 1;
        while (end < items.size() && items[end]->rect.top() - items[i]->rect.top() < kSameLineMm) ++end;
        QVector<const reports::PageItem*> line(items.begin() + i, items.begin() + end);
        // Right edges in descending order put each line right to left, the reading order of the
        // Persian text.
        std::stable_sort(line.begin(), line.end(),
                         [](const auto* a, const auto* b) { return a->rect.right() > b->rect.right(); });
        QStringList texts;
        for (const auto* item : line) texts << item->text;
        lines << texts.join(QLatin1Char(' '));
        i = end;
    }
    return lines.join(QLatin1Char('\n'));
}

QImage printedPage(const reports::Document& document) {
    const QSizeF paper = reports::paperOf(document);
    QImage image(qRound(paper.width() / 25.4 * kDpi), qRound(paper.height() / 25.4 * kDpi),
                 QImage::Format_RGB32);
    // 300 dots an inch is about 11811 dots a metre, so the image carries its resolution with it.
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Page 0 is painted over the whole image, so the paper fills the picture with no margin added.
    reports::paintPage(painter, document, 0, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// The printed page as it comes back from a scanner: askew, grainy, a little soft.
QImage scanned(const QImage& printed) {
    // Filled white first, so the corners the rotation uncovers come out as blank paper.
    QImage tilted(printed.size(), QImage::Format_RGB32);
    tilted.setDotsPerMeterX(printed.dotsPerMeterX());
    tilted.setDotsPerMeterY(printed.dotsPerMeterY());
    tilted.fill(Qt::white);
    {
        QPainter painter(&tilted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Translating to the centre, rotating and translating back turns the sheet about its
        // middle rather than its top-left corner.
        painter.translate(printed.width() / 2.0, printed.height() / 2.0);
        painter.rotate(kTilt);
        painter.translate(-printed.width() / 2.0, -printed.height() / 2.0);
        painter.drawImage(0, 0, printed);
    }
    const QImage grey = tilted.convertToFormat(QImage::Format_Grayscale8);
    // The blur reads from `grey` and writes to `out`, so each pixel is averaged from unblurred
    // neighbours.
    QImage out = grey;
    // A fixed seed makes the grain the same on every run; each call starts a new generator, so
    // every page gets the same sequence.
    QRandomGenerator random(2024);
    const int w = grey.width(), h = grey.height();
    for (int y = 0; y < h; ++y) {
        uchar* to = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // A 3x3 box blur, then grain (Box-Muller).
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                // Rows and columns outside the picture are clamped to the edge, so border pixels
                // still average nine values.
                const uchar* from = grey.constScanLine(std::clamp(y + dy, 0, h - 1));
                for (int dx = -1; dx <= 1; ++dx) sum += from[std::clamp(x + dx, 0, w - 1)];
            }
            // u1 is kept above zero so the logarithm is always finite.
            const double u1 = std::max(random.generateDouble(), 1e-12), u2 = random.generateDouble();
            // Box-Muller turns two uniform values into a normal one with standard deviation kNoise
            // grey levels.
            const double grain = kNoise * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
            // Rounded into 0..255, so dark ink plus negative grain stays black rather than
            // wrapping round.
            to[x] = static_cast<uchar>(std::clamp(sum / 9.0 + grain, 0.0, 255.0));
        }
    }
    return out;
}

// A quality of -1 leaves the format's default quality.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// n choose k by the running product, which stays a whole number at each step: 5 choose 3 goes 5,
// then 10, then 10. It is 0 when k exceeds n.
double binomial(int n, int k) {
    if (k > n)
        return 0;
    double r = 1;
    for (int i = 0; i < k; ++i) r = r * (n - i) / (i + 1);
    return r;
}

// One page to read: its label, its known text, its distinctive words, and the same picture encoded
// twice.
struct Sheet {
    QString name;
    QString known;
    QStringList words;
    QByteArray clean;    // PNG
    QByteArray scanned;  // JPEG
};

struct Reading {
    double cer = 0;
    double ms = 0;
    int found = 0;
    double anyThree = 0;
    QStringList missed;
};

Reading read(recognition::PageRecogniser& recogniser, const Sheet& sheet, const QByteArray& picture) {
    QElapsedTimer clock;
    clock.start();
    // The timer wraps the whole recognise call, so decoding the picture counts towards the page's
    // time.
    const recognition::Recognition r = recogniser.recognise(picture);
    Reading out;
    out.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // A failure is reported but still scored, against whatever text the result holds.
    if (!r.ok())
        std::fprintf(stderr, "%s: %s (%s)\n", qPrintable(sheet.name), qPrintable(r.reason),
                     qPrintable(r.detail));
    out.cer = recognition::characterErrorRate(sheet.known, r.text);
    const QStringList found = recognition::wordsFound(sheet.words, r.text);
    out.found = static_cast<int>(found.size());
    const int total = static_cast<int>(sheet.words.size());
    // The share of three-word searches whose words were all read: 8 of 10 words found gives 56 /
    // 120, about 47%. Pages with fewer than three words count as fully found.
    out.anyThree = total < 3 ? 1.0 : binomial(out.found, 3) / binomial(total, 3);
    for (const QString& w : sheet.words)
        if (!found.contains(w))
            out.missed << w;
    return out;
}

// Also used to match the --segmentation argument, so these names are the accepted values.
const char* segmentationName(Segmentation s) {
    switch (s) {
        case Segmentation::Auto:
            return "auto";
        case Segmentation::SingleBlock:
            return "block";
        case Segmentation::SingleColumn:
            return "column";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    reports::installFontSubstitutions();
    QList<Segmentation> modes{Segmentation::Auto, Segmentation::SingleBlock, Segmentation::SingleColumn};
    const QStringList args = app.arguments().mid(1);
    // Only the exact pair "--segmentation name" narrows the modes; an unknown name leaves the list
    // empty, and any other non-empty argument list prints the usage and exits with 2.
    if (args.size() == 2 && args[0] == QLatin1String("--segmentation")) {
        modes.clear();
        for (Segmentation s : {Segmentation::Auto, Segmentation::SingleBlock, Segmentation::SingleColumn})
            if (args[1] == QLatin1String(segmentationName(s)))
                modes << s;
    }
    if (modes.isEmpty() || (!args.isEmpty() && args.size() != 2)) {
        std::fprintf(stderr, "usage: bench_recognition [--segmentation auto|block|column]\n");
        return 2;
    }

    const reports::RowsSource letters({letterRow()});
    const reports::RowsSource settings({settingsRow()});
    // Both sources are keyed by the template's names, so the forms find letter fields and settings
    // fields in the rows above.
    const reports::Sources sources{{QLatin1String(tpl::kLetters), &letters},
                                   {QLatin1String(tpl::kSettings), &settings}};
    const tpl::LetterSiteTexts site{QStringLiteral("اداره کل امور اقتصادی و دارایی استان فارس"),
                                    QStringLiteral("اداره کل اقتصاد فارس")};
    QVector<Sheet> sheets;
    for (int form = 0; form < tpl::kCertificateLetterCount; ++form) {
        const reports::Document document = reports::layOut(tpl::certificateLetter(form, site), sources, {});
        const QImage printed = printedPage(document);
        // Members are set in declaration order: name, known text, words left empty, PNG, then the
        // scanner's JPEG; the words follow once the known text exists.
        Sheet sheet{QStringLiteral("form %1 (%2)").arg(form + 1).arg(QLatin1String(kFormNames[form])),
                    knownText(document.pages.value(0)),
                    {},
                    encoded(printed, "PNG"),
                    encoded(scanned(printed), "JPEG", kScanQuality)};
        // Words are drawn from the known text of page 0, the same text the error rate compares
        // against.
        sheet.words = recognition::distinctiveWords(sheet.known);
        sheets << sheet;
        // The pictures read, to look at or to scan from a file-reading scanner: DABIR_BENCH_PAGES=folder.
        if (const QString folder = qEnvironmentVariable("DABIR_BENCH_PAGES"); !folder.isEmpty()) {
            printed.save(QStringLiteral("%1/form%2-clean.png").arg(folder).arg(form + 1));
            QFile scannedFile(QStringLiteral("%1/form%2-scanned.jpg").arg(folder).arg(form + 1));
            if (scannedFile.open(QIODevice::WriteOnly))
                scannedFile.write(sheet.scanned);
        }
    }
    std::printf(
        "Six certificate letters laid out and painted at %d dpi; clean = PNG as printed, scanned = "
        "tilted %.1f degrees, 3x3 blur, grain of %.0f grey levels, JPEG quality %d.\n",
        kDpi, kTilt, kNoise, kScanQuality);
    std::printf(
        "Known text: the page's text items, in lines from the top (tops within %.0f mm on one line), "
        "each line right to left; both sides folded as searches fold them, blanks collapsed.\n",
        kSameLineMm);
    std::printf(
        "Distinctive words: at least 4 letters, no common function word; 'any three' is the share of "
        "three-word searches that find the page.\n\n");

    // A new recogniser for each mode; if it cannot start, the program stops with 1 before printing
    // that mode's table.
    for (Segmentation mode : modes) {
        recognition::RecogniserOptions options;
        options.segmentation = mode;
        recognition::PageRecogniser recogniser(options);
        if (!recogniser.ready()) {
            std::fprintf(stderr, "%s\n", qPrintable(recogniser.startFailure().detail));
            return 1;
        }
        // Index 0 holds the clean pictures and index 1 the scanned ones, matching `kind` below.
        double cer[2] = {0, 0}, ms[2] = {0, 0}, three[2] = {0, 0};
        int found[2] = {0, 0}, words = 0;
        std::printf("segmentation %s\n", segmentationName(mode));
        std::printf("%-32s %-8s %8s %9s %8s %10s  %s\n", "page", "picture", "CER", "ms/page", "words",
                    "any three", "words missed");
        for (const Sheet& sheet : sheets) {
            words += static_cast<int>(sheet.words.size());
            for (int kind = 0; kind < 2; ++kind) {
                const Reading r = read(recogniser, sheet, kind == 0 ? sheet.clean : sheet.scanned);
                cer[kind] += r.cer;
                ms[kind] += r.ms;
                three[kind] += r.anyThree;
                found[kind] += r.found;
                std::printf("%-32s %-8s %7.1f%% %9.0f %4d/%-3d %9.0f%%  %s\n", qPrintable(sheet.name),
                            kind == 0 ? "clean" : "scanned", 100 * r.cer, r.ms, r.found,
                            static_cast<int>(sheet.words.size()), 100 * r.anyThree,
                            qPrintable(r.missed.join(QLatin1Char(' '))));
            }
        }
        // Error rate, time and "any three" are averaged over the pages, while words found stay
        // summed against the total of all pages' words.
        const double n = static_cast<double>(sheets.size());
        for (int kind = 0; kind < 2; ++kind)
            std::printf(
                "segmentation %s, %s pages: mean CER %.1f%%, %.0f ms a page, words found %d/%d, "
                "any three %.0f%%\n",
                segmentationName(mode), kind == 0 ? "clean" : "scanned", 100 * cer[kind] / n, ms[kind] / n,
                found[kind], words, 100 * three[kind] / n);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
