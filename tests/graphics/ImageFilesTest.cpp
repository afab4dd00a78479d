// Images in graphic files and picture files: round trips pixel by pixel, damaged and hostile files, the
// BMP variants, JPEG, GIF and icons.
#include "core/errors/LogoException.h"
#include "graphics/images/Bmp.h"
#include "graphics/images/DefaultShapes.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/lgf/ImageChunks.h"
#include "shell/lgf/LgfChunks.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace zembrio;

namespace {

// Each channel comes from its own formula of x, y and seed, so neighbouring pixels differ and
// pictures with different seeds differ too; every pixel is opaque RGB32.
QImage pattern(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 37 + seed) & 0xFF, (y * 91 + seed * 3) & 0xFF, (x * y + seed) & 0xFF));
    return image;
}

// A one-bit mask with black at index 0 and white at index 1; a bit is set where (x + y) is a
// multiple of 3, which gives diagonal stripes with both values on every row.
QImage checkerMask(int w, int h)
{
    QImage mask(w, h, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.setPixel(x, y, (x + y) % 3 == 0);
    return mask;
}

// Three pictures over two frames: a masked one, a 1 x 1 picture without a mask, and one whose
// hotspot (-5, 70) lies outside it. The zero angle, loop and turnWithHeading are all set away from
// their defaults, so a reader that dropped any of them would be caught.
tRef<tLogoImage> sampleImage()
{
    // Odd widths exercise the row padding of both BMP writers.
    auto masked = std::make_shared<tLogoPicture>(pattern(17, 5, 1), checkerMask(17, 5), 3, 4, 120);
    auto plain = std::make_shared<tLogoPicture>(pattern(1, 1, 2), QImage(), 0, 0, 0);
    auto wide = std::make_shared<tLogoPicture>(pattern(33, 2, 3), checkerMask(33, 2), -5, 70, 7);
    tRef<tLogoImage> image(new tLogoImage({tLogoFrame{{masked}}, tLogoFrame{{plain, wide}}}));
    image->zeroAngle = 22.5;
    image->loop = false;
    image->turnWithHeading = false;
    return image;
}

// Sizes are asserted before indexing. Transparency is compared cell by cell with ASSERT, so the
// first mismatch stops the check instead of flooding the output.
void expectSameImage(const tLogoImage& a, const tLogoImage& b)
{
    ASSERT_EQ(a.frames.size(), b.frames.size());
    EXPECT_EQ(a.zeroAngle, b.zeroAngle);
    EXPECT_EQ(a.loop, b.loop);
    EXPECT_EQ(a.turnWithHeading, b.turnWithHeading);
    for (size_t f = 0; f < a.frames.size(); ++f) {
        ASSERT_EQ(a.frames[f].pictures.size(), b.frames[f].pictures.size());
        for (size_t p = 0; p < a.frames[f].pictures.size(); ++p) {
            const tLogoPicture& x = *a.frames[f].pictures[p];
            const tLogoPicture& y = *b.frames[f].pictures[p];
            EXPECT_EQ(x.image(), y.image()) << f << "/" << p;
            EXPECT_EQ(x.hasMask(), y.hasMask());
            for (int r = 0; r < x.height(); ++r)
                for (int c = 0; c < x.width(); ++c)
                    ASSERT_EQ(x.transparentAt(c, r), y.transparentAt(c, r));
            EXPECT_EQ(x.hotX(), y.hotX());
            EXPECT_EQ(x.hotY(), y.hotY());
            EXPECT_EQ(x.delay(), y.delay());
        }
    }
}

// Runs f and returns the number of the eLogoException it throws, or nullopt if it returns
// normally; any other exception passes through to the test.
template <class F>
std::optional<errorConst> errorOf(F f)
{
    try {
        f();
    } catch (const eLogoException& e) {
        return e.number;
    }
    return std::nullopt;
}

// Two copies are appended so that the second one is read after a complete first chunk. Level 0
// writes an "IM 1" chunk and every other level writes "IMZ1".
TEST(ImageFiles, GraphicFilesRoundTripWithAndWithoutCompression)
{
    const tRef<tLogoImage> image = sampleImage();
    for (int level : {0, 1, 2, 3}) {
        std::vector<uint8_t> file;
        appendImage(file, *image, level);
        appendImage(file, *image, level);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "LGF04");
        EXPECT_EQ(lgf::topChunks(file).size(), 2u);
        EXPECT_TRUE(lgf::topChunks(file)[0].is(level ? "IMZ1" : "IM 1"));
        // With -1, both appended images come back; the second is compared so that the chunk
        // boundary is crossed.
        const auto images = readImages(file, -1, false);
        ASSERT_EQ(images.size(), 2u);
        expectSameImage(*image, *images[1]);
        // The first picture of the first frame only.
        const tRef<tLogoImage> first = readImageAt(file, 2, true);
        ASSERT_EQ(first->frames.size(), 1u);
        ASSERT_EQ(first->frames[0].pictures.size(), 1u);
        EXPECT_EQ(first->frames[0].pictures[0]->image(), image->frames[0].pictures[0]->image());
        // Index 3 is past the two images in the file, so the result is empty rather than an error.
        EXPECT_FALSE(readImageAt(file, 3, false));
    }
}

