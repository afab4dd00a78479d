// The surface widget: what it paints, how often, where the mouse goes, and its size and place.
#include "controls/screen/Screen.h"
#include "graphics/surfaces/ObjectList.h"
#include "graphics/surfaces/Selection.h"
#include "graphics/surfaces/SurfaceMouse.h"
#include "tests/support/GuiApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Each test gets the shared GUI application and its own 200 by 100 surface; the fixture's shared
// pointer keeps the surface alive after any screen made inside a test is destroyed, which the
// dropped-repaint test relies on.
class ScreenTest : public ::testing::Test {
protected:
    QApplication& app = guiApplication();
    std::shared_ptr<tSurface> surface = std::make_shared<tSurface>(200, 100);
};

// Runs the Qt event loop for the given wall time, giving each pass at most 5 ms, so timers, posted
// repaints and tooltip delays can happen while the test waits; zero or less returns at once.
void serveFor(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The mouse events the records saw.
std::vector<tSurfaceMouse> gSeen;
// Stands in for the surface's record mouse handler: it keeps every event in arrival order and
// returns true. gSeen is shared by all tests, so a test clears it before use.
bool recordSeen(tSurface&, const tSurfaceMouse& e)
{
    gSeen.push_back(e);
    return true;
}

} // namespace

TEST_F(ScreenTest, PaintsWhatProcessesDrewAfterTheWidgetWasMade)
{
    tgrScreen screen(surface, nullptr, nullptr);
    screen.show();
    // Lets the first paint happen before anything is drawn, so the count taken next is a baseline
    // that only the drawing can raise.
    serveFor(30);
    surface->lineColour = 0x0000FF; // red
    surface->rectangle({20, 20, 60, 50}, true);
    int before = screen.paintCount();
    serveFor(60);
    EXPECT_GT(screen.paintCount(), before);
    const QImage shown = screen.grab().toImage();
    // (40, 30) lies inside the filled rectangle from (20, 20) to (60, 50); (100, 80) lies outside
    // it and must show the white background.
    EXPECT_EQ(shown.pixelColor(40, 30), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(100, 80), QColor(255, 255, 255));
}

TEST_F(ScreenTest, RepaintsAtMostSixtyTimesASecondHoweverFastProcessesDraw)
{
    tgrScreen screen(surface, nullptr, nullptr);
    screen.show();
    serveFor(30);
    std::atomic<bool> stop{false};
    std::atomic<int> lines{0};
    // Draws from another thread as fast as it can; lines counts the draws, so the test can show
    // the drawer far outran any paint rate.
    std::thread drawer([&] {
        for (int i = 0; !stop.load(); ++i, ++lines)
            surface->line(i % 200, 0, 199 - i % 200, 99);
    });
    const int before = screen.paintCount();
    QElapsedTimer t;
    t.start();
    serveFor(500);
    const qint64 elapsed = t.elapsed();
    // The loop only checks stop, so it must be set before join or join would wait forever.
    stop = true;
    drawer.join();
    const int paints = screen.paintCount() - before;
    EXPECT_GT(lines.load(), 1000);
    EXPECT_GE(paints, 3);
    // Paints are capped at one per kPaintIntervalMs over the measured time, with two more allowed
    // for the window's ends; at least three shows painting kept going under the load.
    EXPECT_LE(paints, elapsed / tgrScreen::kPaintIntervalMs + 2);
}

TEST_F(ScreenTest, ARepaintAskedForAfterTheWidgetWentIsDropped)
{
    {
        // The screen lives only inside this block, so the line drawn afterwards asks for a repaint
        // that no widget is left to serve.
        tgrScreen screen(surface, nullptr, nullptr);
        screen.show();
        serveFor(20);
    }
    // From another thread, as processes ask.
    std::thread drawer([&] { surface->line(0, 0, 199, 99); });
    drawer.join();
    serveFor(20); // nothing left to call: no crash
    // The surface still holds the change, since no screen took it.
    EXPECT_FALSE(surface->takeChanged().empty());
}

