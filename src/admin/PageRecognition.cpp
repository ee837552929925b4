/*
 * Fills the register's page texts by running the recognition engine over the stored pictures, and
 * returns how many were read and which failed. PageTexts supplies the pages and keeps the results,
 * PageRecogniser reads each picture, and ProgressBar shows progress against a total counted up
 * front.
 */
#include "PageRecognition.h"

#include "ProgressBar.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/pages/PageTexts.h"
#include "recognition/PageRecogniser.h"

namespace dabir::admin {

namespace {

constexpr int kPagesPerBlock = 50;

QString pageName(const pages::Page& page) {
    return QStringLiteral("letter %1 of year %2 (pic_list row %3)")
        .arg(page.indicator)
        .arg(page.year)
        .arg(page.pictureKey);
}

}  // namespace

RecognitionReport recognisePages(Connection& connection, bool everyPage, ProgressBar& progress) {
    pages::PageTexts texts(connection);
    if (!texts.present())
        throw DataError(QStringLiteral("The register keeps no page texts (table %1 is missing): run "
                                       "dabirkhane-admin upgrade first.")
                            .arg(pages::kTextTable));
    RecognitionReport report;
    recognition::PageRecogniser recogniser;
    // When the engine cannot start, the report says so and no page is touched; the progress bar is
    // never started.
    if (!recogniser.ready()) {
        const recognition::Recognition failure = recogniser.startFailure();
        report.engineMissing = true;
        report.engineFailure = failure.detail.isEmpty() ? failure.reason : failure.detail;
        return report;
    }
    const qint64 total = texts.countPagesToRead(everyPage);
    progress.start(QStringLiteral("pages"), total);
    qint64 done = 0;
    qint64 after = 0;
    for (;;) {
        const QList<pages::Page> block = texts.pagesToRead(after, kPagesPerBlock, everyPage);
        if (block.isEmpty())
            break;
        for (const pages::Page& page : block) {
            // The key moves past every page, read or not, so an unreadable page is not fetched
            // again in the next block and the loop can end.
            after = page.pictureKey;
            const recognition::Recognition result = recogniser.recognise(texts.pictureOf(page.pictureKey));
            if (result.ok()) {
                texts.keep(page, result.text);
                ++report.read;
            } else {
                report.unread << QStringLiteral("%1: %2").arg(
                    pageName(page), result.detail.isEmpty() ? result.reason : result.detail);
            }
            // Pages stored after the count can push done above total; the bar's percentage stays
            // clamped at 100.
            progress.advance(++done);
        }
    }
    progress.finish();
    return report;
}

}  // namespace dabir::admin
