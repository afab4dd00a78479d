// Pixel operations on pictures: masked drawing, scaling, rotation, and the frame a heading picks.
#include "core/errors/LogoException.h"
#include "graphics/images/LogoImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zembrio;

namespace {

// A 3 x 2 picture: red, green, blue / white, black, grey; the top-right and bottom-left pixels transparent.
tPictureRef sample(int hotX = 0, int hotY = 0)
{
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    // The mask is one bit per pixel, and a set bit marks a transparent pixel: the drawing test
    // below leaves the background showing at (2, 0) and (0, 1), the two bits set here.
    QImage mask(3, 2, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    mask.setPixel(2, 0, 1);
    mask.setPixel(0, 1, 1);
    return std::make_shared<tLogoPicture>(image, mask, hotX, hotY, 50);
}

QImage background(int w, int h)
{
    QImage dest(w, h, QImage::Format_RGB32);
    // The background colour matches none of the sample's colours, so any pixel still holding it
    // was left untouched.
    dest.fill(qRgb(1, 2, 3));
    return dest;
}

TEST(Picture, MaskedDrawingLeavesTransparentPixelsAndClips)
{
    const QRgb bg = qRgb(1, 2, 3);
    QImage dest = background(5, 4);
    // Drawn at (1, 1), sample pixel (i, j) lands on (1 + i, 1 + j): red at (1, 1), black at (2,
    // 2), and the transparent (2, 0) and (0, 1) over (3, 1) and (1, 2).
    drawMasked(dest, *sample(), 1, 1);
    EXPECT_EQ(dest.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(2, 1), qRgb(0, 255, 0));
    EXPECT_EQ(dest.pixel(3, 1), bg); // transparent
    EXPECT_EQ(dest.pixel(1, 2), bg); // transparent
    EXPECT_EQ(dest.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(dest.pixel(0, 0), bg);

    // Partly and wholly outside: only what lies inside is touched.
    for (auto [x, y] : {std::pair{-2, -1}, {4, 3}, {-10, 0}, {0, 100}, {INT32_MIN / 2, INT32_MAX / 2}}) {
        QImage d = background(5, 4);
        // Nothing is asserted here; the loop passes if each call returns, including offsets near
        // the limits of int where adding a size could overflow.
        drawMasked(d, *sample(), x, y);
    }
    QImage corner = background(5, 4);
    // At (-2, -1) only sample pixel (2, 1), grey, falls inside, on (0, 0); (1, 0) would need
    // sample column 3, past the width, so it keeps the background.
    drawMasked(corner, *sample(), -2, -1);
    EXPECT_EQ(corner.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(corner.pixel(1, 0), bg);
}

TEST(Picture, ScalingByNearestNeighbourKeepsMaskAndHotspot)
{
    // Doubling both axes, (1, 1) reads source (0, 0), red; (5, 1) reads (2, 0) and (0, 3) reads
    // (0, 1), both transparent; the hotspot (1, 1) becomes (2, 2).
    const tPictureRef big = scaledPicture(*sample(1, 1), 6, 4);
    EXPECT_EQ(big->width(), 6);
    EXPECT_EQ(big->height(), 4);
    EXPECT_EQ(big->image().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_TRUE(big->transparentAt(5, 1));
    EXPECT_TRUE(big->transparentAt(0, 3));
    EXPECT_EQ(big->hotX(), 2);
    EXPECT_EQ(big->hotY(), 2);
    const tPictureRef tiny = scaledPicture(*sample(), 0, -3); // at least one pixel
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_EQ(tiny->height(), 1);
}

TEST(Picture, RotationIsClockwiseAroundTheHotspot)
{
    // A quarter turn swaps the sides, so 3 x 2 becomes 2 x 3.
    const tPictureRef quarter = rotatedPicture(*sample(), 90);
    ASSERT_EQ(quarter->width(), 2);
    ASSERT_EQ(quarter->height(), 3);
    // Clockwise: the top row becomes the right column, read downwards.
    EXPECT_EQ(quarter->image().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(quarter->image().pixel(1, 1), qRgb(0, 255, 0));
    // (1, 2) holds the source's top-right pixel, the transparent one.
    EXPECT_TRUE(quarter->transparentAt(1, 2));
    // -90 is 270; 360 and 720 change nothing.
    EXPECT_TRUE(rotatedPicture(*sample(), -90)->samePixels(*rotatedPicture(*sample(), 270)));
    EXPECT_TRUE(rotatedPicture(*sample(), 720)->samePixels(*sample()));
    // Non-finite angles throw rather than yielding a picture, while a huge finite one still gives
    // a usable result.
    EXPECT_TRUE(rotatedPicture(*sample(), 1e300)->width() > 0); // a remainder, not a loop
    EXPECT_THROW(rotatedPicture(*sample(), std::numeric_limits<double>::quiet_NaN()), eLogoException);
    EXPECT_THROW(rotatedPicture(*sample(), std::numeric_limits<double>::infinity()), eLogoException);
}

TEST(Picture, HitTestStaysInsideThePicture)
{
    const tPictureRef p = sample();
    // Each case gives the scale of the drawn picture, a point in scaled pixels, and whether it
    // lands on an opaque pixel; zero, negative, infinite and NaN scales never hit.
    const struct {
        double sx, sy;
        int x, y;
        bool hit;
    } cases[] = {
        {1, 1, 0, 0, true},   {1, 1, 2, 0, false}, {1, 1, 2, 1, true},  {1, 1, 3, 0, false},
        {1, 1, -1, 0, false}, {2, 2, 5, 3, true},  {2, 2, 5, 1, false}, {2, 2, 6, 0, false},
        {1.5, 1.5, 4, 2, true}, // 4 / 1.5 rounds to 3, one past the row: clamped to 2
        {0, 1, 0, 0, false},  {-1, 1, 0, 0, false}, {1, 0, 0, 0, false},
        {std::numeric_limits<double>::infinity(), 1, 0, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureHit(*p, c.sx, c.sy, c.x, c.y), c.hit) << c.sx << " " << c.x << "," << c.y;
}

TEST(Picture, AnglesAreNormalisedByRemainder)
{
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-0.0, 0}, {-1e-20, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(normalisedAngle(c.in), c.out) << c.in;
    const double huge = normalisedAngle(-1e300);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 360);
}

TEST(Picture, FrameByHeading)
{
    // 24 frames give 15 degrees each, centred on their heading: frame 1 spans -7.5 up to 7.5, so
    // 7.5 opens frame 2, 180 = 12 x 15 is frame 13, and -7.6 is frame 24; frame 0 in a case means
    // only the range is checked.
    tRef<tLogoImage> image(new tLogoImage(std::vector<tLogoFrame>(24, tLogoFrame{{sample()}})));
    const struct {
        double heading;
        int frame;
    } cases[] = {{0, 1}, {352.5, 1}, {359.9, 1}, {7.4, 1}, {7.5, 2}, {22.4, 2}, {22.5, 3}, {-7.5, 1},
                 {-7.6, 24}, {180, 13}, {1e300, 0}};
    for (const auto& c : cases) {
        const int frame = frameForHeading(*image, c.heading);
        if (c.frame)
            EXPECT_EQ(frame, c.frame) << c.heading;
        else
            EXPECT_TRUE(frame >= 1 && frame <= 24);
    }
    // Headings count from zeroAngle, so heading 90 now picks frame 1.
    image->zeroAngle = 90;
    EXPECT_EQ(frameForHeading(*image, 90), 1);
    EXPECT_THROW(frameForHeading(*image, std::numeric_limits<double>::quiet_NaN()), eLogoException);
    // No frames: no division by zero; one frame: always frame 1.
    EXPECT_EQ(frameForHeading(tLogoImage(), 45), 0);
    EXPECT_EQ(frameForHeading(tLogoImage({tLogoFrame{}}), 200), 1);
}

TEST(Picture, PictureAtClampsAndSkipsEmptyFrames)
{
    const tPictureRef a = sample(), b = sample(1, 1);
    // Frame 2 exists but holds no pictures.
    const tLogoImage image({tLogoFrame{{a, b}}, tLogoFrame{}});
    EXPECT_EQ(pictureAt(image, 1, 1), a.get());
    EXPECT_EQ(pictureAt(image, 1, 2), b.get());
    // Picture numbers are clamped to the frame's count, and frame -5 with picture 0 both clamp to
    // 1.
    EXPECT_EQ(pictureAt(image, 1, 99), b.get());
    EXPECT_EQ(pictureAt(image, -5, 0), a.get());
    EXPECT_EQ(pictureAt(image, 2, 1), nullptr); // a frame without pictures
    EXPECT_EQ(pictureAt(image, 99, 1), nullptr);
    EXPECT_EQ(pictureAt(tLogoImage(), 1, 1), nullptr);
}

} // namespace
