// Turtles below the Logo surface: range walks against the step-by-step walk they shorten, the object
// list's stacking and mouse routing, and turtles moving, colliding and being erased in parallel processes
// while a painter composes the page.
#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/ObjectList.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "graphics/turtles/RangeWalk.h"
#include "tests/support/PagePainter.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace zembrio;

namespace {

// --- range walks ---

// Where the walk from p towards t leaves the range: the parameter along the segment and the edge, per
// axis (2 when that axis stays inside).
struct tExit {
    double tauX = 2, tauY = 2, ex = 0, ey = 0;
};

tExit exitOf(double px, double py, double tx, double ty, const tRangeBox& r)
{
    tExit e;
    if (tx < r.minX || tx > r.maxX) {
        e.ex = tx < r.minX ? r.minX : r.maxX;
        e.tauX = (e.ex - px) / (tx - px);
    }
    if (ty < r.minY || ty > r.maxY) {
        e.ey = ty < r.minY ? r.minY : r.maxY;
        e.tauY = (e.ey - py) / (ty - py);
    }
    return e;
}

// The walk as the rules state it: one exit point, one jump or mirror at a time.
tWalk wrapLongWay(double px, double py, double tx, double ty, const tRangeBox& r)
{
    tWalk w;
    const double sx = r.maxX - r.minX - 1, sy = r.maxY - r.minY - 1;
    while (tx < r.minX || tx > r.maxX || ty < r.minY || ty > r.maxY) {
        const double dx = tx - px, dy = ty - py;
        const auto [tauX, tauY, ex, ey] = exitOf(px, py, tx, ty, r);
        if (tauX <= tauY) {
            py += tauX * dy;
            tx += ex == r.minX ? sx : -sx;
            px = ex == r.minX ? r.maxX : r.minX;
        } else {
            px += tauY * dx;
            ty += ey == r.minY ? sy : -sy;
            py = ey == r.minY ? r.maxY : r.minY;
        }
        w.segments.push_back({});
    }
    w.x = tx;
    w.y = ty;
    return w;
}

tWalk bounceLongWay(double px, double py, double tx, double ty, const tRangeBox& r)
{
    tWalk w;
    while (tx < r.minX || tx > r.maxX || ty < r.minY || ty > r.maxY) {
        const double dx = tx - px, dy = ty - py;
        const auto [tauX, tauY, ex, ey] = exitOf(px, py, tx, ty, r);
        const double tau = std::min(tauX, tauY);
        const double nx = tauX <= tauY ? ex : px + tau * dx, ny = tauY <= tauX ? ey : py + tau * dy;
        if (tauX <= tauY)
            tx = 2 * ex - tx;
        if (tauY <= tauX)
            ty = 2 * ey - ty;
        px = nx;
        py = ny;
        w.reflected = true;
        w.bx = px;
        w.by = py;
        w.segments.push_back({});
    }
    w.x = tx;
    w.y = ty;
    return w;
}

struct tWalkCase {
    const char* what;
    double px, py, tx, ty;
    tRangeBox range;
};

const tRangeBox kPage{0, 795, 0, 498};
const tRangeBox kSmall{100, 140, 200, 230};

const tWalkCase kWalks[] = {
    {"inside", 398, 249, 420, 260, kPage},
    {"one crossing to the right", 398, 249, 998, 249, kPage},
    {"one crossing up", 398, 249, 398, -100, kPage},
    {"many crossings on a slant", 120, 210, 120 + 5000 * 0.6, 210 - 5000 * 0.8, kSmall},
    {"many crossings to the left and down", 130, 220, 130 - 20000 * 0.28, 220 + 20000 * 0.96, kSmall},
    {"from an edge outwards", 140, 215, 260, 215, kSmall},
};

TEST(TurtleRangeWalk, ShortWalksEndWhereTheStepByStepWalkEnds)
{
    for (const tWalkCase& c : kWalks) {
        const tWalk wrap = walkWrap(c.px, c.py, c.tx, c.ty, c.range);
        const tWalk wrapRef = wrapLongWay(c.px, c.py, c.tx, c.ty, c.range);
        EXPECT_NEAR(wrap.x, wrapRef.x, 1e-6) << c.what;
        EXPECT_NEAR(wrap.y, wrapRef.y, 1e-6) << c.what;
        const tWalk bounce = walkBounce(c.px, c.py, c.tx, c.ty, c.range);
        const tWalk bounceRef = bounceLongWay(c.px, c.py, c.tx, c.ty, c.range);
        EXPECT_NEAR(bounce.x, bounceRef.x, 1e-6) << c.what;
        EXPECT_NEAR(bounce.y, bounceRef.y, 1e-6) << c.what;
        EXPECT_EQ(bounce.reflected, bounceRef.reflected) << c.what;
        if (bounceRef.reflected) {
            EXPECT_NEAR(bounce.bx, bounceRef.bx, 1e-6) << c.what;
            EXPECT_NEAR(bounce.by, bounceRef.by, 1e-6) << c.what;
        }
        // Every crossing draws a segment, then the last piece. Where the slant meets a corner exactly, the
        // step-by-step walk may see its two mirrors one rounding apart.
        EXPECT_EQ(wrap.segments.size(), wrapRef.segments.size() + 1) << c.what;
        EXPECT_NEAR(double(bounce.segments.size()), double(bounceRef.segments.size() + 1), 1) << c.what;
    }
}

TEST(TurtleRangeWalk, LongWalksDrawTheirLastPartAndEndAsTheLongWay)
{
    // 200,000 crossings each way: the step-by-step walk still runs, but draws far more than is seen.
    const double d = 8e6;
    const tWalk wrap = walkWrap(120, 210, 120 + d * 0.6, 210 - d * 0.8, kSmall);
    const tWalk wrapRef = wrapLongWay(120, 210, 120 + d * 0.6, 210 - d * 0.8, kSmall);
    EXPECT_NEAR(wrap.x, wrapRef.x, 1e-3);
    EXPECT_NEAR(wrap.y, wrapRef.y, 1e-3);
    EXPECT_LE(wrap.segments.size(), size_t(2 * kMaxDrawnCrossings + 1));
    const tWalk bounce = walkBounce(120, 210, 120 + d * 0.6, 210 - d * 0.8, kSmall);
    const tWalk bounceRef = bounceLongWay(120, 210, 120 + d * 0.6, 210 - d * 0.8, kSmall);
    EXPECT_NEAR(bounce.x, bounceRef.x, 1e-3);
    EXPECT_NEAR(bounce.y, bounceRef.y, 1e-3);
    EXPECT_NEAR(bounce.bx, bounceRef.bx, 1e-3);
    EXPECT_NEAR(bounce.by, bounceRef.by, 1e-3);
    EXPECT_LE(bounce.segments.size(), size_t(kMaxDrawnCrossings + 1));
}

TEST(TurtleRangeWalk, HugeAndDegenerateWalksEndInsideTheRange)
{
    const struct {
        const char* what;
        tRangeBox range;
        double tx, ty;
    } cases[] = {
        {"1e12 on the page", kPage, 398 + 1e12, 249 - 7e11},
        {"1e300 on the page", kPage, -1e300, 1e299},
        {"zero-wide range", {10, 10, 20, 20}, 5000, -5000},
        {"two pixels wide", {10, 11, 20, 21}, 5000, -5000},
        {"three pixels wide", {10, 12, 20, 22}, 1e9, -1e9},
    };
    for (const auto& c : cases) {
        const double sx = c.range.minX, sy = c.range.minY;
        for (const tWalk& w : {walkWrap(sx, sy, c.tx, c.ty, c.range), walkBounce(sx, sy, c.tx, c.ty, c.range)}) {
            EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y)) << c.what;
            EXPECT_GE(w.x, c.range.minX) << c.what;
            EXPECT_LE(w.x, c.range.maxX) << c.what;
            EXPECT_GE(w.y, c.range.minY) << c.what;
            EXPECT_LE(w.y, c.range.maxY) << c.what;
            EXPECT_LE(w.segments.size(), size_t(4 * kMaxDrawnCrossings + 20)) << c.what;
        }
    }
}

