#include "recognition/PageRecogniser.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dabir::recognition {

namespace {

// A page as clean as it was printed (its paper pure white, no grain) read with fewer errors softened first by
// a 3x3 box blur, which thickens the thin strokes of printed naskh as a scanner's optics do: on the
// certificate letters 5.7% of characters wrong instead of 9.6%. A scanned page, grain and all, is read as it
// is (the blur made it worse). Clean: three in five of a sample of its pixels at 250 or above.
QImage softenedIfClean(const QImage& grey) {
    const int w = grey.width();
    const int h = grey.height();
    qint64 white = 0;
    qint64 sampled = 0;
    for (int y = 0; y < h; y += 4) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < w; x += 4, ++sampled) white += line[x] >= 250;
    }
    if (white * 5 < sampled * 3)
        return grey;
    QImage out(grey.size(), QImage::Format_Grayscale8);
    out.setDotsPerMeterX(grey.dotsPerMeterX());
    out.setDotsPerMeterY(grey.dotsPerMeterY());
    for (int y = 0; y < h; ++y) {
        const uchar* rows[3] = {grey.constScanLine(std::max(y - 1, 0)), grey.constScanLine(y),
                                grey.constScanLine(std::min(y + 1, h - 1))};
        uchar* to = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int left = std::max(x - 1, 0);
            const int right = std::min(x + 1, w - 1);
            int sum = 0;
            for (const uchar* row : rows) sum += row[left] + row[x] + row[right];
            to[x] = static_cast<uchar>(sum / 9);
        }
    }
    return out;
}

constexpr int kAssumedDpi = 300;
// Below this no letter is readable and above it no office scanner goes: such a figure is a default or a
// mistake in the file, not the page's resolution.
constexpr int kLowestDpi = 100;
constexpr int kHighestDpi = 2400;

tesseract::PageSegMode pageSegModeOf(Segmentation s) {
    switch (s) {
        case Segmentation::Auto:
            return tesseract::PSM_AUTO;
        case Segmentation::SingleBlock:
            return tesseract::PSM_SINGLE_BLOCK;
        case Segmentation::SingleColumn:
            return tesseract::PSM_SINGLE_COLUMN;
    }
    return tesseract::PSM_AUTO;
}

QString libraryName() {
    return QStringLiteral("Tesseract %1").arg(QString::fromLatin1(tesseract::TessBaseAPI::Version()));
}

Recognition failure(const QString& reason, const QString& detail) {
    return {QString(), reason, detail};
}

// A JPEG cut short still decodes, grey below the cut, so its end is looked for: the end-of-image marker
// after the last scan's start. The marker bytes cannot occur inside a scan's coded data.
bool jpegCutShort(const QByteArray& picture) {
    const qsizetype lastScan = picture.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return lastScan < 0 || picture.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) < lastScan;
}

}  // namespace

int resolutionOf(const QImage& picture) {
    const double dpi = picture.dotsPerMeterX() * 0.0254;
    // 72 dpi is what a JPEG without a stated density reads as.
    if (!std::isfinite(dpi) || dpi < kLowestDpi || dpi > kHighestDpi)
        return kAssumedDpi;
    return static_cast<int>(std::lround(dpi));
}

class PageRecogniser::Engine {
public:
    explicit Engine(const RecogniserOptions& options) : options_(options) {
        // Tesseract's messages (resolution guesses, empty pages) go nowhere: what matters reaches the caller
        // as a reason. The data path is the library's default, which TESSDATA_PREFIX overrides.
        const std::vector<std::string> names{"debug_file"};
        const std::vector<std::string> values{"/dev/null"};
        const QByteArray language = options.language.toUtf8();
        if (api_.Init(nullptr, language.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                      false) != 0) {
            const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
            startFailure_ = failure(
                QStringLiteral(
                    "داده‌های خواندن متن فارسی نصب نیست؛ بسته tesseract-ocr-fas را نصب کنید."),
                QStringLiteral("%1: language data \"%2\" could not be loaded (TESSDATA_PREFIX %3)")
                    .arg(libraryName(), options.language,
                         prefix.isEmpty() ? QStringLiteral("unset") : QString::fromLocal8Bit(prefix)));
            return;
        }
        api_.SetPageSegMode(pageSegModeOf(options.segmentation));
        ready_ = true;
    }

