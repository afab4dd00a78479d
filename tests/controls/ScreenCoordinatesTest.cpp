// Coordinates of pages and panes shown in a window: turtle points to the screen and back, the pointer
// moved and read in each object's coordinates, what buttons and windows pass on to their page, and panes
// moved by the user when the program asks for it.
#include "controls/ControlHosts.h"
#include "controls/screen/Screen.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "graphics/surfaces/Pages.h"
#include "platform/GuiThread.h"
#include "runtime/objects/MainWindowRef.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

std::string pair(QPoint p)
{
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

tgrScreen* childScreen(QWidget* parent)
{
    for (QObject* child : parent->children())
        if (auto* screen = dynamic_cast<tgrScreen*>(child))
            return screen;
    return nullptr;
}

class ScreenCoordinatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A page of 200 x 100 (origin in its centre) in the main window, a pane on it at [30 40] with
        // its origin moved to its top-left pixel, a button on the page.
        ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p size [200 100]]\n\n"
                        "ask \"p [new \"pane [name q apos [30 40] size [60 50]]]\n\n"
                        "ask \"p'q [setorigin [0 0]]\n\nask \"p [new \"button [name b apos [5 5]]]")
                      .error,
                  std::nullopt);
        auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_TRUE(main && main->form());
        main->form()->move(50, 60);
        main->form()->show();
        page = dynamic_cast<tgrScreen*>(childHostOf(main->pages().front()));
        ASSERT_NE(page, nullptr);
        pane = childScreen(page);
        ASSERT_NE(pane, nullptr);
        QApplication::processEvents();
    }

    // The screen point of a background pixel as the widget shows it.
    static QPoint onScreen(tgrScreen* s, QPoint pixel) { return s->mapToGlobal(s->contentsRect().topLeft() + pixel); }

    std::string print(const std::string& instruction)
    {
        const tRunResult r = w.run("print " + instruction);
        EXPECT_EQ(r.error, std::nullopt) << instruction << ": " << r.message;
        return r.output;
    }

    void runs(const std::string& instruction)
    {
        const tRunResult r = w.run(instruction);
        EXPECT_EQ(r.error, std::nullopt) << instruction << ": " << r.message;
    }

    // Serves the GUI thread until the condition holds; false when it did not within the time.
    static bool served(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        bool held = false;
        waitServingGuiRequests([&] { return (held = condition()) || std::chrono::steady_clock::now() > end; });
        return held;
    }

    // The pointer goes to a pixel of the page, as the user moves it (the move reaches the widgets).
    void pointTo(QPoint pixel)
    {
        QCursor::setPos(page->mapToGlobal(pixel));
        served([] { return false; }, std::chrono::milliseconds(20));
    }

    // The pointer goes to a pixel of the page and the left button goes down or up there, as the window
    // gets it from the system.
    void leftButton(bool down, QPoint pixel)
    {
        pointTo(pixel);
        QWindow* window = page->window()->windowHandle();
        const QPoint at = window->mapFromGlobal(page->mapToGlobal(pixel));
        if (down)
            QTest::mousePress(window, Qt::LeftButton, {}, at);
        else
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }

    // With the left button held, the pointer goes to a pixel of the page until the pane's corner has
    // come there: a move made while "@drag" still runs is dropped, and the user's next move catches up.
    bool dragPaneTo(QPoint pixel)
    {
        for (int i = 0; i < 100; ++i) {
            pointTo(pixel + QPoint(1, 0));
            pointTo(pixel);
            if (served([&] { return pane->pos() == pixel; }, std::chrono::milliseconds(50)))
                return true;
        }
        return false;
    }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tgrScreen* page = nullptr;
    tgrScreen* pane = nullptr;
};

} // namespace

TEST_F(ScreenCoordinatesTest, TurtlePointsGoToTheScreenWhereTheWidgetShowsThemAndBack)
{
    struct tCase {
        const char* object;
        QPoint turtle;
        QPoint pixel;
        bool onPane;
    };
    const tCase cases[] = {
        {"p", {0, 0}, {100, 50}, false},
        {"p", {-100, 50}, {0, 0}, false},
        {"p", {30, -20}, {130, 70}, false},
        {"p'q", {0, 0}, {0, 0}, true},
        {"p'q", {12, -7}, {12, 7}, true},
    };
    for (const tCase& c : cases) {
        const std::string point = "[" + pair(c.turtle) + "]";
        const QPoint screen = onScreen(c.onPane ? pane : page, c.pixel);
        EXPECT_EQ(print("ask \"" + std::string(c.object) + " [toscreen " + point + "]"), pair(screen) + "\n")
            << c.object << " " << point;
        EXPECT_EQ(print("ask \"" + std::string(c.object) + " [toobject [" + pair(screen) + "]]"), pair(c.turtle) + "\n")
            << c.object << " " << point;
    }
    // What the window asks its page: a point of the page to the screen.
    EXPECT_EQ(print("ask \"window1 [.windowspos [-100 50]]"), pair(onScreen(page, {0, 0})) + "\n");
}

