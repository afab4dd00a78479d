// Windows BMP files: our own reader (every header, bit count and compression of the format, checked
// field by field, since a picture file is outside data) and the writers of the pictures, masks and icons
// that graphic files hold.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace zembrio {

// The picture of a BMP file: RGB32 for colour pictures, Indexed8 with the colour table for pictures of 1
// to 8 bits (a mask's set bits are index 1). Damage is erImageFile naming "BMP".
QImage readBmp(std::span<const uint8_t> file);

// The bitmap of an icon or a cursor: a BMP without its file header, whose height counts the colour rows
// and the 1-bit mask rows after them. The mask (Mono, set bits transparent) comes from the mask rows, or
// from the alpha of a 32-bit bitmap that has any. Damage is erImageFile naming "BMP".
struct tIconBitmap {
    QImage image;
    QImage mask;
};
tIconBitmap readIconBitmap(std::span<const uint8_t> dib);

// A 24-bit BMP file of the picture.
std::vector<uint8_t> writeBmp24(const QImage& image);
// A 1-bit BMP file (palette black, white) of a Mono picture: set bits stay set.
std::vector<uint8_t> writeBmpMask(const QImage& mask);

} // namespace zembrio
