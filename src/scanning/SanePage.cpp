/*
 * Collects the raw bytes of one scanned page and turns them into a QImage. The reader asks room
 * for a buffer at the end of the data and lets the device fill part of it. keep then drops the
 * unfilled tail, so each room call must be followed by keep before the next. unsupported checks
 * the frame parameters, and image builds nothing unless they pass. image converts only whole
 * lines, to a mono, 8-bit grey or 24-bit RGB picture.
 */
#include "SanePage.h"

#include <cstring>

namespace dabir::scanning {

// Memory is reserved only when the device announced its line count; otherwise the buffer grows as
// bytes arrive.
SanePage::SanePage(const SANE_Parameters& parameters) : parameters_(parameters) {
    if (expectedBytes() > 0)
        data_.reserve(expectedBytes());
}

QString SanePage::unsupported() const {
    if (parameters_.format != SANE_FRAME_GRAY && parameters_.format != SANE_FRAME_RGB)
        return QStringLiteral("frame format %1 is not supported (only grey and RGB frames are)")
            .arg(parameters_.format);
    if (parameters_.depth != 1 && parameters_.depth != 8 && parameters_.depth != 16)
        return QStringLiteral("a depth of %1 bits is not supported").arg(parameters_.depth);
    if (parameters_.pixels_per_line <= 0 || parameters_.bytes_per_line <= 0)
        return QStringLiteral("the device announces an empty line (%1 pixels, %2 bytes)")
            .arg(parameters_.pixels_per_line)
            .arg(parameters_.bytes_per_line);
    const int channels = parameters_.format == SANE_FRAME_RGB ? 3 : 1;
    // Bytes a line needs, rounded up to whole bytes. For example, 2550 one-bit grey pixels need
    // (2550 + 7) / 8 = 319, and 100 sixteen-bit RGB pixels need 600.
    const qint64 needed = (qint64(parameters_.pixels_per_line) * channels * parameters_.depth + 7) / 8;
    if (parameters_.bytes_per_line < needed)
        return QStringLiteral("a line of %1 bytes cannot hold %2 pixels")
            .arg(parameters_.bytes_per_line)
            .arg(parameters_.pixels_per_line);
    return {};
}

qint64 SanePage::expectedBytes() const {
    return parameters_.lines > 0 ? qint64(parameters_.lines) * parameters_.bytes_per_line : 0;
}

// Grows the data by size and remembers it, so keep knows how much to drop. The returned pointer is
// only valid until the data is resized again.
unsigned char* SanePage::room(int size) {
    const qsizetype at = data_.size();
    data_.resize(at + size);
    asked_ = size;
    return reinterpret_cast<unsigned char*>(data_.data() + at);
}

void SanePage::keep(int read) {
    // read is clamped to 0..asked_, so a negative or oversized count never chops earlier bytes or
    // keeps unwritten ones. For example, asking 4096 and reading 1000 chops 3096.
    data_.chop(asked_ - qBound(0, read, asked_));
    asked_ = 0;
}

// One sample of a line as 0 (no light) to 255 (full light).
int SanePage::sample(const uchar* line, int index) const {
    switch (parameters_.depth) {
        case 1: {
            // Bits are packed most significant first: index 9 is byte 1, mask 0x40.
            const bool set = line[index / 8] & (0x80 >> (index % 8));
            // A set bit is black in a grey frame, full light in a colour one.
            return set == (parameters_.format == SANE_FRAME_GRAY) ? 0 : 255;
        }
        case 16: {
            quint16 value = 0;  // in the machine's own byte order
            std::memcpy(&value, line + 2 * index, sizeof value);
            // Keeps the high byte, so 0xABCD becomes 0xAB.
            return value >> 8;
        }
        default:
            return line[index];
    }
}

QImage SanePage::image() const {
    if (!unsupported().isEmpty())
        return {};
    const int width = parameters_.pixels_per_line;
    const int stride = parameters_.bytes_per_line;
    // Integer division drops a trailing partial line.
    const int height = int(data_.size() / stride);
    if (height <= 0)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data_.constData());
    const bool grey = parameters_.format == SANE_FRAME_GRAY;
    if (grey && parameters_.depth == 1) {
        QImage page(width, height, QImage::Format_Mono);
        // Index 0 is white and index 1 is black, so a set bit shows black. Only lineBytes are
        // copied per line because the QImage has its own stride.
        page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        const int lineBytes = (width + 7) / 8;
        for (int y = 0; y < height; ++y) std::memcpy(page.scanLine(y), bytes + qint64(y) * stride, lineBytes);
        return page;
    }
    QImage page(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int samples = grey ? width : 3 * width;
    for (int y = 0; y < height; ++y) {
        const uchar* line = bytes + qint64(y) * stride;
        uchar* out = page.scanLine(y);
        // 8-bit lines are copied as they are; 16-bit samples and 1-bit RGB go through sample one
        // value at a time.
        if (parameters_.depth == 8)
            std::memcpy(out, line, samples);
        else
            for (int i = 0; i < samples; ++i) out[i] = uchar(sample(line, i));
    }
    return page;
}

}  // namespace dabir::scanning
