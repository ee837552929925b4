/*
 * Draws ProgressBar's text bar. line builds the text, start, advance and finish track one step's
 * count, and draw writes that text either in place after a carriage return or as a new line.
 */
#include "ProgressBar.h"

#include <algorithm>

namespace dabir::admin {

namespace {

int percentOf(qint64 done, qint64 total) {
    // A zero or negative total counts as complete, which also avoids a division by zero.
    if (total <= 0)
        return 100;
    return static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
}

}  // namespace

QString ProgressBar::line(const QString& label, qint64 done, qint64 total, int width) {
    const int percent = percentOf(done, total);
    // For 52% and a width of 20, filled is 52*20/100 = 10 marks.
    const int filled = percent * width / 100;
    return QStringLiteral("%1 [%2%3] %4%  %5/%6")
        .arg(label, QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('.')))
        .arg(percent)
        .arg(done)
        .arg(total);
}

void ProgressBar::start(const QString& label, qint64 total) {
    // Closes any bar still open, so its last line is written before the new step begins.
    finish();
    label_ = label;
    total_ = total;
    done_ = 0;
    shownTenth_ = -1;
    drawnLength_ = 0;
    open_ = true;
    if (inPlace_)
        draw();
}

void ProgressBar::advance(qint64 done) {
    if (!open_)
        return;
    done_ = done;
    if (inPlace_) {
        draw();
        return;
    }
    const int tenth = percentOf(done_, total_) / 10;
    // Tenth 10 is left to finish, so a plain log gets the 100% line exactly once.
    if (tenth > shownTenth_ && tenth < 10) {
        shownTenth_ = tenth;
        draw();
    }
}

void ProgressBar::finish() {
    if (!open_)
        return;
    if (inPlace_ || percentOf(done_, total_) / 10 > shownTenth_)
        draw();
    if (inPlace_)
        stream_ << '\n';
    stream_.flush();
    open_ = false;
}

void ProgressBar::draw() {
    QString text = line(label_, done_, total_);
    if (inPlace_) {
        const qsizetype length = text.size();
        // A shorter line is padded with spaces so that it covers the previous line's tail after
        // the carriage return.
        if (length < drawnLength_)
            text += QString(drawnLength_ - length, QLatin1Char(' '));
        drawnLength_ = length;
        stream_ << '\r' << text;
    } else {
        stream_ << text << '\n';
    }
    stream_.flush();
}

}  // namespace dabir::admin
