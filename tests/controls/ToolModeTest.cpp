// Tool mode reaching what lies on a page: a press on a turtle or on the bare page runs the active tool
// for it, and Esc typed into a Logo window ends the tool mode and cancels a painting tool at work. And a
// click on a button hands the keyboard to the main window.
#include "controls/ControlHosts.h"
#include "controls/buttons/Buttons.h"
#include "controls/screen/Screen.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceTools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/SettleProcesses.h"
#include "tests/support/RuntimeWorld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>


using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture for every tool test. It sets up a shown main window holding page p, whose onclick
// prints, with turtle t1 on p. It also makes a tool button tb whose tool prints "tool" and the
// name of the object the tool is used on.
class ToolModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole setup runs as one script. Every case needs all of these objects, so any error
        // stops the test here.
        ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p]\n\n"
                        "ask \"p [setevent \"onclick [print [page clicked]]]\n\n"
                        "ask \"p [new \"turtle [name t1]]\n\n"
                        "new \"toolbutton [name tb ontool [print (list \"tool myname)]]")
                      .error,
                  std::nullopt);
        // The dynamic_cast yields null when the main window object is not a tSplitwindow, and the
        // assertion then ends SetUp before the form is touched.
        main = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_TRUE(main && main->form());
        // The form is shown so that the QTest mouse and key events below reach real widgets.
        main->form()->show();
        // The screen widget that hosts the first page is the target of every click in these tests.
        screen = dynamic_cast<tgrScreen*>(childHostOf(main->pages().front()));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // Tool mode is ended and processes are left to finish, so no active tool or running
        // process carries over into the next test.
        endToolMode();
        settle();
    }

    // Returns what settleProcesses reports; every caller treats false as a failure.
    static bool settle() { return settleProcesses(); }

    // Presses tb and checks that a tool button is now active. The empty run at the end starts a
    // fresh output, so clickAt reads only what its click prints.
    void armTool()
    {
        // The global lock is held only around the lookup of tb by name; pushButton and settle run
        // with it released.
        globalLock().enter();
        tlogoobject* tool = w.main().child(Intern("tb"));
        globalLock().leave();
        ASSERT_NE(tool, nullptr);
        pushButton(tool);
        ASSERT_TRUE(settle());
        ASSERT_NE(activeToolButton(), nullptr);
        w.run("");
    }

    // The printed text once every process the click started has ended.
    std::string clickAt(QPoint at)
    {
        QTest::mouseClick(screen, Qt::LeftButton, {}, at);
        EXPECT_TRUE(settle());
        std::string printed = w.output(); // all since the last run began
        w.run("");
        return printed;
    }

    // Members are initialised in declaration order, so the QApplication exists before the runtime
    // world and before any widget SetUp makes.
    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tSplitwindow* main = nullptr;
    tgrScreen* screen = nullptr;
};

} // namespace

TEST_F(ToolModeTest, APressRunsTheToolForTheTurtleOrThePageUnderIt)
{
    // 398 by 249 is half of 796 by 499, rounded down, and t1 stands there, as the expected "tool
    // t1" shows.
    const QPoint centre = screen->contentsRect().topLeft() + QPoint(398, 249);
    // 20 by 20 from the corner is bare page, clear of the turtle.
    const QPoint bare = screen->contentsRect().topLeft() + QPoint(20, 20);
    EXPECT_EQ(clickAt(bare), "page clicked\n") << "without a tool the page has its own click";
    armTool();
    EXPECT_EQ(clickAt(centre), "tool t1\n");
    EXPECT_EQ(clickAt(bare), "tool p\n") << "the tool's press makes no click of the page";
    // Esc typed into the main form ends tool mode, so the next bare click goes back to the page's
    // own onclick.
    QTest::keyClick(main->form(), Qt::Key_Escape);
    EXPECT_EQ(activeToolButton(), nullptr);
    EXPECT_EQ(clickAt(bare), "page clicked\n");
}

