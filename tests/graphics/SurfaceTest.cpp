// The background surface on its own: rounding, what the primitives touch, inputs far outside the bitmap,
// long operations that stop, and drawing threads beside a thread that composes copies.
#include "graphics/surfaces/Surface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <random>
#include <thread>
#include <vector>

namespace zembrio {
namespace {

constexpr tColour kWhite = 0xFFFFFF, kRed = 0x0000FF;

TEST(SurfaceTest, RoundingTakesHalvesAwayFromZero)
{
    const struct {
        double in;
        int out;
    } cases[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-1.5, -2}, {2.5, 3}, {0, 0}, {-0.49, 0},
                 {1e300, INT_MAX}, {-1e300, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfAway(c.in), c.out) << c.in;
}

TEST(SurfaceTest, TurtleCoordinatesCountFromTheOriginUpwards)
{
    tSurface s(796, 499);
    int px = 0, py = 0;
    s.turtleToPixel(0, 0, px, py);
    EXPECT_EQ(px, 398);
    EXPECT_EQ(py, 249);
    s.turtleToPixel(-398.5, 249.5, px, py);
    EXPECT_EQ(px, -1);
    EXPECT_EQ(py, -1);
    double x = 0, y = 0;
    s.pixelToTurtle(0, 0, x, y);
    EXPECT_EQ(x, -398);
    EXPECT_EQ(y, 249);
}

TEST(SurfaceTest, SizesOutsideTheWorkingRangeAreRefused)
{
    EXPECT_TRUE(validSurfaceSize(2, 2));
    EXPECT_TRUE(validSurfaceSize(8192, 8192));
    for (auto [w, h] : {std::pair<int64_t, int64_t>{1, 100}, {100, 0}, {-5, 100}, {100000, 100000},
                        {32768, 32768}, {32769, 2}})
        EXPECT_FALSE(validSurfaceSize(w, h)) << w << "x" << h;
}

TEST(SurfaceTest, ThinLinesSetExactlyTheirPixelsAndOnlyMarkWhatTheyTouch)
{
    tSurface s(100, 50);
    s.takeChanged();
    s.lineColour = kRed;
    s.line(10, 10, 20, 15);
    for (auto [x, y] : {std::pair{10, 10}, {20, 15}, {15, 13}})
        EXPECT_EQ(s.pixelAt(x, y), kRed) << x << "," << y;
    EXPECT_EQ(s.pixelAt(21, 15), kWhite);
    EXPECT_EQ(s.pixelAt(9, 10), kWhite);
    // Grown by width div 2 + 3 on every side.
    EXPECT_EQ(s.takeChanged(), (tPixelRect{7, 7, 24, 19}));
    EXPECT_TRUE(s.takeChanged().empty());
}

TEST(SurfaceTest, CoordinatesFarOutsideTheBitmapFinishAtOnce)
{
    tSurface s(100, 50);
    s.lineColour = kRed;
    const auto start = std::chrono::steady_clock::now();
    s.line(INT_MIN, 25, INT_MAX, 25);
    s.line(-2000000000, -2000000000, 2000000000, 2000000000);
    s.lineWidth = 7;
    s.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    s.rectangle({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false);
    s.rectangle({INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}, false);
    s.ellipse({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true);
    s.ellipse({-2000000000, -5, 2000000000, 2000000000}, false);
    s.linePattern = 1;
    s.rectangle({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false);
    s.rectangle({-10, -10, 1000000000, 1000000000}, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(s.pixelAt(50, 40), kRed);
    EXPECT_EQ(s.pixelAt(-1, 0), kWhite); // outside: the background colour
}

TEST(SurfaceTest, FillFloodsTheConnectedAreaOnly)
{
    tSurface s(60, 40);
    s.lineColour = 0;
    s.rectangle({10, 10, 30, 30}, false);
    s.lineColour = kRed;
    s.fill(20, 20);
    EXPECT_EQ(s.pixelAt(11, 11), kRed);
    EXPECT_EQ(s.pixelAt(28, 28), kRed);
    EXPECT_EQ(s.pixelAt(10, 10), 0);
    EXPECT_EQ(s.pixelAt(5, 5), kWhite);
    s.fill(-1, 5); // outside: nothing
    s.fill(5, 5);  // the rest of the page, around the frame
    EXPECT_EQ(s.pixelAt(59, 39), kRed);
    EXPECT_EQ(s.pixelAt(10, 10), 0);
}

TEST(SurfaceTest, AHugeSprayStopsWhenAsked)
{
    tSurface s(100, 100);
    std::minstd_rand generator(7);
    auto random = [&](int n) { return int(generator() % unsigned(n)); };
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    s.dots(50, 50, INT64_MAX, 2000000000, random, [&] { return ++asked > 3; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(asked, 4);
}

TEST(SurfaceTest, ResizingKeepsWhatIsDrawnAndFillsTheNewPart)
{
    tSurface s(20, 20);
    s.lineColour = kRed;
    s.line(0, 0, 19, 0);
    s.bgColour = 0;
    s.resize(40, 10);
    EXPECT_EQ(s.width(), 40);
    EXPECT_EQ(s.pixelAt(19, 0), kRed);
    EXPECT_EQ(s.pixelAt(30, 5), 0);
    EXPECT_EQ(s.copy().size(), QSize(40, 10));
}

// Two drawing threads and a composing thread that copies the changed part under the canvas lock, as the
// window's paint does: run under the thread sanitizer (the name matches its filter).
TEST(SurfaceProcessesTest, TwoDrawingThreadsBesideAComposer)
{
    tSurface s(200, 100);
    std::atomic<bool> done{false};
    std::atomic<int> composed{0};
    std::thread composer([&] {
        // One round after the drawing ended, so a composer that never got the processor still sees it.
        for (bool last = false; !last;) {
            last = done;
            const tPixelRect r = s.takeChanged();
            if (!r.empty()) {
                std::lock_guard lock(s.canvasLock());
                composed += s.width() > 0 ? 1 : 0;
            }
            const QImage copy = s.copy();
            EXPECT_EQ(copy.width(), 200);
        }
    });
    auto draw = [&](tColour colour, int y0) {
        for (int i = 0; i < 500; ++i) {
            s.lineColour = colour;
            s.line(0, y0 + i % 40, 199, y0 + (i * 7) % 40);
            s.rectangle({i % 150, y0, i % 150 + 10, y0 + 10}, true);
        }
    };
    std::thread first(draw, kRed, 0), second(draw, tColour(0xFF0000), 50);
    first.join();
    second.join();
    done = true;
    composer.join();
    EXPECT_GT(composed.load(), 0);
}

} // namespace
} // namespace zembrio