    ~Engine() { api_.End(); }

    bool ready() const { return ready_; }
    const Recognition& startFailure() const { return startFailure_; }

    Recognition recognise(const QImage& picture, const Cancelled& cancelled) {
        if (!ready_)
            return startFailure_;
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
            return failure(kUnreadable, QStringLiteral("the picture is empty"));
        const QImage grey = softenedIfClean(picture.convertToFormat(QImage::Format_Grayscale8));
        api_.SetImage(grey.constBits(), grey.width(), grey.height(), 1,
                      static_cast<int>(grey.bytesPerLine()));
        api_.SetSourceResolution(resolutionOf(picture));

        struct Watch {
            const Cancelled* cancelled;
            bool stopped = false;
        } watch{&cancelled};
        tesseract::ETEXT_DESC monitor;
        monitor.cancel_this = &watch;
        monitor.cancel = [](void* data, int) {
            auto* w = static_cast<Watch*>(data);
            if (!w->stopped && *w->cancelled && (*w->cancelled)())
                w->stopped = true;
            return w->stopped;
        };
        const int status = api_.Recognize(&monitor);
        if (watch.stopped) {
            api_.Clear();
            return failure(QStringLiteral("خواندن متن صفحه متوقف شد."),
                           QStringLiteral("%1: recognition cancelled").arg(libraryName()));
        }
        if (status != 0) {
            api_.Clear();
            return failure(QStringLiteral("متن این صفحه خوانده نشد."),
                           QStringLiteral("%1: Recognize returned %2").arg(libraryName()).arg(status));
        }
        const std::unique_ptr<char[]> text(api_.GetUTF8Text());
        api_.Clear();
        return {text ? QString::fromUtf8(text.get()).trimmed() : QString(), QString(), QString()};
    }

    static inline const QString kUnreadable =
        QStringLiteral("تصویر صفحه خراب است یا قالب آن خوانا نیست؛ صفحه را دوباره اسکن کنید.");

private:
    RecogniserOptions options_;
    tesseract::TessBaseAPI api_;
    bool ready_ = false;
    Recognition startFailure_;
};

PageRecogniser::PageRecogniser(RecogniserOptions options) : engine_(std::make_unique<Engine>(options)) {}

PageRecogniser::~PageRecogniser() = default;

bool PageRecogniser::ready() const {
    return engine_->ready();
}

Recognition PageRecogniser::startFailure() const {
    return engine_->startFailure();
}

Recognition PageRecogniser::recognise(const QByteArray& picture, const Cancelled& cancelled) {
    if (!engine_->ready())
        return engine_->startFailure();
    if (picture.isEmpty())
        return failure(Engine::kUnreadable, QStringLiteral("the picture has no bytes"));
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() == "jpeg" && jpegCutShort(picture))
        return failure(Engine::kUnreadable,
                       QStringLiteral("the JPEG data ends before its end-of-image marker"));
    QImage image;
    if (!reader.read(&image))
        return failure(Engine::kUnreadable,
                       QStringLiteral("Qt image reader (%1): %2")
                           .arg(QString::fromLatin1(reader.format().isEmpty() ? QByteArray("unknown format")
                                                                              : reader.format()),
                                reader.errorString()));
    return engine_->recognise(image, cancelled);
}

Recognition PageRecogniser::recognise(const QImage& picture, const Cancelled& cancelled) {
    return engine_->recognise(picture, cancelled);
}

}  // namespace dabir::recognition
