#pragma once

#include <QString>
#include <QTextStream>

namespace dabir::admin {

// A text bar for one long step at a time ("name_varede [##########..........] 52%  5200/10000"). On a
// terminal the line is redrawn in place; otherwise (a log file, a pipe) a plain line is written each time
// another tenth is done, and once at the end.
class ProgressBar {
public:
    ProgressBar(QTextStream& stream, bool inPlace) : stream_(stream), inPlace_(inPlace) {}
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void start(const QString& label, qint64 total);
    void advance(qint64 done);
    // Shows the last count and ends the line; a failure in the middle leaves the bar where it stopped.
    void finish();

    // "label [####......] 40%  4/10" with a bar of `width` characters.
    static QString line(const QString& label, qint64 done, qint64 total, int width = 20);

private:
    void draw();

    QTextStream& stream_;
    bool inPlace_;
    QString label_;
    qint64 total_ = 0;
    qint64 done_ = 0;
    int shownTenth_ = -1;
    qsizetype drawnLength_ = 0;
    bool open_ = false;
};

}  // namespace dabir::admin