// A stroke hides the others of its move only when the whole box lies inside it, with room to spare.
TEST(TurtleRangeWalk, AStrokeCoversTheBoxOnlyWithRoomToSpare)
{
    const tRangeBox box{0, 100, 0, 100};
    const struct {
        const char* what;
        tSegment s;
        double width;
        bool covers;
    } cases[] = {
        {"a thin pen", {0, 0, 100, 100}, 1, false},
        {"across the middle, half the width just reaching the edges", {0, 50, 100, 50}, 100, false},
        {"across the middle, a little wider", {0, 50, 100, 50}, 110, true},
        {"a dot in the centre reaching past the corners", {50, 50, 50, 50}, 150, true},
        {"a dot in the centre short of the corners", {50, 50, 50, 50}, 140, false},
        {"along one edge, short of the other", {0, 0, 100, 0}, 200, false},
        {"along one edge, past the other", {0, 0, 100, 0}, 210, true},
        {"far away", {1000, 1000, 2000, 2000}, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strokeCoversBox(c.s, c.width, box), c.covers) << c.what;
    // "rt 45 fd 1e8" from the middle of a page of 8192 x 8192: two thousand segments, of which the first
    // already covers the page when the pen is wider than the page, and none when it is narrower.
    const tRangeBox page{0, 8191, 0, 8191}, shown{0, 8192, 0, 8192};
    const tWalk w = walkWrap(4096, 4096, 4096 + 1e8 * std::sqrt(0.5), 4096 - 1e8 * std::sqrt(0.5), page);
    EXPECT_GT(w.segments.size(), size_t(kMaxDrawnCrossings));
    EXPECT_TRUE(strokeCoversBox(w.segments.front(), 65536, shown));
    for (const tSegment& s : w.segments)
        EXPECT_FALSE(strokeCoversBox(s, 2000, shown));
}

TEST(TurtleRangeWalk, TowardsFollowsTheCompass)
{
    const struct {
        double dx, dy; // pixels, y down
        double heading;
    } cases[] = {{0, 0, 0}, {0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, 270}, {10, -10, 45}, {-10, 10, 225},
                 {-10, -10, 315}};
    for (const auto& c : cases)
        EXPECT_NEAR(headingTowards(100, 100, 100 + c.dx, 100 + c.dy), c.heading, 1e-9) << c.dx << " " << c.dy;
}

// --- the object list ---

class tFakeRecord : public tSurfaceRecord {
public:
    tFakeRecord(std::string name, tPixelRect bounds, int kind = kRectRecord) : m_name(std::move(name)), m_b(bounds), m_kind(kind) {}
    tPixelRect bounds() const override { return m_b; }
    bool shown() const override { return visible; }
    bool sensitive() const override { return touchable; }
    int kind() const override { return m_kind; }
    void paint(QImage& dest, int ox, int oy) override
    {
        for (int y = m_b.top; y < m_b.bottom; ++y)
            for (int x = m_b.left; x < m_b.right; ++x)
                if (x - ox >= 0 && y - oy >= 0 && x - ox < dest.width() && y - oy < dest.height())
                    dest.setPixel(x - ox, y - oy, colour);
    }
    bool hitTest(int, int) const override { return true; }
    void mousePress(int, int x, int y, int) override { log += "press " + std::to_string(x) + "," + std::to_string(y) + ";"; }
    void mouseMove(int, int, int) override { log += "move;"; }
    void mouseRelease(int, int, int, int) override { log += "release;"; }
    void mouseClick() override { log += "click;"; }
    void mouseEnter() override { log += "enter;"; }
    void mouseLeave() override { log += "leave;"; }
    tlogoobject* object() const override { return nullptr; }
    std::string name() const override { return m_name; }

    bool visible = true, touchable = true;
    uint32_t colour = 0xFF0000FF;
    std::string log;

private:
    std::string m_name;
    tPixelRect m_b;
    int m_kind;
};

tSurfaceMouse mouse(tSurfaceMouse::tKind kind, int x, int y, int buttons = 0, int shift = 0)
{
    tSurfaceMouse e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.button = kind == tSurfaceMouse::press || kind == tSurfaceMouse::release ? 1 : 0;
    e.shift = shift;
    return e;
}

TEST(TurtleObjectList, TheTopRecordUnderThePointerGetsTheMouse)
{
    tSurface surface(100, 100);
    auto low = std::make_shared<tFakeRecord>("low", tPixelRect{10, 10, 50, 50});
    auto high = std::make_shared<tFakeRecord>("high", tPixelRect{30, 30, 70, 70});
    surface.objects().add(low);
    surface.objects().add(high);
    EXPECT_LT(low->serial(), high->serial());

    // The top one takes the press (relative to its corner), keeps the moves while the button is held,
    // and the click when it is still under the pointer.
    EXPECT_TRUE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::press, 40, 40, 1)));
    EXPECT_TRUE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::move, 20, 20, 1)));
    EXPECT_TRUE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::release, 40, 40)));
    EXPECT_TRUE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::click, 40, 40)));
    EXPECT_EQ(high->log, "press 10,10;move;release;click;");
    EXPECT_EQ(low->log, "");

    // Hidden or insensitive records let the pointer through; hovering sends leave and enter.
    high->log.clear();
    high->visible = false;
    EXPECT_TRUE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::move, 40, 40)));
    EXPECT_EQ(low->log, "enter;move;");
    high->visible = true;
    high->touchable = false;
    low->touchable = false;
    EXPECT_FALSE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::move, 40, 40)));
    EXPECT_EQ(low->log, "enter;move;leave;");
    // A click without a captured record under the pointer is the surface's own.
    EXPECT_FALSE(deliverSurfaceMouse(surface, mouse(tSurfaceMouse::click, 90, 90)));
    EXPECT_EQ(high->log, "");
}