TEST(ImageFiles, IconsRoundTrip)
{
    for (int level : {0, 2}) {
        std::vector<uint8_t> file;
        appendIcon(file, pattern(32, 32, 9), level);
        const auto chunks = lgf::topChunks(file);
        ASSERT_EQ(chunks.size(), 1u);
        // The icon must come back unchanged at both levels, so the chunk is lossless.
        EXPECT_EQ(readIconChunk(chunks[0]), pattern(32, 32, 9));
    }
}

// A body written by hand: head, then frame groups.
struct tBodyWriter {
    std::vector<uint8_t> bytes;
    // Members are initialised in declaration order, and bytes is declared first, so the writer
    // refers to a vector that already exists.
    lgf::tLgfWriter w{bytes};
    // Writes the head: the zero angle as a real, two flag bytes set to 1, then the frame count.
    // The frame groups follow through w.
    tBodyWriter(double zero, int32_t frames)
    {
        w.real(zero);
        w.byte(1);
        w.byte(1);
        w.int32(frames);
    }
};

TEST(ImageFiles, UnknownAndShortRecordsAreSkipped)
{
    const std::vector<uint8_t> bmp = writeBmp24(pattern(4, 3, 5));
    const std::vector<uint8_t> smallMask = writeBmpMask(checkerMask(2, 2));
    // Three frame groups are announced, but only two frames survive the read.
    tBodyWriter b(0, 3);
    // Frame group 1: an unknown chunk before the set record, a picture with a short head, "FE 1", and a
    // mask of another size.
    b.w.int32(2);
    b.w.chunk("XX 1", std::vector<uint8_t>(5, 1));
    // The value kept in set is handed back to endChunk to close this record.
    size_t set = b.w.beginChunk("FS 1");
    b.w.int32(1);
    b.w.int32(4);
    b.w.chunk("F  1", std::vector<uint8_t>(6, 9));
    b.w.chunk("FI 1", bmp);
    b.w.chunk("FM 1", smallMask);
    b.w.chunk("FE 1", std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0});
    b.w.endChunk(set);
    // Frame group 2: no set record at all; group 3: a picture without pixels.
    b.w.int32(1);
    b.w.chunk("ZZ 1", {});
    b.w.int32(1);
    set = b.w.beginChunk("FS 1");
    b.w.int32(1);
    b.w.int32(1);
    b.w.chunk("F  1", std::vector<uint8_t>(12, 0));
    b.w.endChunk(set);
    // Expected: the unknown chunks are skipped, the group without a set record is dropped, and the
    // short picture head falls back to zeros.
    const tRef<tLogoImage> image = readImageBody(b.bytes, false);
    ASSERT_EQ(image->frames.size(), 2u); // the group without a set record is left out
    ASSERT_EQ(image->frames[0].pictures.size(), 1u);
    const tLogoPicture& p = *image->frames[0].pictures[0];
    // The six-byte head is too short, so the hotspot and delay read as 0.
    EXPECT_EQ(p.hotX(), 0);
    EXPECT_EQ(p.delay(), 0);
    // The 2 x 2 mask does not fit the 4 x 3 pixels, so the picture keeps no mask.
    EXPECT_FALSE(p.hasMask());
    EXPECT_EQ(p.image(), pattern(4, 3, 5));
    // Group 3's twelve-byte picture head has no pixel chunk, so its frame ends up with no
    // pictures.
    EXPECT_TRUE(image->frames[1].pictures.empty());
}