TEST_F(ScreenTest, MouseEventsReachTheSurfaceInItsPixels)
{
    // Installs the recording handler and keeps the one it replaces, which is put back right after
    // the click so later tests get it again.
    const tSurfaceMouseHandler records = setRecordMouseHandler(recordSeen);
    gSeen.clear();
    QWidget parent;
    parent.resize(400, 300);
    // kBorder gives the screen a frame, so surface pixels start at the contents rectangle's left
    // edge; the click at frame + 30, frame + 40 must arrive as (30, 40).
    tgrScreen screen(surface, nullptr, &parent, tgrScreen::kBorder);
    screen.move(10, 10);
    parent.show();
    serveFor(20);
    const int frame = screen.contentsRect().left();
    QTest::mouseClick(&screen, Qt::LeftButton, Qt::ShiftModifier, QPoint(frame + 30, frame + 40));
    setRecordMouseHandler(records);
    // One QTest click must give exactly three records.
    ASSERT_EQ(gSeen.size(), 3u);
    // The click comes before the release, as a control hears it.
    EXPECT_EQ(gSeen[0].kind, tSurfaceMouse::press);
    EXPECT_EQ(gSeen[1].kind, tSurfaceMouse::click);
    EXPECT_EQ(gSeen[2].kind, tSurfaceMouse::release);
    EXPECT_EQ(gSeen[0].x, 30);
    EXPECT_EQ(gSeen[0].y, 40);
    EXPECT_EQ(gSeen[0].buttons, 1);
    EXPECT_EQ(gSeen[0].button, 1);
    EXPECT_EQ(gSeen[0].shift, 2);
    // buttons is 1 on the press and 0 on the release, once the left button is up.
    EXPECT_EQ(gSeen[2].buttons, 0);
    // What mousestate reads.
    EXPECT_EQ(surface->mouse().x, 30);
}

// A record with a hint, answering the mouse over its whole rectangle.
class tHintedRecord : public tSurfaceRecord {
public:
    tHintedRecord(tPixelRect bounds, std::string hint) : m_bounds(bounds), m_hint(std::move(hint)) {}
    tPixelRect bounds() const override { return m_bounds; }
    bool shown() const override { return true; }
    int kind() const override { return kRectRecord; }
    void paint(QImage&, int, int) override {}
    // True for any point, so which record is hit rests on its bounds alone.
    bool hitTest(int, int) const override { return true; }
    std::string hint() const override { return m_hint; }
    tlogoobject* object() const override { return nullptr; }
    std::string name() const override { return m_hint; }

private:
    tPixelRect m_bounds;
    std::string m_hint;
};

// Qt asks for a tooltip: the topmost record under the pointer gives its hint; none, or one without a
// hint, shows nothing.
TEST_F(ScreenTest, TheToolTipIsTheHintOfTheRecordUnderThePointer)
{
    surface->objects().add(std::make_shared<tHintedRecord>(tPixelRect{10, 10, 60, 50}, "low"));
    // Overlaps the first record from x 40 to 60 and is added later, so at (50, 20) it is the
    // topmost and its hint wins.
    surface->objects().add(std::make_shared<tHintedRecord>(tPixelRect{40, 10, 90, 50}, "high"));
    // A record with an empty hint: the pointer over it shows no tooltip.
    surface->objects().add(std::make_shared<tHintedRecord>(tPixelRect{120, 10, 160, 50}, ""));
    tgrScreen screen(surface, nullptr, nullptr, tgrScreen::kBorder);
    screen.show();
    serveFor(20);
    const int frame = screen.contentsRect().left();
    const struct {
        int x, y;
        const char* tip; // nullptr: no tooltip shows
    } cases[] = {{20, 20, "low"}, {50, 20, "high"}, {130, 20, nullptr}, {100, 80, nullptr}, {20, 20, "low"}};
    for (const auto& c : cases) {
        const QPoint at(frame + c.x, frame + c.y);
        QHelpEvent help(QEvent::ToolTip, at, screen.mapToGlobal(at));
        // The screen must accept the tooltip event in every case, including those that show
        // nothing.
        EXPECT_TRUE(QApplication::sendEvent(&screen, &help));
        serveFor(c.tip ? 20 : 400); // a hidden tip goes after a short delay
        EXPECT_EQ(QToolTip::isVisible(), c.tip != nullptr) << c.x << "," << c.y;
        if (c.tip)
            EXPECT_EQ(QToolTip::text().toStdString(), c.tip) << c.x << "," << c.y;
    }
    // Leaves no tooltip behind for later tests.
    QToolTip::hideText();
}