TEST(TurtleObjectList, StackingAndComposition)
{
    tSurface surface(100, 100);
    auto a = std::make_shared<tFakeRecord>("a", tPixelRect{10, 10, 30, 30});
    auto b = std::make_shared<tFakeRecord>("b", tPixelRect{20, 20, 40, 40});
    auto selection = std::make_shared<tFakeRecord>("sel", tPixelRect{0, 0, 5, 5}, 2);
    a->colour = 0xFFFF0000;
    b->colour = 0xFF00FF00;
    for (const auto& r : {a, b, selection})
        surface.objects().add(r);
    auto names = [&] {
        std::string out;
        for (const tRecordRef& r : surface.objects().records())
            out += r->name() + " ";
        return out;
    };
    // The later record is painted on top; the background stays as it is.
    EXPECT_EQ(composeSurface(surface).pixel(25, 25), 0xFF00FF00u);
    EXPECT_EQ(surface.copy().pixel(25, 25), 0xFFFFFFFFu);
    // To the front stays below a selection; to the back goes to the bottom.
    surface.objects().toFront(a.get());
    EXPECT_EQ(names(), "b a sel ");
    EXPECT_EQ(composeSurface(surface, {20, 20, 30, 30}).pixel(5, 5), 0xFFFF0000u);
    surface.objects().toBack(a.get());
    EXPECT_EQ(names(), "a b sel ");
    // The same order is no change; another is, and records of kind 2 keep their place.
    EXPECT_FALSE(surface.objects().setOrder({a.get(), b.get()}));
    EXPECT_TRUE(surface.objects().setOrder({b.get(), a.get()}));
    EXPECT_EQ(names(), "b a sel ");
    surface.objects().remove(b.get());
    EXPECT_EQ(names(), "a sel ");
    // Hidden records are not painted.
    a->visible = false;
    EXPECT_EQ(composeSurface(surface).pixel(15, 15), 0xFFFFFFFFu);
}