TEST_F(ToolModeTest, AnObjectThatTakesNoToolsHearsItsOwnLeftDownInstead)
{
    // The turtle sees the page's variables too: the page saying no speaks for it unless it says yes.
    ASSERT_EQ(w.run("ask \"p [setevent \"onleftdown [print [page down]]]\n\n"
                    "ask \"p [ask \"t1 [setevent \"onleftdown [print [t1 down]]]]")
                  .error,
              std::nullopt);
    const QPoint centre = screen->contentsRect().topLeft() + QPoint(398, 249);
    const QPoint bare = screen->contentsRect().topLeft() + QPoint(20, 20);
    // Each row gives the instruction run inside "ask "p" and the text expected from a click on the
    // turtle and on the bare page.
    const struct {
        const char* setting;
        const char* onTurtle;
        const char* onPage;
    } cases[] = {
        {"", "tool t1\n", "tool p\n"},
        {"haveown \"acceptstools \"false", "t1 down\n", "page down\n"},
        {"ask \"t1 [haveown \"acceptstools \"true]", "tool t1\n", "page down\n"},
        {"setacceptstools 7 ask \"t1 [setacceptstools \"false]", "t1 down\n", "tool p\n"},
    };
    armTool();
    // Settings persist from row to row. In row three the turtle's own true outweighs the false the
    // page set in row two. In row four the page's value 7 is not false, so the page takes the
    // tool, while the turtle's own false sends its press to its onleftdown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_EQ(w.run(std::string("ask \"p [") + c.setting + "]").error, std::nullopt);
        w.run("");
        EXPECT_EQ(clickAt(centre), c.onTurtle);
        EXPECT_EQ(clickAt(bare), c.onPage);
        // No declining object and no row ends tool mode; the tool stays active after every row.
        ASSERT_NE(activeToolButton(), nullptr);
    }
    // A one-shot tool is not used up by an object that declines it.
    ASSERT_EQ(w.run("ask \"p [setacceptstools \"false ask \"t1 [setacceptstools \"true]] tb'setoneshot \"true").error,
              std::nullopt);
    // The page declines, so the press runs its onleftdown and the one-shot tool remains armed.
    EXPECT_EQ(clickAt(bare), "page down\n");
    EXPECT_NE(activeToolButton(), nullptr);
    EXPECT_EQ(clickAt(centre), "tool t1\n");
    // The turtle accepts, so that use spends the one-shot tool and no button is active any more.
    EXPECT_EQ(activeToolButton(), nullptr);
}

TEST_F(ToolModeTest, EscCancelsAPaintingToolAndItsCallerGoesOn)
{
    // The launched process waits inside bgflexibleline until it returns, then prints "after".
    ASSERT_EQ(w.run("launch [print ask \"p [bgflexibleline] print \"after]", false).error, std::nullopt);
    tSurface& surface = screen->surface();
    // Waits up to 3000 ms until the surface is in line mode, which shows the process has begun the
    // painting tool.
    ASSERT_TRUE(serveUntil([](void* s) { return toolMode(*static_cast<tSurface*>(s)) == tmLine; }, &surface, 3000));
    const QPoint from = screen->contentsRect().topLeft() + QPoint(10, 10);
    QTest::mousePress(screen, Qt::LeftButton, {}, from);
    QTest::mouseMove(screen, from + QPoint(60, 0));
    // Esc arrives mid-drag, after the press and a 60-pixel move but before the release.
    QTest::keyClick(main->form(), Qt::Key_Escape);
    EXPECT_EQ(toolMode(surface), tmNone);
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "\nafter\n") << "an empty line: nothing was pulled out";
    QTest::mouseRelease(screen, Qt::LeftButton, {}, from + QPoint(60, 0));
    // A point on the would-be line's path is compared with a point far from it; equal pixels mean
    // nothing was drawn.
    EXPECT_EQ(surface.pixelAt(40, 10), surface.pixelAt(5, 60)) << "the cancelled line never lands";
    EXPECT_FALSE(cancelPaintingTools()) << "nothing left to cancel";
}

TEST_F(ToolModeTest, AClickOnAButtonGivesTheKeysToTheMainWindow)
{
    // b1 is made on page p, inside the main window's form, so findChild on the form can reach it
    // by its Logo name.
    ASSERT_EQ(w.run("ask \"p [new \"button [name b1 apos [10 10] onpush [print \"pushed]]]").error, std::nullopt);
    auto* button = main->form()->findChild<QAbstractButton*>("b1");
    ASSERT_NE(button, nullptr);
    // A separate top-level line edit takes activation and focus first, so the click has to pull
    // the keyboard back to the main window.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.setFocus();
    ASSERT_TRUE(elsewhere.hasFocus());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(main->form()));
    EXPECT_FALSE(elsewhere.hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), main->form());
    EXPECT_TRUE(settle());
    EXPECT_EQ(w.output(), "pushed\n");
}
