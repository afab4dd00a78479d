#include "controls/CursorOfPicture.h"

#include <QBitmap>
#include <QPixmap>

#include <algorithm>

namespace zembrio {

namespace {

// Pixels at least this light show white in a monochrome cursor (light grey and white do, black does not).
constexpr int kWhiteFrom = 128;

} // namespace

QCursor cursorOfPicture(const tLogoPicture& source, bool colour)
{
    tPictureRef scaled;
    if (source.width() > kCursorSize || source.height() > kCursorSize)
        scaled = scaledPicture(source, std::min(source.width(), kCursorSize), std::min(source.height(), kCursorSize));
    const tLogoPicture& picture = scaled ? *scaled : source;
    const int hotX = std::clamp(picture.hotX(), 0, kCursorSize - 1);
    const int hotY = std::clamp(picture.hotY(), 0, kCursorSize - 1);
    QImage shown(kCursorSize, kCursorSize, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    QImage dark(kCursorSize, kCursorSize, QImage::Format_Mono), opaque(kCursorSize, kCursorSize, QImage::Format_Mono);
    // Index 1 is black: what a bitmap takes as a set bit.
    for (QImage* bits : {&dark, &opaque}) {
        bits->setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        bits->fill(0);
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.image().constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.transparentAt(x, y))
                continue;
            shown.setPixel(x, y, line[x] | 0xFF000000u);
            opaque.setPixel(x, y, 1);
            if (qGray(line[x]) < kWhiteFrom)
                dark.setPixel(x, y, 1);
        }
    }
    if (colour)
        return QCursor(QPixmap::fromImage(shown), hotX, hotY);
    return QCursor(QBitmap::fromImage(dark), QBitmap::fromImage(opaque), hotX, hotY);
}

} // namespace zembrio