TEST_F(ScreenCoordinatesTest, ThePointerMovesToPointsOfEachObjectAndIsReadBack)
{
    ASSERT_EQ(w.run("newclass [] \"gadget []\n\nnew \"gadget [name g1]").error, std::nullopt);
    struct tCase {
        const char* instruction;
        tgrScreen* widget; // nullptr: screen pixels
        QPoint pixel;
    };
    const tCase cases[] = {
        {"ask \"p [setmousepos [-90 40]]", page, {10, 10}},
        // the window passes it on to the page it shows
        {"ask \"window1 [.setmousepos [-95 45]]", page, {5, 5}},
        {"ask \"p'q [setmousepos [7 -8]]", pane, {7, 8}},
        // a button to what holds it
        {"ask \"p'b [setmousepos [3 -4]]", page, {103, 54}},
        // an object outside pages and windows: the main object's, in screen pixels
        {"ask \"g1 [setmousepos [33 44]]", nullptr, {33, 44}},
    };
    for (const tCase& c : cases) {
        QCursor::setPos(0, 0);
        runs(c.instruction);
        EXPECT_EQ(QCursor::pos(), c.widget ? onScreen(c.widget, c.pixel) : c.pixel) << c.instruction;
    }
    // Read back in each one's coordinates: the pointer is now at screen [33 44].
    EXPECT_EQ(print("ask \"g1 [mousepos]"), "33 44\n");
    EXPECT_EQ(print("ask \"p'b [mousepos]"), print("ask \"p [mousepos]"));
}

TEST_F(ScreenCoordinatesTest, APaneGoesInFrontOfOrBehindTheOtherControlsOfItsPage)
{
    auto widgets = [&] {
        std::vector<QWidget*> out;
        for (QObject* child : page->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                out.push_back(widget);
        return out;
    };
    ASSERT_GE(widgets().size(), 2u); // the pane and the button
    // Made first, the pane starts at the back.
    runs("ask \"p'q [tofront]");
    EXPECT_EQ(widgets().back(), pane);
    runs("ask \"p'q [toback]");
    EXPECT_EQ(widgets().front(), pane);
}

TEST_F(ScreenCoordinatesTest, APaneAskedToMoveFollowsThePointerUntilAClickThatIsTheMovesOwn)
{
    runs("ask \"p'q [setevent \"onclick [print \"clicked]]");
    runs("ask \"p'q [startmove]");
    EXPECT_EQ(QCursor::pos(), pane->mapToGlobal(pane->rect().center()));
    pointTo({120, 60});
    EXPECT_EQ(pane->geometry().center(), QPoint(120, 60));
    leftButton(true, {120, 60});
    leftButton(false, {120, 60});
    const QPoint corner = QPoint(120, 60) - pane->rect().center();
    EXPECT_EQ(pane->pos(), corner);
    // The move has ended: the pane stays, and reports where it is, in pixels and from the page's origin.
    pointTo({40, 30});
    EXPECT_EQ(pane->pos(), corner);
    const QPoint logical(corner.x() - 100, 50 - corner.y()); // the page's origin is its centre, y up
    EXPECT_EQ(print("(list ask \"p'q [apos] ask \"p'q [pos])"), "[" + pair(corner) + "] [" + pair(logical) + "]\n");
    EXPECT_EQ(w.output().find("clicked"), std::string::npos);
    // It moves again when asked again.
    runs("ask \"p'q [startmove]");
    pointTo({60, 50});
    EXPECT_EQ(pane->geometry().center(), QPoint(60, 50));
    leftButton(true, {60, 50});
    leftButton(false, {60, 50});
}

TEST_F(ScreenCoordinatesTest, APaneDraggedWhileTheLeftButtonIsHeldFollowsThePointerUntilTheRelease)
{
    runs("ask \"p'q [setevent \"ondrag [print \"dragged]]");
    // No button held: nothing starts.
    pointTo({150, 20});
    runs("ask \"p'q [startdrag]");
    pointTo({160, 20});
    EXPECT_EQ(pane->pos(), QPoint(30, 40));
    // Pressed on the pane: the pane knows where. Asked to drag, it is held by its top-left corner, which
    // comes to the pointer.
    leftButton(true, {35, 47});
    EXPECT_EQ(print("ask \"p'q [clickedpos]"), "5 -7\n");
    const tRunResult r = w.run("ask \"p'q [startdrag]");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "dragged\n");
    EXPECT_EQ(pane->pos(), QPoint(35, 47));
    ASSERT_TRUE(dragPaneTo({150, 70}));
    ASSERT_TRUE(dragPaneTo({60, 20}));
    leftButton(false, {60, 20});
    EXPECT_EQ(print("(list ask \"p'q [apos] ask \"p'q [pos] ask \"p'q [clickedpos])"), "[60 20] [-40 30] [0 0]\n");
    // Let go, it stays.
    pointTo({100, 80});
    served([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(pane->pos(), QPoint(60, 20));
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(ScreenCoordinatesTest, AFrozenPaneOrOneOnAFrozenPageIsNeitherMovedNorDragged)
{
    struct tCase {
        const char* frozen;
        const char* command;
    };
    const tCase cases[] = {
        {"p'q", "startmove"},
        {"p", "startmove"},
        {"p'q", "startdrag"},
        {"p", "startdrag"},
    };
    for (const tCase& c : cases) {
        const std::string what = std::string(c.frozen) + " " + c.command;
        leftButton(true, {10, 80});
        runs("ask \"" + std::string(c.frozen) + " [freezeme] ask \"p'q [" + c.command + "]");
        pointTo({150, 70});
        pointTo({160, 80});
        served([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(pane->pos(), QPoint(30, 40)) << what;
        leftButton(false, {160, 80});
        runs("ask \"" + std::string(c.frozen) + " [unfreezeme]");
        EXPECT_EQ(print("ask \"p'q [apos]"), "30 40\n") << what;
    }
}

// Without windows there is nothing to move: both commands are accepted and change nothing.
TEST(PanesWithoutWindows, StartMoveAndStartDragLeaveThePaneWhereItIs)
{
    tRuntimeWorld w;
    releaseGuiThread();
    const tRunResult r = w.run("new \"page [name p]\n\nask \"p [new \"pane [name q apos [30 40]]]\n\n"
                               "ask \"p'q [startmove startdrag print (list apos clickedpos)]");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "[30 40] [0 0]\n");
}