TEST(ImageFiles, DamagedBodiesAreReadErrors)
{
    // Each body is damaged in one way only: a negative frame count, a count far past the bytes
    // given, a NaN angle, an infinite angle, or a group that promises chunks it lacks.
    tBodyWriter negative(0, -1);
    tBodyWriter tooMany(0, 1000000);
    tBodyWriter notFinite(std::nan(""), 0);
    tBodyWriter infinite(INFINITY, 0);
    tBodyWriter shortGroup(0, 1);
    shortGroup.w.int32(3); // three chunks promised, none there
    for (auto* b : {&negative, &tooMany, &notFinite, &infinite, &shortGroup})
        EXPECT_THROW(readImageBody(b->bytes, false), eStreamError);
    // Five zero bytes with no body structure after them are also a read error.
    EXPECT_THROW(readImageBody(std::vector<uint8_t>(5), false), eStreamError);
    // A huge zero angle that is finite is brought into range by a remainder, at once.
    tBodyWriter huge(1e300, 0);
    const double z = readImageBody(huge.bytes, false)->zeroAngle;
    EXPECT_GE(z, 0);
    EXPECT_LT(z, 360);
}

// --- BMP ---

struct tBmpBuilder {
    // The defaults describe a 2 x 2, 24-bit, uncompressed picture with the 40-byte header; each
    // case changes only what it needs.
    int32_t width = 2, height = 2;
    uint16_t planes = 1, bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::vector<uint32_t> palette;   // 0x00RRGGBB
    std::vector<uint32_t> masks;     // bit fields after the header
    std::vector<uint8_t> pixels;

