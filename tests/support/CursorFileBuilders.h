// Cursor files made in tests: ".CUR" directories of bitmap entries and ".ANI" files of such frames.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace zembrio::testing {

// One directory entry: a 24-bit bitmap with its 1-bit mask (set bits transparent; null: opaque).
struct tCursorEntry {
    QImage image;
    QImage mask;
    int hotX = 0, hotY = 0;
};

// The bitmap of an entry as cursor files hold it: the info header (height doubled), colour rows, mask rows.
std::vector<uint8_t> cursorBitmap(const QImage& image, const QImage& mask);
// A cursor directory (type 2) of the entries.
std::vector<uint8_t> cursorFile(const std::vector<tCursorEntry>& entries);
// A RIFF "ACON" file: an "anih" header, then a "fram" list with one "icon" chunk per frame.
std::vector<uint8_t> animatedCursorFile(const std::vector<std::vector<uint8_t>>& frames);

// A picture of one colour with a transparent top-left pixel, as the tests' entries use.
tCursorEntry plainCursorEntry(int size, QRgb colour, int hotX, int hotY);

} // namespace zembrio::testing