// --- turtles in processes ---

// Turtles bounce, collide and are made and erased in parallel processes while another thread composes
// the page as the window would; the thread sanitizer watches the locks.
TEST(TurtleGrObjectCollisions, ErasingTurtlesWhileOthersMoveAndCollideIsSafe)
{
    zembrio::testing::tRuntimeWorld world;
    const zembrio::testing::tPagePainter painter; // until the world ends
    const zembrio::testing::tRunResult r = world.run(
        "new \"page [name p1]\n\n"
        "to mover :n\n"
        "ask \"p1 [ask :n [setrange [[-60 60] [60 -60]] setrangestyle \"bounce setsensitive \"true repeat 300 [fd 7 rt 13]]]\n"
        "end\n\n"
        "to churn\n"
        "repeat 60 [ask \"p1 [ignore new \"turtle [name ghost sensitive true] eraseobject \"ghost]]\n"
        "end\n\n"
        "ask \"p1 [ignore new \"turtle [name m1] ignore new \"turtle [name m2 pos [10 10]] ignore new \"turtle [name ghost]]\n\n"
        "ask \"p1 [ask \"m1 [setevent \"oncollide [make \"hits 1]]]\n\n"
        "launch [mover \"m1]\n\n"
        "launch [mover \"m2]\n\n"
        "launch [churn]\n\n"
        "launch [repeat 100 [ask \"p1 [ignore overlappedpos [0 0] ignore allturtles]]]\n");
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_TRUE(world.reports().empty());
}

