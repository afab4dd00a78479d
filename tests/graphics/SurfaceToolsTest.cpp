// The painting tools, driven by mouse events as a window delivers them: the rubber shape shows only in the
// composed picture, the shape lands on release, Shift snaps, spray paints while the button is held, a stop
// request ends the wait without drawing, and the primitives hand their results to Logo.
#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/SurfaceMouse.h"
#include "graphics/surfaces/SurfaceTools.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace zembrio;
using zembrio::testing::waitFor;
using namespace std::chrono_literals;

namespace {

constexpr tColour kWhite = 0xFFFFFF, kBlue = 0xFF0000;


tColour composedAt(tSurface& s, int x, int y)
{
    const QImage image = composeSurface(s);
    return pixelToColour(image.pixel(x, y));
}

class SurfaceToolsTest : public ::testing::Test {
protected:
    SurfaceToolsTest() { s->lineColour = kBlue; }

    // Starts the tool in another thread, as a Logo process would, and waits until it runs.
    std::future<tToolOutcome> start(tToolMode mode)
    {
        auto outcome = std::async(std::launch::async, [this, mode] {
            return runTool(s, mode, [this] { return stop.load(); });
        });
        EXPECT_TRUE(waitFor([&] { return toolMode(*s) == mode; }));
        return outcome;
    }

    bool mouse(tSurfaceMouse::tKind kind, int x, int y, int buttons, int button = 0, int shift = 0)
    {
        return deliverSurfaceMouse(*s, {kind, x, y, buttons, shift, button});
    }

    // Press, pull through the points, release at the last one.
    void drag(std::initializer_list<std::pair<int, int>> points, int shift = 0)
    {
        auto it = points.begin();
        mouse(tSurfaceMouse::press, it->first, it->second, 1, 1, shift);
        for (++it; it != points.end(); ++it)
            mouse(tSurfaceMouse::move, it->first, it->second, 1, 0, shift);
        const auto last = *(points.end() - 1);
        mouse(tSurfaceMouse::release, last.first, last.second, 0, 1, shift);
    }

