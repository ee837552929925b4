#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <sane/sane.h>

namespace dabir::scanning {

// The bytes of one page as a device sends them, line by line, and the picture they make: 1-bit grey as a
// black-and-white picture (a set bit is black), 8-bit grey, 8-bit RGB; 16-bit samples keep their high
// byte. A device that does not know the page's length (lines = -1) simply sends lines until the end.
class SanePage {
public:
    explicit SanePage(const SANE_Parameters& parameters);

    // Why such pages cannot be taken (a frame of one colour only, an odd depth); empty when they can.
    QString unsupported() const;
    // How many bytes the page will have; 0 when its length is unknown.
    qint64 expectedBytes() const;
    // Room for the next bytes read; `read` of them are then kept.
    unsigned char* room(int size);
    void keep(int read);
    qint64 bytesRead() const { return data_.size(); }

    // The picture of the whole lines read.
    QImage image() const;

private:
    int sample(const uchar* line, int index) const;

    SANE_Parameters parameters_;
    QByteArray data_;
    int asked_ = 0;
};

}  // namespace dabir::scanning