// The window's tooltip over a turtle is its hint; a hidden turtle has none to give.
TEST(TurtleObjectList, TheHintUnderThePointerIsTheTurtles)
{
    zembrio::testing::tRuntimeWorld world;
    world.run("new \"page [name p1]\n\nask \"p1 [ignore new \"turtle [name t1 transparentclick true]]\n\n"
              "ask \"p1 [ask \"t1 [sethint \"hello]]");
    const std::shared_ptr<tSurface> page = currentPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(surfaceHintAt(*page, 398, 249), "hello");
    EXPECT_EQ(surfaceHintAt(*page, 100, 100), "");
    world.run("ask \"p1 [ask \"t1 [ht]]");
    EXPECT_EQ(surfaceHintAt(*page, 398, 249), "");
}

// --- dragging with the mouse ---

// Moves the pointer with the left button held, as a user keeps doing, until the onDrag handler has
// printed "dragged" (moves that come while the turtle's last event still runs are dropped).
bool dragTo(zembrio::testing::tRuntimeWorld& world, tSurface& page, int x, int y)
{
    for (int i = 0; i < 300; ++i) {
        deliverSurfaceMouse(page, mouse(tSurfaceMouse::move, x, y, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (world.output().find("dragged") != std::string::npos)
            return true;
    }
    return false;
}

// A page p1 with a turtle t1 made with the settings and given the commands; the page's surface.
std::shared_ptr<tSurface> pageWithTurtle(zembrio::testing::tRuntimeWorld& world, const std::string& settings,
                                         const std::string& commands)
{
    const auto r = world.run("new \"page [name p1]\n\nask \"p1 [ignore new \"turtle [name t1 " + settings +
                             "]]\n\nask \"p1 [ask \"t1 [" + commands + "]]");
    EXPECT_FALSE(r.error) << r.message;
    return currentPage();
}

std::string turtlePos(zembrio::testing::tRuntimeWorld& world)
{
    return world.run("ask \"p1 [print ask \"t1 [pos]]").output;
}

bool blankBackground(tSurface& page)
{
    const QImage image = page.copy();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

// The default page is 796 x 499 with its origin at (398, 249). A turtle with auto-drag follows the
// mouse without drawing or colliding, fenced like ".setpos" unless its range style is window, and runs
// its onDrag handler after each step.
TEST(TurtleGrObjectDragging, AutoDragMovesTheTurtleWithoutPenCollisionsOrEvents)
{
    zembrio::testing::tRuntimeWorld world;
    const std::shared_ptr<tSurface> page =
        pageWithTurtle(world, "transparentclick true sensitive true",
                       "setautodrag true setevent \"ondrag [print \"dragged] setevent \"oncollide [print \"collided] "
                       "setevent \"onbounce [print \"bounced]");
    ASSERT_TRUE(page);
    world.run("ask \"p1 [ignore new \"turtle [name t2 pos [52 49] sensitive true]]");
    const struct {
        const char* style;
        int grabX, grabY; // where the press lands, from the turtle's position in pixels
        int toX, toY;     // where the mouse goes
        const char* pos;
    } cases[] = {
        {"wrap", 0, 0, 450, 200, "52 49"},
        {"wrap", 3, -2, 450, 200, "49 47"}, // grabbed 3 right of and 2 above its position
        {"bounce", 0, 0, 900, 600, "397 -249"}, // fenced at the bottom-right pixel
        {"window", 0, 0, 900, 600, "502 -351"},
    };
    for (const auto& c : cases) {
        auto r = world.run(std::string("ask \"p1 [ask \"t1 [setrangestyle \"") + c.style + " pu home pd]]");
        ASSERT_FALSE(r.error) << r.message;
        const int fromX = 398 + c.grabX, fromY = 249 + c.grabY;
        deliverSurfaceMouse(*page, mouse(tSurfaceMouse::press, fromX, fromY, 1));
        EXPECT_TRUE(dragTo(world, *page, c.toX, c.toY)) << c.style << " " << c.toX;
        deliverSurfaceMouse(*page, mouse(tSurfaceMouse::release, c.toX, c.toY));
        const std::string seen = world.output();
        EXPECT_EQ(seen.find("collided"), std::string::npos) << c.style << " " << c.toX;
        EXPECT_EQ(seen.find("bounced"), std::string::npos) << c.style << " " << c.toX;
        EXPECT_EQ(turtlePos(world), std::string(c.pos) + "\n") << c.style << " " << c.toX;
        EXPECT_TRUE(blankBackground(*page)) << c.style << " " << c.toX;
    }
    EXPECT_TRUE(world.reports().empty());
}

// "startDrag" while the left button is down: the turtle jumps to the pointer and follows it.
TEST(TurtleGrObjectDragging, StartDragNeedsTheLeftButton)
{
    zembrio::testing::tRuntimeWorld world;
    const std::shared_ptr<tSurface> page = pageWithTurtle(world, "", "setevent \"ondrag [print \"dragged]");
    ASSERT_TRUE(page);
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 10, 10));
    auto r = world.run("ask \"p1 [ask \"t1 [startdrag]]\n\nask \"p1 [print ask \"t1 [pos]]");
    EXPECT_EQ(r.output, "0 0\n") << "no button held: nothing happens";
    // A press beside the turtle, then startDrag: the turtle comes to the pointer, then follows it.
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::press, 10, 10, 1));
    r = world.run("ask \"p1 [ask \"t1 [startdrag]]\n\nwait 200\n\nask \"p1 [print ask \"t1 [pos]]");
    EXPECT_EQ(r.output, "dragged\n-388 239\n");
    ASSERT_TRUE(dragTo(world, *page, 20, 30));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::release, 20, 30));
    EXPECT_EQ(turtlePos(world), "-378 219\n");
    // A frozen turtle stays where it is.
    world.run("ask \"p1 [ask \"t1 [freezeme]]");
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::press, 100, 100, 1));
    r = world.run("ask \"p1 [ask \"t1 [startdrag]]\n\nwait 100\n\nask \"p1 [print ask \"t1 [pos]]");
    EXPECT_EQ(r.output, "-378 219\n");
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::release, 100, 100));
    EXPECT_TRUE(world.reports().empty());
}

