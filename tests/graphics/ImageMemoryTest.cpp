// What pages and pictures may take of the memory: the runtime-wide budget of bitmaps and pictures, and
// the decode budget of one image, one file and one project load. The full-size cases are in
// bench/memory-reproducers.sh.
#include "core/errors/LogoException.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/lgf/ImageChunks.h"
#include "graphics/surfaces/Surface.h"
#include "shell/lgf/LgfChunks.h"

#include <gtest/gtest.h>

#include <vector>

namespace zembrio {
namespace {

constexpr int64_t kMB = int64_t(1) << 20;

// A BMP file of w x h pixels that is a few dozen bytes whatever its size: 8-bit run-length coded, ending
// at once (every pixel keeps colour 0).
std::vector<uint8_t> tinyBmp(int w, int h)
{
    std::vector<uint8_t> f;
    auto u16 = [&](uint32_t v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const uint32_t offset = 14 + 40 + 2 * 4;
    f.push_back('B'), f.push_back('M');
    u32(offset + 2), u32(0), u32(offset);
    u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(8), u32(1 /* RLE8 */), u32(2), u32(0), u32(0);
    u32(2), u32(0);
    u32(0x000000), u32(0xFFFFFF); // the palette
    f.push_back(0), f.push_back(1); // end of bitmap
    return f;
}

// An image body of one frame of n such pictures.
std::vector<uint8_t> imageBody(int n, int w, int h)
{
    std::vector<uint8_t> body;
    lgf::tLgfWriter b(body);
    b.real(0);
    b.byte(1);
    b.byte(0);
    b.int32(1); // frames
    b.int32(1); // chunks in the frame group
    const size_t set = b.beginChunk("FS 1");
    b.int32(n);
    const std::vector<uint8_t> bmp = tinyBmp(w, h);
    for (int i = 0; i < n; ++i) {
        b.int32(1);
        b.chunk("FI 1", bmp);
    }
    b.endChunk(set);
    return body;
}

// A graphic file (or a project's image chunks) of images of pictures: each image holds perImage pictures.
std::vector<uint8_t> imageFile(int images, int perImage, int w, int h)
{
    std::vector<uint8_t> file;
    lgf::tLgfWriter out(file);
    out.beginFile(4);
    const std::vector<uint8_t> body = imageBody(perImage, w, h);
    for (int i = 0; i < images; ++i)
        out.chunk("IM 1", body, true);
    return file;
}

class ImageMemoryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setImageMemoryBudget(0);
        setDecodeBudget(0);
    }
};

TEST_F(ImageMemoryTest, TheDefaultBudgetIsAQuarterOfTheMachineAtMost)
{
    EXPECT_GE(defaultImageMemoryBudget(), 64 * kMB);
    EXPECT_EQ(imageMemoryBudget(), defaultImageMemoryBudget());
    setImageMemoryBudget(5 * kMB);
    EXPECT_EQ(imageMemoryBudget(), 5 * kMB);
    setImageMemoryBudget(0);
    EXPECT_EQ(imageMemoryBudget(), defaultImageMemoryBudget());
}

TEST_F(ImageMemoryTest, PagesCountTheirBitmapsAndWhatDoesNotFitIsOutOfMemory)
{
    const int64_t before = imageMemoryInUse();
    setImageMemoryBudget(before + 10 * kMB);
    {
        tSurface page(1024, 1024); // 4 MB
        EXPECT_EQ(imageMemoryInUse(), before + 4 * kMB);
        // No page is made without its pixels, and a refusal counts nothing.
        EXPECT_THROW(tSurface(2048, 2048), eOutOfMemory);
        EXPECT_EQ(imageMemoryInUse(), before + 4 * kMB);
        // Growing counts the new bitmap beside the old one until they change places.
        EXPECT_THROW(page.resize(2048, 1024), eOutOfMemory);
        EXPECT_EQ(page.width(), 1024);
        EXPECT_EQ(page.imageLocked().width(), 1024);
        page.resize(1024, 512);
        EXPECT_EQ(imageMemoryInUse(), before + 2 * kMB);
        page.resize(1024, 2048);
        EXPECT_EQ(imageMemoryInUse(), before + 8 * kMB);
        EXPECT_THROW(page.copy(), eOutOfMemory);
    }
    EXPECT_EQ(imageMemoryInUse(), before);
}

TEST_F(ImageMemoryTest, PicturesCountTheirPixelsOnceHoweverTheyAreShared)
{
    const int64_t before = imageMemoryInUse();
    setImageMemoryBudget(before + 6 * kMB);
    QImage pixels(1024, 1024, QImage::Format_RGB32);
    pixels.fill(0);
    {
        auto picture = std::make_shared<tLogoPicture>(pixels, QImage());
        EXPECT_EQ(imageMemoryInUse(), before + 4 * kMB);
        tPictureRef moved = picture->withHotspot(1, 2);
        tPictureRef slower = moved->withDelay(100);
        EXPECT_EQ(imageMemoryInUse(), before + 4 * kMB);
        EXPECT_THROW(std::make_shared<tLogoPicture>(pixels, QImage()), eOutOfMemory);
        picture.reset();
        moved.reset();
        EXPECT_EQ(imageMemoryInUse(), before + 4 * kMB);
        EXPECT_THROW(scaledPicture(*slower, 2048, 1024), eOutOfMemory);
        EXPECT_THROW(rotatedPicture(*slower, 45), eOutOfMemory);
    }
    EXPECT_EQ(imageMemoryInUse(), before);
}

TEST_F(ImageMemoryTest, AnImageDecodesWithinOneBudget)
{
    // The file: 100 tiny pictures of 4096 x 4096 (6.46 GB decoded); here 100 of 256 x 256 and a
    // budget of 10 of them.
    setDecodeBudget(10 * 256 * 256);
    const std::vector<uint8_t> many = imageFile(1, 100, 256, 256);
    EXPECT_LT(many.size(), 10000u);
    EXPECT_THROW(readImageAt(many, 1, false), eOutOfMemory);
    EXPECT_THROW(imageFromBytes(many, ".lgf", 1, false), eOutOfMemory);
    // The first picture alone fits, and so does an image within the budget.
    EXPECT_EQ(readImageAt(many, 1, true)->frames.at(0).pictures.size(), 1u);
    EXPECT_EQ(readImageAt(imageFile(1, 10, 256, 256), 1, false)->frames.at(0).pictures.size(), 10u);
}

TEST_F(ImageMemoryTest, AFileAndAProjectLoadDecodeWithinOneBudget)
{
    // A project of 100 images of one such picture each: every image fits, all of them together do not.
    setDecodeBudget(10 * 256 * 256);
    const std::vector<uint8_t> project = imageFile(100, 1, 256, 256);
    EXPECT_THROW(readImages(project, -1, false), eOutOfMemory);
    EXPECT_EQ(readImages(project, 10, false).size(), 10u);
    EXPECT_EQ(readImageAt(project, 100, false)->frames.size(), 1u);
}

TEST_F(ImageMemoryTest, PicturesPastTheMemoryBudgetAreRefusedBeforeTheyAreDecoded)
{
    const int64_t before = imageMemoryInUse();
    setImageMemoryBudget(before + 2 * kMB);
    // 1024 x 1024 decodes to 4 MB: refused on the header's word.
    EXPECT_THROW(imageFromBytes(imageFile(1, 1, 1024, 1024), ".lgf", 1, false), eOutOfMemory);
    EXPECT_THROW(imageFromBytes(tinyBmp(1024, 1024), ".bmp", 1, false), eOutOfMemory);
    EXPECT_EQ(imageMemoryInUse(), before);
    EXPECT_EQ(imageFromBytes(tinyBmp(256, 256), ".bmp", 1, false)->frames.size(), 1u);
}

} // namespace
} // namespace zembrio