    // Serialises the file little-endian: the 14-byte file header, the info header, the bit-field
    // masks, the palette, then the pixels exactly as given.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // Where the pixels start. For the 8-bit case with a four-entry palette this is 14 + 40 + 0
        // + 16 = 70.
        const uint32_t offset = 14 + headerSize + 4 * uint32_t(masks.size()) + 4 * uint32_t(palette.size());
        out.push_back('B'), out.push_back('M');
        // The file size field counts the pixels after the offset.
        put(offset + uint32_t(pixels.size()), 4);
        put(0, 4);
        put(offset, 4);
        put(headerSize, 4);
        put(static_cast<uint32_t>(width), 4);
        put(static_cast<uint32_t>(height), 4);
        put(planes, 2);
        put(bits, 2);
        put(compression, 4);
        put(uint32_t(pixels.size()), 4);
        // The two resolution fields are zero, then the palette size is written as the number of
        // colours used.
        put(0, 4), put(0, 4);
        put(uint32_t(palette.size()), 4);
        put(0, 4);
        // Pads the header to headerSize. When headerSize is below 40, the resize cuts off fields
        // already written, which is how the short-header case is built.
        out.resize(14 + headerSize, 0);
        for (uint32_t m : masks)
            put(m, 4);
        for (uint32_t c : palette)
            put(c, 4);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// Drops alpha so that expected colours can be written as 0xRRGGBB.
QRgb colourAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(Bmp, VariantsGiveTheirPixels)
{
    // Each builder describes a 2 x 2 picture; bottom row first unless the height is negative.
    tBmpBuilder b24;
    // Rows are padded to 8 bytes. The bottom row is BGR 0,0,255 (red) then 0,255,0 (green); the
    // top row is blue then white. That gives {B, W, R, G}.
    b24.pixels = {0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0, 255, 255, 255, 0, 0};
    tBmpBuilder top = b24;
    top.height = -2;
    tBmpBuilder b8;
    b8.bits = 8;
    b8.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    b8.pixels = {0, 1, 0, 0, /**/ 2, 9, 0, 0}; // index 9 is past the palette: clamped to its last entry
    tBmpBuilder b1;
    b1.bits = 1;
    b1.palette = {0x000000, 0xFFFFFF};
    // Bottom row 0x80 sets only the first pixel (white, black); top row 0x40 sets only the second
    // (black, white). That gives {K, W, W, K}.
    b1.pixels = {0x80, 0, 0, 0, /**/ 0x40, 0, 0, 0};
    tBmpBuilder b4;
    b4.bits = 4;
    b4.palette = {0x000000, 0xFF0000, 0x00FF00};
    // Each nibble is an index, high nibble first: bottom 0x12 gives red, green and top 0x21 gives
    // green, red.
    b4.pixels = {0x12, 0, 0, 0, /**/ 0x21, 0, 0, 0};
    tBmpBuilder b16;
    b16.bits = 16; // 5-5-5
    // Little-endian 5-5-5 words: 0x7C00 is red, 0x03E0 green, 0x001F blue and 0x7FFF white.
    b16.pixels = {0x00, 0x7C, 0xE0, 0x03, /**/ 0x1F, 0x00, 0xFF, 0x7F};
    tBmpBuilder b565 = b16;
    b565.compression = 3;
    b565.masks = {0xF800, 0x07E0, 0x001F};
    // With the 5-6-5 masks, 0xF800 is red, 0x07E0 green, 0x001F blue and 0xFFFF white.
    b565.pixels = {0x00, 0xF8, 0xE0, 0x07, /**/ 0x1F, 0x00, 0xFF, 0xFF};
    tBmpBuilder b32;
    b32.bits = 32;
    b32.pixels = {0, 0, 255, 0, 0, 255, 0, 0, /**/ 255, 0, 0, 0, 255, 255, 255, 0};
    tBmpBuilder rle8;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Bottom row: run (1, 0) gives red, run (1, 1) gives green, then (0, 0) ends the line. After
    // the (0, 0) delta, runs (1, 2) and (1, 3) give blue and white, and (0, 1) ends the picture.
    rle8.pixels = {1, 0, 1, 1, 0, 0, /* a delta of (0, 0), then runs */ 0, 2, 0, 0, 1, 2, 1, 3, 0, 1};
    tBmpBuilder rle4;
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Run (2, 0x01) alternates indices 0 and 1, giving red and green, and (0, 0) ends the line.
    // The absolute run of three gives indices 2, 3, 3, and only the first two fit the top row.
    rle4.pixels = {2, 0x01, 0, 0, /* absolute, the third index past the row */ 0, 3, 0x23, 0x30, 0, 1};

    const QRgb R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0;
    const struct {
        const char* name;
        tBmpBuilder bmp;
        QRgb expected[4]; // top-left, top-right, bottom-left, bottom-right
    } cases[] = {
        {"24-bit", b24, {B, W, R, G}},
        {"top-down", top, {R, G, B, W}},
        {"8-bit", b8, {B, W, R, G}},
        {"1-bit", b1, {K, W, W, K}},
        {"4-bit", b4, {G, R, R, G}},
        {"16-bit", b16, {B, W, R, G}},
        {"bit fields", b565, {B, W, R, G}},
        {"32-bit", b32, {B, W, R, G}},
        {"RLE8", rle8, {B, W, R, G}},
        {"RLE4", rle4, {B, W, R, G}},
    };
    for (const auto& c : cases) {
        const QImage image = readBmp(c.bmp.bytes());
        ASSERT_EQ(image.size(), QSize(2, 2)) << c.name;
        EXPECT_EQ(colourAt(image, 0, 0), c.expected[0]) << c.name;
        EXPECT_EQ(colourAt(image, 1, 0), c.expected[1]) << c.name;
        EXPECT_EQ(colourAt(image, 0, 1), c.expected[2]) << c.name;
        EXPECT_EQ(colourAt(image, 1, 1), c.expected[3]) << c.name;
    }
}

TEST(Bmp, HostileHeadersAreRefusedBeforeAnythingIsAllocated)
{
    tBmpBuilder good;
    // Sixteen bytes are exactly two padded 24-bit rows of width 2, so every case below differs
    // from a readable file in one field only.
    good.pixels.assign(16, 0);
    auto with = [&](auto change) {
        tBmpBuilder b = good;
        change(b);
        return b.bytes();
    };
    // Every header below must be refused with erImageFile. The huge sizes, including the RLE one
    // whose pixel data could be short, are refused from the header alone.
    const std::vector<std::vector<uint8_t>> cases = {
        with([](tBmpBuilder& b) { b.width = 0; }),
        with([](tBmpBuilder& b) { b.width = -2; }),
        with([](tBmpBuilder& b) { b.height = 0; }),
        with([](tBmpBuilder& b) { b.height = INT_MIN; }),
        with([](tBmpBuilder& b) { b.planes = 2; }),
        with([](tBmpBuilder& b) { b.bits = 7; }),
        with([](tBmpBuilder& b) { b.compression = 1; }),                        // RLE8 with 24 bits
        with([](tBmpBuilder& b) { b.bits = 8, b.compression = 2; }),            // RLE4 with 8 bits
        with([](tBmpBuilder& b) { b.bits = 8, b.compression = 1, b.height = -2; }), // top-down RLE
        with([](tBmpBuilder& b) { b.compression = 4; }),
        with([](tBmpBuilder& b) { b.headerSize = 20; }),
        with([](tBmpBuilder& b) { b.width = 100000, b.height = 100000; }),      // past the pixel budget
        with([](tBmpBuilder& b) { b.width = 1000; }),                            // pixels past the file
        with([](tBmpBuilder& b) { b.bits = 8, b.compression = 1, b.width = 60000, b.height = 60000; }),
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(errorOf([&] { readBmp(cases[i]); }), erImageFile) << "case " << i;
    // A palette that claims more entries than the file holds.
    std::vector<uint8_t> cut = with([](tBmpBuilder& b) { b.bits = 8, b.palette.assign(4, 0); });
    cut.resize(14 + 40 + 8);
    EXPECT_EQ(errorOf([&] { readBmp(cut); }), erImageFile);
    EXPECT_EQ(errorOf([&] { readBmp(std::vector<uint8_t>{'B', 'M'}); }), erImageFile);
}

TEST(Bmp, WritersRoundTrip)
{
    // Widths 1, 3, 4, 31 and 33 give 24-bit rows that need padding and one-bit mask rows on both
    // sides of 32 bits.
    for (int w : {1, 3, 4, 31, 33}) {
        const QImage image = pattern(w, 3, w);
        // The reader yields RGB32, so the source is converted before the exact comparison.
        EXPECT_EQ(readBmp(writeBmp24(image)), image.convertToFormat(QImage::Format_RGB32)) << w;
        const QImage mask = checkerMask(w, 3);
        const QImage back = maskFromBmp(readBmp(writeBmpMask(mask)));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(back.pixelIndex(x, y), mask.pixelIndex(x, y)) << w;
    }
}

// --- JPEG, GIF, icons ---

std::vector<uint8_t> written(const QImage& image, const char* format)
{
    // Encodes into memory with Qt's writer; a missing format plugin fails the check without
    // stopping the test, and the test then works on empty bytes.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return {data.begin(), data.end()};
}

TEST(PictureFiles, JpegIsReadAndDamageIsAnError)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    const std::vector<uint8_t> jpeg = written(image, "jpeg");
    const tRef<tLogoImage> read = imageFromBytes(jpeg, ".JPG");
    const tLogoPicture* p = read->firstPicture();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 40);
    EXPECT_EQ(p->height(), 30);
    // JPEG is lossy, so the red channel only needs to be within 8 of 200.
    EXPECT_NEAR(qRed(p->image().pixel(20, 15)), 200, 8);
    EXPECT_EQ(p->hotX(), 20); // picture files are placed by their centre
    // Forty bytes keep the JPEG header but cut off the image data, so decoding must fail with
    // erImageFile rather than yield a partial picture.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + 40);
    EXPECT_EQ(errorOf([&] { imageFromBytes(cut, ".jpeg"); }), erImageFile);
    EXPECT_EQ(errorOf([&] { imageFromBytes(std::vector<uint8_t>(100, 0xFF), ".jpe"); }), erImageFile);
}