// "startMove": the turtle follows the pointer without a button held, drawing nothing, until a press,
// which it keeps to itself.
TEST(TurtleGrObjectDragging, StartMoveFollowsThePointerUntilAPress)
{
    zembrio::testing::tRuntimeWorld world;
    const std::shared_ptr<tSurface> page = pageWithTurtle(
        world, "transparentclick true", "setevent \"onleftdown [print \"down] setevent \"onmousemove [print \"moved]");
    ASSERT_TRUE(page);
    auto positionIs = [&](const char* pos) { return turtlePos(world) == std::string(pos) + "\n"; };
    world.run("ask \"p1 [ask \"t1 [startmove]]");
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 450, 200));
    EXPECT_TRUE(positionIs("52 49"));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 900, 600)); // fenced
    EXPECT_TRUE(positionIs("397 -249"));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 10, 10));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::press, 10, 10, 1));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::release, 10, 10));
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 100, 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(world.output().find("down"), std::string::npos);
    EXPECT_EQ(world.output().find("moved"), std::string::npos);
    EXPECT_TRUE(positionIs("-388 239"));
    EXPECT_TRUE(blankBackground(*page));
    // Frozen, it stays.
    world.run("ask \"p1 [ask \"t1 [freezeme startmove]]");
    deliverSurfaceMouse(*page, mouse(tSurfaceMouse::move, 450, 200));
    EXPECT_TRUE(positionIs("-388 239"));
    EXPECT_TRUE(world.reports().empty());
}

} // namespace