TEST_F(ScreenTest, FollowsTheSurfaceSizeAndStaysCentred)
{
    QWidget parent;
    parent.resize(400, 300);
    tgrScreen screen(surface, nullptr, &parent);
    screen.setCentred(true);
    // Centred in the 400 by 300 parent: x = (400 - 200) / 2 = 100, y = (300 - 100) / 2 = 100.
    EXPECT_EQ(screen.geometry(), QRect(100, 100, 200, 100));
    surface->resize(300, 50);
    screen.followSurfaceSize();
    // After followSurfaceSize the 300 by 50 screen is centred again: (400 - 300) / 2 = 50, (300 -
    // 50) / 2 = 125.
    EXPECT_EQ(screen.geometry(), QRect(50, 125, 300, 50));
    parent.resize(500, 500);
    // recentre uses the new parent size: (500 - 300) / 2 = 100 and (500 - 50) / 2 = 225.
    screen.recentre();
    EXPECT_EQ(screen.pos(), QPoint(100, 225));
}

TEST_F(ScreenTest, AUserResizeReachesTheBackgroundOnceAndNeverBouncesBack)
{
    tgrScreen screen(surface, nullptr, nullptr, tgrScreen::kSizingFrame);
    screen.show();
    int calls = 0;
    screen.onUserResize = [&](int width, int height) {
        ++calls;
        surface->resize(width, height);
        screen.followSurfaceSize(); // as the mirror's change does: the sizes agree now
    };
    const QMargins frame = screen.contentsMargins();
    screen.resize(250 + frame.left() + frame.right(), 120 + frame.top() + frame.bottom());
    // The callback's own followSurfaceSize resizes the screen a second time, yet onUserResize has
    // run only once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(surface->width(), 250);
    EXPECT_EQ(surface->height(), 120);

    // A fixed-size background keeps its size.
    tgrScreen fixed(surface, nullptr, nullptr, tgrScreen::kFixedSize);
    fixed.show();
    fixed.onUserResize = [&](int, int) { ++calls; };
    // A kFixedSize screen does not pass a resize on, so calls stays at 1.
    fixed.resize(80, 80);
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreenTest, TheSelectionGetsItsKeysAndItsHandlesTheSizingCursor)
{
    tgrScreen screen(surface, nullptr, nullptr);
    screen.show();
    serveFor(20);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(0xFFFF0000u);
    // Selects a 10 by 10 picture at (20, 20) to (30, 30); the fill value is opaque red in Qt's
    // ARGB order.
    makeSelection(surface, std::make_shared<tLogoPicture>(red, QImage()), {20, 20, 30, 30});
    // The bottom-right handle sits on the frame, one pixel beyond the picture's last one.
    QTest::mouseMove(&screen, QPoint(30, 30));
    serveFor(10);
    // Over the handle the screen shows the diagonal sizing cursor; away from the selection it goes
    // back to the arrow.
    EXPECT_EQ(screen.cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(&screen, QPoint(100, 60));
    serveFor(10);
    EXPECT_EQ(screen.cursor().shape(), Qt::ArrowCursor);
    // A key the selection does not use leaves it; Enter drops it onto the background.
    QTest::keyClick(&screen, Qt::Key_A);
    EXPECT_TRUE(currentSelection());
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_FALSE(currentSelection());
    // After Return the picture is part of the background: (25, 25) reads 0x0000FF, the same red
    // value the first test draws with.
    EXPECT_EQ(surface->pixelAt(25, 25), 0x0000FFu);
}