// A GIF of 2 x 1 pictures whose LZW codes are each preceded by a clear code, so that the code width stays 3.
std::vector<uint8_t> twoFrameGif(int delayHundredths)
{
    // "GIF89a", a 2 x 1 screen, and flags 0xF1 announcing a global colour table of four entries,
    // which follow.
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0xF1, 0, 0};
    for (uint8_t c : {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255}) // red, blue, green, white
        g.push_back(c);
    // Loop forever.
    const uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    g.insert(g.end(), std::begin(loop), std::end(loop));
    for (int frame = 0; frame < 2; ++frame) {
        // Graphic control: delay, and index 3 transparent.
        const uint8_t control[] = {0x21, 0xF9, 4, 0x09, uint8_t(delayHundredths), 0, 3, 0};
        g.insert(g.end(), std::begin(control), std::end(control));
        // The picture sits at (0, 0), is 2 x 1, and has no local colour table.
        const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0};
        g.insert(g.end(), std::begin(descriptor), std::end(descriptor));
        g.push_back(2); // minimum code size
        // Codes: clear(4) a clear(4) b end(5), three bits each, packed from the low bit.
        const int a = frame == 0 ? 0 : 2, b = frame == 0 ? 1 : 3;
        const int codes[] = {4, a, 4, b, 5};
        // Frame 0 packs codes 4, 0, 4, 1, 5 as 4 | 0<<3 | 4<<6 | 1<<9 | 5<<12 = 0x5304, which is
        // written as bytes 0x04, 0x53.
        uint32_t bits = 0;
        int n = 0;
        for (int c : codes)
            bits |= uint32_t(c) << n, n += 3;
        std::vector<uint8_t> data;
        // Fifteen bits round up to two bytes.
        for (int i = 0; i < (n + 7) / 8; ++i)
            data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        // The data goes out as one sub-block with its length in front, and the 0 pushed after it
        // ends the block list.
        g.push_back(static_cast<uint8_t>(data.size()));
        g.insert(g.end(), data.begin(), data.end());
        g.push_back(0);
    }
    // The GIF trailer.
    g.push_back(0x3B);
    return g;
}