    std::shared_ptr<tSurface> s = std::make_shared<tSurface>(100, 80);
    std::atomic<bool> stop{false};
};

TEST_F(SurfaceToolsTest, TheLineIsRubberUntilReleasedThenDrawn)
{
    auto outcome = start(tmLine);
    EXPECT_TRUE(mouse(tSurfaceMouse::press, 10, 10, 1, 1));
    EXPECT_TRUE(mouse(tSurfaceMouse::move, 50, 30, 1));
    s->takeChanged();
    EXPECT_TRUE(mouse(tSurfaceMouse::move, 60, 10, 1));
    // The window is asked to repaint what the rubber line covered and covers now.
    const tPixelRect changed = s->takeChanged();
    EXPECT_LE(changed.left, 10);
    EXPECT_GE(changed.bottom, 31);
    EXPECT_EQ(composedAt(*s, 35, 10), kBlue) << "the rubber line shows";
    EXPECT_EQ(composedAt(*s, 30, 20), kWhite) << "the earlier rubber line is gone";
    EXPECT_EQ(s->pixelAt(35, 10), kWhite) << "the background is untouched while pulling";
    EXPECT_TRUE(mouse(tSurfaceMouse::release, 60, 10, 0, 1));
    const tToolOutcome out = outcome.get();
    EXPECT_TRUE(out.started);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ((std::array{out.anchorX, out.anchorY, out.currentX, out.currentY}), (std::array{10, 10, 60, 10}));
    for (int x : {10, 35, 60})
        EXPECT_EQ(s->pixelAt(x, 10), kBlue) << x;
    EXPECT_EQ(toolMode(*s), tmNone);
    // Afterwards the events go to whoever else takes them (nobody here).
    EXPECT_FALSE(mouse(tSurfaceMouse::press, 5, 5, 1, 1));
}

TEST_F(SurfaceToolsTest, ShiftSnapsLinesToTheNearestOfEightDirections)
{
    const struct {
        int dx, dy, x, y;
    } cases[] = {
        {10, 2, 10, 0},     // flat enough: horizontal
        {10, 9, 10, 10},    // diagonal, both sides round(sqrt((100 + 81) / 2))
        {-10, -9, -10, -10}, // the direction is kept
        {2, -10, 0, -10},   // steep: vertical
        {0, 7, 0, 7},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int dx = c.dx, dy = c.dy;
        snapLine(dx, dy);
        EXPECT_EQ(dx, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(dy, c.y) << c.dx << "," << c.dy;
    }
}

TEST_F(SurfaceToolsTest, BoxesLandAsTheirModeSaysAndShiftMakesThemSquare)
{
    const struct {
        tToolMode mode;
        bool filled, ellipse;
    } cases[] = {
        {tmRectangle, false, false},
        {tmFilledRectangle, true, false},
        {tmEllipse, false, true},
        {tmFilledEllipse, true, true},
    };
    for (const auto& c : cases) {
        s->clean();
        auto outcome = start(c.mode);
        drag({{60, 40}, {40, 30}, {20, 20}});
        const tToolOutcome out = outcome.get();
        EXPECT_EQ((std::array{out.anchorX, out.anchorY, out.currentX, out.currentY}), (std::array{60, 40, 20, 20}));
        EXPECT_EQ(s->pixelAt(40, 30), c.filled ? kBlue : kWhite) << int(c.mode);
        // The corner: on a rectangle, outside an ellipse; the top edge (its first row inside for filled
        // shapes, which have no pen): on both.
        EXPECT_EQ(s->pixelAt(20, 20), c.ellipse ? kWhite : kBlue) << int(c.mode);
        EXPECT_EQ(s->pixelAt(40, c.filled ? 21 : 20), kBlue) << int(c.mode);
        EXPECT_EQ(s->pixelAt(61, 41), kWhite) << int(c.mode);
    }
    // With Shift the smaller side wins.
    s->clean();
    auto outcome = start(tmFilledRectangle);
    drag({{10, 10}, {40, 20}}, 2);
    const tToolOutcome out = outcome.get();
    EXPECT_EQ(out.currentX, 20);
    EXPECT_EQ(out.currentY, 20);
    EXPECT_EQ(s->pixelAt(19, 19), kBlue);
    EXPECT_EQ(s->pixelAt(25, 15), kWhite);
}

TEST_F(SurfaceToolsTest, FreehandFollowsThePointer)
{
    auto outcome = start(tmFreehand);
    drag({{5, 5}, {20, 5}, {20, 20}, {30, 30}});
    outcome.get();
    for (auto [x, y] : {std::pair{5, 5}, {12, 5}, {20, 12}, {25, 25}, {30, 30}})
        EXPECT_EQ(s->pixelAt(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(s->pixelAt(12, 12), kWhite);
}

TEST_F(SurfaceToolsTest, SprayPaintsInsideItsDiscOnlyWhileTheButtonIsHeld)
{
    s->lineWidth = 4;
    auto outcome = start(tmSpray);
    mouse(tSurfaceMouse::move, 20, 20, 0);
    std::this_thread::sleep_for(150ms); // ticks without the button: nothing
    EXPECT_EQ(composeSurface(*s), [&] {
        QImage white(100, 80, QImage::Format_RGB32);
        white.fill(colourToPixel(kWhite));
        return white;
    }());
    mouse(tSurfaceMouse::press, 50, 40, 1, 1);
    auto painted = [&] {
        int n = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                if (s->pixelAt(x, y) == kBlue) {
                    EXPECT_LE((x - 50) * (x - 50) + (y - 40) * (y - 40), 16) << x << "," << y;
                    ++n;
                }
        return n;
    };
    EXPECT_TRUE(waitFor([&] { return painted() > 0; }));
    mouse(tSurfaceMouse::release, 50, 40, 0, 1);
    outcome.get();
}

TEST_F(SurfaceToolsTest, AStopRequestEndsTheToolWithoutDrawing)
{
    auto outcome = start(tmLine);
    mouse(tSurfaceMouse::press, 10, 10, 1, 1);
    mouse(tSurfaceMouse::move, 50, 10, 1);
    EXPECT_EQ(composedAt(*s, 30, 10), kBlue);
    // Only one tool at a time on a surface.
    const tToolOutcome refused = runTool(s, tmRectangle, {});
    EXPECT_FALSE(refused.started);
    stop = true;
    const tToolOutcome out = outcome.get();
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(toolMode(*s), tmNone);
    EXPECT_EQ(composedAt(*s, 30, 10), kWhite) << "the rubber line is gone";
    EXPECT_EQ(s->pixelAt(30, 10), kWhite);
    EXPECT_FALSE(mouse(tSurfaceMouse::release, 50, 10, 0, 1));
}

TEST(SurfaceToolPrimitivesTest, TheFlexibleToolsAnswerInPixels)
{
    zembrio::testing::tRuntimeWorld w;
    w.run("new \"page [name p1]");
    const std::shared_ptr<tSurface> page = currentPage();
    ASSERT_TRUE(page);
    const struct {
        const char* primitive;
        tToolMode mode;
        std::pair<int, int> from, to;
        const char* printed;
    } cases[] = {
        {"bgflexibleline", tmLine, {10, 10}, {30, 20}, "[10 10] [30 20]\n"},
        {"bgflexibleline", tmLine, {10, 10}, {10, 10}, "\n"}, // released where it started: []
        {"bgflexiblerectangle", tmRectangle, {30, 20}, {10, 10}, "10 10 20 10\n"},
        {"bgflexiblefilledellipse", tmFilledEllipse, {5, 5}, {5, 40}, "\n"}, // no width
    };
    for (const auto& c : cases) {
        w.run(std::string("launch [print ask \"p1 [") + c.primitive + "]]", false);
        ASSERT_TRUE(waitFor([&] { return toolMode(*page) == c.mode; })) << c.primitive;
        deliverSurfaceMouse(*page, {tSurfaceMouse::press, c.from.first, c.from.second, 1, 0, 1});
        deliverSurfaceMouse(*page, {tSurfaceMouse::move, c.to.first, c.to.second, 1, 0, 0});
        deliverSurfaceMouse(*page, {tSurfaceMouse::release, c.to.first, c.to.second, 0, 0, 1});
        EXPECT_TRUE(waitFor([&] { return w.output() == c.printed; })) << c.primitive << ": " << w.output();
    }
    // The mouse state is the last event the window delivered: Alt is not part of it.
    deliverSurfaceMouse(*page, {tSurfaceMouse::move, 400, 200, 5, 7, 0});
    w.run("print ask \"p1 [mousestate]");
    EXPECT_EQ(w.output(), "5 3 [2 49]\n");
    // A process waiting for the user ends on a stop request.
    w.run("launch [ask \"p1 [bgfreehand] print \"unreached]", false);
    ASSERT_TRUE(waitFor([&] { return toolMode(*page) == tmFreehand; }));
    w.run("stopall");
    EXPECT_TRUE(waitFor([&] { return toolMode(*page) == tmNone; }));
    EXPECT_EQ(w.output().find("unreached"), std::string::npos);
}

} // namespace
