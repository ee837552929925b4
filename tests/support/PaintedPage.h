#pragma once

// A printed page as a scanner at 300 dpi gives it: lines of Persian text painted right to left on white
// paper, and the JPEG bytes of such a picture. Header only: it needs Qt Gui, which the test support library
// does not link.

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace dabir::test {

inline constexpr int kDpi = 300;
inline constexpr int kDotsPerMeter = 11811;  // 300 dpi

// Lines of Persian text, right aligned and right to left, in Noto Naskh Arabic at 14 points on white paper
// `widthMm` wide, as a printed page is scanned at 300 dpi.
inline QImage paintedPage(const QStringList& lines, double widthMm = 210) {
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setPointSizeF(14);
    const int width = qRound(widthMm / 25.4 * kDpi);
    const int lineHeight = qRound(14.0 / 72 * kDpi * 1.9);
    const int margin = qRound(15 / 25.4 * kDpi);
    QImage page(width, 2 * margin + lineHeight * static_cast<int>(lines.size()), QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerMeter);
    page.setDotsPerMeterY(kDotsPerMeter);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(margin, margin + i * lineHeight, width - 2 * margin, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, lines[i]);
    return page;
}

inline QByteArray jpeg(const QImage& image, int quality = 85) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

}  // namespace dabir::test
