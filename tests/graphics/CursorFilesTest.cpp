// Cursor files: the entry nearest the cursor size with its hotspot and mask, the first frame of an
// animated cursor, and damage anywhere refused as a picture-file error before anything is allocated.
#include "core/errors/LogoException.h"
#include "graphics/images/CursorFiles.h"
#include "tests/support/CursorFileBuilders.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Writes v into the four bytes that start at `at`, lowest byte first, the byte order of the cursor
// directory, the bitmap header and RIFF sizes. The vector must already reach at + 4, since it is
// indexed and never grows. For example, v = 0x00030000 at 0 leaves 00 00 03 00.
void putLe(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

// Encodes the image as PNG into an in-memory QByteArray through QBuffer and QImageWriter, then
// copies the bytes out.
std::vector<uint8_t> pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return {data.begin(), data.end()};
}

// A readable file and what reading it must give: a square picture of side `size`, the colour at
// pixel (3, 3), and the hotspot.
struct tGoodCursor {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* extension;
    int size;
    QRgb colour;
    int hotX, hotY;
};

TEST(CursorFiles, TheEntryNearestTheCursorSizeWithItsHotspotAndMask)
{
    // The three entries differ in side, colour and hotspot, so every expectation shows which entry
    // the reader took.
    const auto red = plainCursorEntry(16, qRgb(255, 0, 0), 5, 7);
    const auto green = plainCursorEntry(32, qRgb(0, 255, 0), 30, 1);
    const auto blue = plainCursorEntry(48, qRgb(0, 0, 255), 40, 40);
    // The second case lists its entries largest first, so the 32 it must pick is neither the first
    // entry nor the last. The extensions mix upper and lower case, and all of them must read.
    const tGoodCursor cases[] = {
        {"one entry", cursorFile({red}), ".CUR", 16, qRgb(255, 0, 0), 5, 7},
        {"the 32 of three sizes", cursorFile({blue, green, red}), ".cur", 32, qRgb(0, 255, 0), 30, 1},
        {"first frame of an animation", animatedCursorFile({cursorFile({green}), cursorFile({red})}), ".ANI", 32,
         qRgb(0, 255, 0), 30, 1},
    };
    for (const tGoodCursor& c : cases) {
        const tPictureRef p = readCursorFile(c.bytes, c.extension);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->width(), c.size) << c.name;
        EXPECT_EQ(p->height(), c.size) << c.name;
        // Only the low 24 bits are compared, which leaves the alpha byte out.
        EXPECT_EQ(p->image().pixel(3, 3) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.name;
        // Every case expects the top-left pixel to be transparent and its right neighbour to be
        // opaque.
        EXPECT_TRUE(p->transparentAt(0, 0)) << c.name;
        EXPECT_FALSE(p->transparentAt(1, 0)) << c.name;
        EXPECT_EQ(p->hotX(), c.hotX) << c.name;
        EXPECT_EQ(p->hotY(), c.hotY) << c.name;
    }
}

TEST(CursorFiles, AlphaAndPngEntriesGiveTheirTransparency)
{
    QImage argb(8, 8, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 255));
    argb.setPixel(2, 3, qRgba(0, 0, 0, 0));

    // A 32-bit bitmap entry: the alpha, not the (all opaque) mask rows, says what is transparent.
    std::vector<uint8_t> withAlpha = cursorFile({{QImage(8, 8, QImage::Format_RGB32), {}, 1, 2}});
    // The entry's data begins after the 6-byte directory header and one 16-byte directory entry.
    // Offset 8 within that entry holds the data's byte count, which putLe rewrites once the data
    // changes length.
    const size_t dib = 6 + 16;
    std::vector<uint8_t> bitmap = {withAlpha.begin() + dib, withAlpha.end()};
    bitmap[14] = 32; // bits per pixel
    std::vector<uint8_t> pixels;
    // Colour rows go bottom row first, each pixel as blue, green, red, alpha, which is how a
    // bottom-up 32-bit DIB stores them.
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 8; ++x) {
            const QRgb c = argb.pixel(x, y);
            pixels.insert(pixels.end(), {uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), uint8_t(qAlpha(c))});
        }
    // Keeps only the 40-byte header and drops the builder's own colour and mask rows before the
    // new ones go in.
    bitmap.resize(40);
    bitmap.insert(bitmap.end(), pixels.begin(), pixels.end());
    // With one bit per pixel, an 8-pixel mask row is one byte padded to four, so eight rows take 8
    // * 4 zero bytes.
    bitmap.insert(bitmap.end(), 8 * 4, 0); // mask rows: all opaque
    // The directory is cut back and the rebuilt bitmap is appended, so the single entry's offset
    // still points at dib.
    withAlpha.resize(dib);
    putLe(withAlpha, 6 + 8, uint32_t(bitmap.size()));
    withAlpha.insert(withAlpha.end(), bitmap.begin(), bitmap.end());

    // The same one-entry directory, whose data becomes the PNG bytes, with its size field set to
    // their length.
    std::vector<uint8_t> png = cursorFile({{QImage(8, 8, QImage::Format_RGB32), {}, 1, 2}});
    const std::vector<uint8_t> pngBytes = pngOf(argb);
    png.resize(dib);
    putLe(png, 6 + 8, uint32_t(pngBytes.size()));
    png.insert(png.end(), pngBytes.begin(), pngBytes.end());

    for (const auto* bytes : {&withAlpha, &png}) {
        const tPictureRef p = readCursorFile(*bytes, ".cur");
        EXPECT_TRUE(p->transparentAt(2, 3));
        EXPECT_FALSE(p->transparentAt(3, 3));
        // 0x0A141E is the fill (10, 20, 30) without alpha. The hotspot (1, 2) comes from the
        // directory entry, for the PNG as for the bitmap.
        EXPECT_EQ(p->image().pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
        EXPECT_EQ(p->hotX(), 1);
        EXPECT_EQ(p->hotY(), 2);
    }
}