TEST(PictureFiles, GifFramesBecomeOneAnimation)
{
    // A delay of 25 hundredths is expected back as 250.
    const tRef<tLogoImage> image = imageFromBytes(twoFrameGif(25), ".gif");
    ASSERT_EQ(image->frames.size(), 1u);
    ASSERT_EQ(image->frames[0].pictures.size(), 2u);
    EXPECT_TRUE(image->loop);
    const tLogoPicture& first = *image->frames[0].pictures[0];
    const tLogoPicture& second = *image->frames[0].pictures[1];
    EXPECT_EQ(first.delay(), 250);
    EXPECT_EQ(colourAt(first.image(), 0, 0), 0xFF0000u);
    EXPECT_EQ(colourAt(first.image(), 1, 0), 0x0000FFu);
    EXPECT_FALSE(second.transparentAt(0, 0));
    // Frame 1 holds indices 2 and 3, which are green and then the transparent index.
    EXPECT_TRUE(second.transparentAt(1, 0)); // the transparent index becomes the mask
    // With the extra arguments 1 and true, only one picture comes back.
    const tRef<tLogoImage> firstOnly = imageFromBytes(twoFrameGif(0), ".GIF", 1, true);
    EXPECT_EQ(firstOnly->frames[0].pictures.size(), 1u);
    EXPECT_EQ(errorOf([&] { imageFromBytes(std::vector<uint8_t>{'G', 'I', 'F'}, ".gif"); }), erImageFile);
}

