#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace dabir::recognition {

// What reading one page gave: its text, or why there is none. The reason is Persian, for the clerk; the
// detail is the library's own words, for the error box's details.
struct Recognition {
    QString text;
    QString reason;
    QString detail;

    bool ok() const { return reason.isEmpty(); }
};

// How the page is cut into blocks and lines before it is read.
enum class Segmentation {
    Auto,         // columns, blocks and lines found on the page
    SingleBlock,  // the whole page one block of lines
    SingleColumn  // one column of lines of differing sizes
};

struct RecogniserOptions {
    QString language = QStringLiteral("fas");
    // On the certificate letters one block of lines read with fewer errors than the automatic cut, which
    // reorders and drops the short lines around the body (docs/performance.md).
    Segmentation segmentation = Segmentation::SingleBlock;
};

// The resolution a picture is read at: the one it states, or 300 dpi when it states none or one no scanner
// gives (the JPEG default of 72 dpi among them).
int resolutionOf(const QImage& picture);

// Reads the text of scanned letter pages with Tesseract's LSTM engine. Starting the engine loads the
// language data once; every page after reuses it. The engine is not thread-safe: one recogniser per
// thread, used only there.
class PageRecogniser {
public:
    explicit PageRecogniser(RecogniserOptions options = {});
    ~PageRecogniser();
    PageRecogniser(const PageRecogniser&) = delete;
    PageRecogniser& operator=(const PageRecogniser&) = delete;

    // False when the engine could not start (the language data missing); startFailure() says why.
    bool ready() const;
    Recognition startFailure() const;

    // Asked now and then while a page is read; true stops the page, which then gives a reason.
    using Cancelled = std::function<bool()>;

    // The text of a stored picture (a JPEG usually; any format QImage reads).
    Recognition recognise(const QByteArray& picture, const Cancelled& cancelled = {});
    // The text of a decoded picture.
    Recognition recognise(const QImage& picture, const Cancelled& cancelled = {});

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dabir::recognition