// Runs f and returns the number of the eLogoException it throws, or -1 when it returns normally.
// Other exception types pass through.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const eLogoException& e) {
        return e.number;
    }
    return -1;
}

TEST(CursorFiles, TruncatedAndLyingHeadersArePictureFileErrors)
{
    const std::vector<uint8_t> good = cursorFile({plainCursorEntry(16, qRgb(1, 2, 3), 0, 0)});
    const std::vector<uint8_t> ani = animatedCursorFile({good});
    // Both helpers take their vector by value, so every case alters its own copy of good or ani.
    auto changed = [](std::vector<uint8_t> bytes, size_t at, uint32_t v) {
        putLe(bytes, at, v);
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const size_t dib = 6 + 16;
    // Cut inside the bitmap, with the directory saying so: the bitmap's own checks find it.
    auto cutBitmap = [&](size_t size) {
        std::vector<uint8_t> bytes = cut(good, size);
        putLe(bytes, 6 + 8, uint32_t(size - dib));
        return bytes;
    };
    // Written lowest byte first, the two words give 89 50 4E 47 0D 0A 1A 0A, the PNG signature,
    // over the start of a bitmap. The entry then reads as PNG data that cannot decode.
    std::vector<uint8_t> damagedPng = changed(good, dib, 0x474E5089);
    putLe(damagedPng, dib + 4, 0x0A1A0A0D);
    // Fields the cases change: the directory's type word at 2 and count at 4; an entry's size at 6
    // + 8 and offset at 6 + 12; the bitmap header's size at dib, width at dib + 4 and height at
    // dib + 8; for the animation, the RIFF size at 4, the first chunk's size at 16, and the frame
    // list at 12 + 8 + 36, after the RIFF header and a 36-byte header chunk.
    struct tCase {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* extension;
    } cases[] = {
        {"empty", {}, ".cur"},
        {"directory only", cut(good, 6), ".cur"},
        {"not a cursor directory", changed(good, 0, 0x00030000), ".cur"},
        {"no entries", changed(good, 2, 2), ".cur"},
        {"more entries than bytes", changed(good, 2, 0xFFFF0002), ".cur"},
        {"entry beyond the file", changed(good, 6 + 12, 0x7FFFFFF0), ".cur"},
        {"entry longer than the file", changed(good, 6 + 8, 0xFFFFFFF0), ".cur"},
        {"bitmap cut in its mask rows", cutBitmap(good.size() - 4), ".cur"},
        {"bitmap cut in its colour rows", cutBitmap(dib + 60), ".cur"},
        {"bitmap cut in its header", cutBitmap(dib + 20), ".cur"},
        {"bitmap of a huge size", changed(good, dib + 4, 0x7FFFFFFF), ".cur"},
        {"bitmap of an odd header size", changed(good, dib, 41), ".cur"},
        {"bitmap of one row only", changed(good, dib + 8, 1), ".cur"},
        {"bitmap top-down", changed(good, dib + 8, uint32_t(-32)), ".cur"},
        {"damaged png", damagedPng, ".cur"},
        {"not RIFF", changed(ani, 0, 0x46464952 + 1), ".ani"},
        {"RIFF longer than the file", changed(ani, 4, uint32_t(ani.size())), ".ani"},
        {"chunk longer than the RIFF", changed(ani, 16, 0x7FFFFFFF), ".ani"},
        {"frame longer than its list", changed(ani, 12 + 8 + 36 + 8 + 4 + 4, 0x7FFFFFFF), ".ani"},
        {"no frame", cut(changed(ani, 4, 4 + 8 + 36), 12 + 8 + 36), ".ani"},
        {"frame damaged", changed(ani, 12 + 8 + 36 + 12 + 8 + 2, 7), ".ani"},
    };
    // Each damaged file must end in erImageFile, not in another error number. A file that read
    // without error would give errorOf's -1 and fail too.
    for (const tCase& c : cases)
        EXPECT_EQ(errorOf([&] { readCursorFile(c.bytes, c.extension); }), erImageFile) << c.name;
}

} // namespace