TEST(PictureFiles, IconsAndUnreadableKinds)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 255));
    // The single fully transparent pixel must come back as masked, while its opaque neighbour must
    // not.
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const tRef<tLogoImage> image = imageFromBytes(written(icon, "ico"), ".ICO");
    const tLogoPicture* p = image->firstPicture();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 16);
    EXPECT_TRUE(p->transparentAt(0, 0));
    EXPECT_FALSE(p->transparentAt(1, 0));
    // Ten zero bytes under these extensions, and with no extension at all, give erEmptyImage
    // rather than erImageFile.
    for (const char* ext : {".wmf", ".emf", ".png", ""})
        EXPECT_EQ(errorOf([&] { imageFromBytes(std::vector<uint8_t>(10), ext); }), erEmptyImage) << ext;
}

// An icon file of PNG entries, the sizes given.
std::vector<uint8_t> iconFile(std::initializer_list<int> sizes)
{
    std::vector<std::vector<uint8_t>> pngs;
    for (int size : sizes) {
        // The red channel equals the size, so each entry's pixels are distinct.
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(qRgba(size, 0, 0, 255));
        pngs.push_back(written(image, "png"));
    }
    // Icon directory header: reserved 0, type 1, then the entry count.
    std::vector<uint8_t> out = {0, 0, 1, 0, uint8_t(pngs.size()), 0};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    // Data starts after the 6-byte header and 16 bytes per entry; with three entries, the first
    // PNG sits at offset 54.
    uint32_t offset = 6 + 16 * uint32_t(pngs.size());
    size_t i = 0;
    for (int size : sizes) {
        // Each entry gives width, height, no palette, reserved 0, one plane and 32 bits per pixel,
        // followed by the data size and offset.
        out.insert(out.end(), {uint8_t(size), uint8_t(size), 0, 0, 1, 0, 32, 0});
        put32(uint32_t(pngs[i].size()));
        put32(offset);
        offset += uint32_t(pngs[i++].size());
    }
    for (const auto& png : pngs)
        out.insert(out.end(), png.begin(), png.end());
    return out;
}

TEST(PictureFiles, AnIconFileGivesItsLargestPicture)
{
    // The largest entry sits in the middle of the directory, so it cannot be chosen by position
    // alone.
    const tRef<tLogoImage> image = imageFromBytes(iconFile({8, 32, 16}), ".ico");
    ASSERT_TRUE(image->firstPicture());
    EXPECT_EQ(image->firstPicture()->width(), 32);
    EXPECT_EQ(image->frames.size(), 1u);
    EXPECT_EQ(image->frames[0].pictures.size(), 1u);
}

TEST(DefaultShapes, TwentyFourFramesOfTheRightSizes)
{
    const tRef<tLogoImage> turtle = defaultTurtleImage();
    EXPECT_EQ(turtle.get(), defaultTurtleImage().get()); // one pinned instance
    ASSERT_EQ(turtle->frames.size(), 24u);
    EXPECT_TRUE(turtle->turnWithHeading);
    EXPECT_TRUE(turtle->loop);
    const tLogoPicture& up = *turtle->frames[0].pictures[0];
    EXPECT_EQ(up.width(), 15);
    EXPECT_EQ(up.height(), 24);
    EXPECT_EQ(up.hotX(), 7);
    EXPECT_EQ(up.hotY(), 13);
    for (const tLogoFrame& frame : turtle->frames) {
        ASSERT_EQ(frame.pictures.size(), 1u);
        const tLogoPicture& p = *frame.pictures[0];
        EXPECT_EQ(p.height(), 24);
        // The widths vary between 15 and 23 because frames at other angles are wider than the
        // upright one.
        EXPECT_GE(p.width(), 15);
        EXPECT_LE(p.width(), 23);
        EXPECT_EQ(p.delay(), 100);
        EXPECT_TRUE(p.hasMask());
        EXPECT_FALSE(p.transparentAt(p.hotX(), p.hotY())); // the hotspot sits on the shell
    }
}

} // namespace
