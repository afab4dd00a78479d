// Pictures in and out of the background: placement far outside the bitmap and at huge scales, long
// drawings that stop, transparent copies, the undo exchange and what it forgets, solid colours.
#include "graphics/surfaces/BackgroundPictures.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/surfaces/SurfaceUndo.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

using namespace zembrio;

namespace {

constexpr tColour kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000;

// A w x h red picture whose top-left pixel is transparent.
tLogoPicture redPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    QImage mask(w, h, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    mask.setPixel(0, 0, 1);
    return tLogoPicture(image, mask, 0, 0);
}

QImage whiteBitmap(int w, int h)
{
    QImage bitmap(w, h, QImage::Format_RGB32);
    bitmap.fill(0xFFFFFFFFu);
    return bitmap;
}

int countRed(const QImage& bitmap)
{
    int n = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            n += bitmap.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

TEST(BackgroundPicturesTest, PlacementsOutsideTheBitmapOrHugelyScaledFinishAtOnce)
{
    const tLogoPicture picture = redPicture(3, 2);
    const struct {
        tPlacement placement;
        int red; // pixels painted on the 40 x 30 bitmap
    } cases[] = {
        {{psUpperLeft, {38, 29, 1000, 1000}}, 1},                    // clipped: its hole and one pixel
        {{psUpperLeft, {-2, -1, 10, 10}}, 1},                        // only the far corner shows
        {{psUpperLeft, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, 0},    // far away
        {{psStretch, {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}}, 40 * 30}, // all of it, one source pixel
        {{psCentre, {0, 0, 40, 30}, 1e9, 1e9}, 40 * 30},              // a giant picture, centred
        {{psTile, {0, 0, 40, 30}, 0, 1}, 0},                         // no width: nothing
        {{psTile, {0, 0, 40, 30}}, 40 * 30 - 14 * 15},               // every copy keeps its hole
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        QImage bitmap = whiteBitmap(40, 30);
        drawPlaced(bitmap, picture, c.placement);
        EXPECT_EQ(countRed(bitmap), c.red) << c.placement.style << " " << c.placement.target.left;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(BackgroundPicturesTest, ALongDrawingEndsWhenAsked)
{
    QImage bitmap = whiteBitmap(64, 4096);
    int asked = 0;
    const tPixelRect touched = drawPlaced(bitmap, redPicture(2, 2), {psTile, {0, 0, 64, 4096}},
                                          [&] { return ++asked > 2; });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(touched.bottom, 128) << "only the rows drawn before the stop";
    EXPECT_EQ(bitmap.pixel(1, 200), qRgb(255, 255, 255));
}

TEST(BackgroundPicturesTest, TransparentCopiesLeaveOutTheBackgroundColour)
{
    tSurface s(20, 10);
    s.lineColour = kRed;
    s.rectangle({2, 2, 6, 5}, true);
    const tRef<tLogoImage> clear = takePicture(s, {0, 0, 8, 6}, false, false);
    const tLogoPicture& p = *clear->firstPicture();
    EXPECT_EQ(p.width(), 8);
    EXPECT_EQ(p.height(), 6);
    EXPECT_EQ(p.hotX(), 4);
    EXPECT_EQ(p.hotY(), 3);
    EXPECT_TRUE(p.transparentAt(0, 0));
    EXPECT_EQ(p.image().pixel(0, 0), qRgb(0, 0, 0)) << "transparent pixels are black";
    EXPECT_FALSE(p.transparentAt(3, 3));
    // Opaque, hotspot at the top-left; a rectangle that misses the bitmap takes all of it.
    const tRef<tLogoImage> all = takePicture(s, {100, 100, 120, 120}, true, true);
    const tLogoPicture& q = *all->firstPicture();
    EXPECT_EQ(q.width(), 20);
    EXPECT_FALSE(q.hasMask());
    EXPECT_EQ(q.hotX(), 0);
}

TEST(BackgroundPicturesTest, UndoExchangesAndASecondUndoTakesItBack)
{
    auto s = std::make_shared<tSurface>(30, 20);
    auto other = std::make_shared<tSurface>(30, 20);
    s->lineColour = kRed;
    s->rectangle({0, 0, 5, 5}, true);
    saveForUndo(s);
    s->lineColour = kBlue;
    s->rectangle({0, 0, 30, 20}, true);
    EXPECT_FALSE(undoDrawing(*other)) << "the undo bitmap belongs to another surface";
    EXPECT_TRUE(undoDrawing(*s));
    EXPECT_EQ(s->pixelAt(1, 1), kRed);
    EXPECT_EQ(s->pixelAt(10, 10), kWhite);
    EXPECT_TRUE(undoDrawing(*s));
    EXPECT_EQ(s->pixelAt(10, 10), kBlue);
    // A surface that changed size meanwhile keeps its size; the saved picture fills its top-left.
    s->resize(40, 10);
    EXPECT_TRUE(undoDrawing(*s));
    EXPECT_EQ(s->width(), 40);
    EXPECT_EQ(s->height(), 10);
    EXPECT_EQ(s->pixelAt(1, 1), kRed);
    EXPECT_EQ(s->pixelAt(35, 5), kWhite);
}

TEST(BackgroundPicturesTest, UndoForgetsASurfaceThatWent)
{
    auto s = std::make_shared<tSurface>(30, 20);
    saveForUndo(s);
    const tSurface* address = s.get();
    s.reset();
    // A new surface may be made at the same address: it must not take the old picture.
    auto fresh = std::make_shared<tSurface>(30, 20);
    EXPECT_FALSE(undoDrawing(*fresh)) << (fresh.get() == address ? "at the same address" : "elsewhere");
    saveForUndo(fresh);
    forgetUndo(fresh.get());
    EXPECT_FALSE(undoDrawing(*fresh));
}

TEST(BackgroundPicturesTest, SolidColoursFollowTheDisplayDepth)
{
    const struct {
        tColour in;
        int depth;
        tColour out;
    } cases[] = {
        {rgbColour(1, 2, 3), 32, rgbColour(1, 2, 3)},
        {rgbColour(1, 2, 3), 24, rgbColour(1, 2, 3)},
        {rgbColour(255, 255, 255), 16, rgbColour(255, 255, 255)},
        {rgbColour(9, 130, 250), 16, rgbColour(8, 130, 247)},
        {rgbColour(9, 130, 250), 15, rgbColour(8, 132, 247)},
        {rgbColour(250, 10, 10), 8, rgbColour(255, 0, 0)},
        {rgbColour(0, 0, 0), 4, paletteColour(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(solidColour(c.in, c.depth), c.out) << std::hex << c.in << " at " << std::dec << c.depth;
}

// The ranges of "any" come from variables a program sets; ranges of one value make them exact.
TEST(AnyValuesTest, SettingsNarrowTheRandomValues)
{
    zembrio::testing::tRuntimeWorld w;
    const struct {
        const char* settings;
        int x, y, angle, width; // on an 11 x 11 surface
    } cases[] = {
        {"make \"anypos [5 7] make \"anyangle [30 30] make \"anypenwidth 0", 5, 5, 30, 0},
        {"make \"anypos 20 make \"anyangle [-40 -40] make \"anypenwidth [-3 -3]", 5, 5, 40, 3},
        {"make \"anypos [x 0] make \"anyangle [x 0] make \"anypenwidth [7 y]", 5, 0, 0, 7},
    };
    for (const auto& c : cases) {
        w.run(c.settings);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(anyPixel(11, 0), c.x) << c.settings;
            const int y = anyPixel(11, 1);
            EXPECT_TRUE(c.y == 0 ? y >= 0 && y <= 10 : y == c.y) << c.settings << ": " << y;
            EXPECT_EQ(anyAngle(), c.angle) << c.settings;
            if (c.width == 7) {
                const int width = anyPenWidth();
                EXPECT_TRUE(width >= 7 && width <= 20) << width;
            } else {
                EXPECT_EQ(anyPenWidth(), c.width) << c.settings;
            }
            EXPECT_LT(anyLinePattern(), 6);
        }
    }
}

} // namespace
