// Window objects with their forms: the main window, pages shown in windows, what the screen shows, and
// processes that draw or erase while the GUI thread paints.
#include "controls/ControlHosts.h"
#include "controls/screen/Screen.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Pages.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"
#include "shell/project/ProjectLoader.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture with helpers that find windows, their current page and page screens.
class WindowsTest : public ::testing::Test {
protected:
    // Returns null when no child has that name or when the child is not a split window; the lock
    // is held only for the lookup.
    tSplitwindow* windowNamed(const std::string& name)
    {
        globalLock().enter();
        auto* o = dynamic_cast<tSplitwindow*>(w.main().child(Intern(name)));
        globalLock().leave();
        return o;
    }
    // Null when the page's host is not a tgrScreen.
    tgrScreen* screenOfPage(tlogoobject* page) { return dynamic_cast<tgrScreen*>(childHostOf(page)); }
    tlogopage* current(tSplitwindow* window) { return window->currentPage(); }

    static bool idle(void*)
    {
        processRegistry().reapFinished();
        return processRegistry().empty();
    }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
};

} // namespace

TEST_F(WindowsTest, OnlyTheFirstMainWindowIsTheMainWindow)
{
    // The plain window made first does not count; only the first "mainwindow" becomes the main
    // window.
    ASSERT_EQ(w.run("new \"window [name plain]\n\nnew \"mainwindow [name main1]\n\nnew \"mainwindow [name main2]").error,
              std::nullopt);
    EXPECT_EQ(mainWindowObject(), windowNamed("main1"));
    ASSERT_EQ(w.run("eraseobject \"main2").error, std::nullopt);
    EXPECT_EQ(mainWindowObject(), windowNamed("main1"));
    ASSERT_EQ(w.run("eraseobject \"main1").error, std::nullopt);
    // With main1 erased, no main window remains; the plain window is not promoted.
    EXPECT_EQ(mainWindowObject(), nullptr);
}

TEST_F(WindowsTest, PagesMadeOutsideWindowsAreShownCentredInTheMainWindow)
{
    ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p1 size [300 200]]\n\nnew \"page [name p2]").error,
              std::nullopt);
    auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->pages().size(), 2u);
    tlogopage* p1 = main->pages()[0];
    tlogopage* p2 = main->pages()[1];
    // The last page made is current in the window and in the global current-page state.
    EXPECT_EQ(current(main), p2);
    EXPECT_EQ(currentPage(), p2->surface);
    tgrScreen* s1 = screenOfPage(p1);
    tgrScreen* s2 = screenOfPage(p2);
    ASSERT_TRUE(s1 && s2);
    EXPECT_TRUE(s1->isHidden());
    EXPECT_FALSE(s2->isHidden());
    // The main window's page area fits the natural page size; a smaller page sits in its middle.
    EXPECT_EQ(main->form()->pageArea()->contentsRect().size(), QSize(796, 499));
    const QRect area = main->form()->pageArea()->contentsRect();
    // The smaller page is centred with (796 - 300) / 2 = 248 and (499 - 200) / 2 = 149 as offsets.
    EXPECT_EQ(s1->pos(), area.topLeft() + QPoint((796 - 300) / 2, (499 - 200) / 2));
    // The user cannot shrink it until the page is cut away.
    main->form()->resize(200, 100);
    EXPECT_EQ(main->form()->pageArea()->contentsRect().size(), QSize(796, 499));
    // window1 is the name the unnamed main window receives, as this ask shows.
    ASSERT_EQ(w.run("ask \"window1 [showpage \"p1]").error, std::nullopt);
    EXPECT_FALSE(s1->isHidden());
    EXPECT_TRUE(s2->isHidden());
    EXPECT_EQ(childHostOf(main), main->form()->pageArea());
    // Resizing a page by its property resizes its widget.
    ASSERT_EQ(w.run("ask \"p1 [setsize [120 80]]").error, std::nullopt);
    EXPECT_EQ(s1->size(), QSize(120, 80));
}

TEST_F(WindowsTest, AWindowTakesItsCaptionSizeAndPositionFromItsCreationList)
{
    // Caption, position and size are all taken from the creation list.
    ASSERT_EQ(w.run("new \"window [name win caption [Hello] pos [30 40] size [320 240]]").error, std::nullopt);
    tSplitwindow* win = windowNamed("win");
    ASSERT_TRUE(win && win->form());
    EXPECT_EQ(win->form()->windowTitle(), "Hello");
    EXPECT_EQ(win->form()->size(), QSize(320, 240));
    ASSERT_EQ(w.run("ask \"win [setcaption \"Again setwidth 400]").error, std::nullopt);
    EXPECT_EQ(win->form()->windowTitle(), "Again");
    EXPECT_EQ(win->form()->width(), 400);
    // Window points to the screen and back.
    const tRunResult r = w.run("print ask \"win [toobject toscreen [10 20]]");
    EXPECT_EQ(r.output, "10 20\n");
}

TEST_F(WindowsTest, WindowsWithoutACaptionAreTitledWithTheProjectsName)
{
    // The project name is read when each window is made, so restoring it after creation keeps the
    // titles, as the checks that follow show.
    const std::string before = gStartup.applicationTitle;
    gStartup.applicationTitle = "Flower garden";
    ASSERT_EQ(w.run("new \"mainwindow [name main1]\n\nnew \"window [name plain]\n\n"
                    "new \"window [name titled caption [Hello]]").error,
              std::nullopt);
    gStartup.applicationTitle = before;
    for (const char* name : {"main1", "plain"}) {
        tSplitwindow* win = windowNamed(name);
        ASSERT_TRUE(win && win->form()) << name;
        EXPECT_EQ(win->form()->windowTitle(), "Flower garden") << name;
    }
    EXPECT_EQ(windowNamed("titled")->form()->windowTitle(), "Hello");
}

// The screen shows what a page drew: on the offscreen platform through the widget, on a display
// through the window system's own picture of the window.
TEST(Screenshot, TheMainWindowShowsItsPageAsDrawn)
{
    QApplication& app = guiApplication();
    (void)app;
    tRuntimeWorld w;
    ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p]\n\n"
                    "ask \"p [setbgcolour [220 230 255] setbglinecolour [255 0 0] bgfilledrectangle [100 100 200 120] "
                    "setbglinecolour 1 setbglinewidth 5 bgline [50 400 700 60] bgellipse [400 200 200 150]]")
                  .error,
              std::nullopt);
    auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
    ASSERT_TRUE(main && main->form());
    TLogoWinCtl* form = main->form();
    form->show();
    form->raise();
    // When ZEMBRIO_SCREENSHOT is set, the captured picture is also saved there as a PNG.
    const QString shot = QString::fromLocal8Bit(std::getenv("ZEMBRIO_SCREENSHOT") ? std::getenv("ZEMBRIO_SCREENSHOT")
                                                                                   : "");
    // ZEMBRIO_TEST_DISPLAY switches capture from the widget's own rendering to the window system's
    // picture, after the window is exposed.
    const bool onDisplay = std::getenv("ZEMBRIO_TEST_DISPLAY") != nullptr;
    if (onDisplay) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // 300 ms lets the form paint before the capture.
    QTest::qWait(300);
    QImage picture = onDisplay ? form->screen()->grabWindow(form->winId()).toImage() : form->grab().toImage();
    if (!shot.isEmpty())
        picture.save(shot, "PNG");
    tgrScreen* page = dynamic_cast<tgrScreen*>(childHostOf(main->pages().front()));
    ASSERT_NE(page, nullptr);
    // Page coordinates are mapped into the form, since the picture covers the whole form.
    const QPoint at = page->mapTo(form, QPoint(0, 0));
    EXPECT_EQ(picture.pixelColor(at + QPoint(150, 160)), QColor(255, 0, 0));   // the rectangle
    EXPECT_EQ(picture.pixelColor(at + QPoint(20, 20)), QColor(220, 230, 255));  // the background
}

// Two processes draw on a page while the GUI thread paints it; then a window is erased while a process
// draws on its page. Run under the thread sanitizer too.
TEST_F(WindowsTest, WindowProcessesDrawWhileTheGuiThreadPaints)
{
    ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p]").error, std::nullopt);
    auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
    main->form()->show();
    tgrScreen* screen = screenOfPage(main->pages().front());
    ASSERT_NE(screen, nullptr);
    // The paint count is taken before the processes start, so the later check proves the GUI
    // thread painted while they drew.
    const int before = screen->paintCount();
    // Two processes draw 300 random shapes each, inside the 796 by 499 page; false starts them
    // without waiting for them.
    ASSERT_EQ(w.run("launch [repeat 300 [ask \"p [bgline (list random 796 random 499 random 796 random 499)]]]\n\n"
                    "launch [repeat 300 [ask \"p [bgfilledrectangle (list random 700 random 400 20 20)]]]",
                    false)
                  .error,
              std::nullopt);
    // Serves until both processes end, at most 10 s, then 50 ms more for pending paints.
    serveUntil(idle, nullptr, 10000);
    QTest::qWait(50);
    EXPECT_GT(screen->paintCount(), before);
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(WindowsTest, WindowProcessesErasingAWindowWhileItsPageIsDrawnOn)
{
    ASSERT_EQ(w.run("new \"window [name win]\n\nask \"win [(newpage \"p)]").error, std::nullopt);
    // One process draws on win's page for ever while another erases win after 100.
    ASSERT_EQ(w.run("launch [forever [ask \"win'p [bgline [0 0 100 100]]]]\n\n"
                    "launch [wait 100 eraseobject \"win]",
                    false)
                  .error,
              std::nullopt);
    QTest::qWait(300);
    // The drawing process ends with an error (its page is gone) or is stopped with the window.
    w.run("stopall");
    serveUntil(idle, nullptr, 5000);
    EXPECT_EQ(windowNamed("win"), nullptr);
}

// A second window with two pages: clicks on the page shown reach that page's handler.
TEST_F(WindowsTest, ClicksReachThePageTheWindowShows)
{
    // p2 is made last, so it is shown first. Its onhidepage prints when showpage p1 hides it.
    ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"window [name second]\n\n"
                    "ask \"second [(newpage \"p1) (newpage \"p2)]\n\n"
                    "ask \"second'p1 [setevent \"onclick [print [p1 clicked]]]\n\n"
                    "ask \"second'p2 [setevent \"onclick [print [p2 clicked]] "
                    "setevent \"onhidepage [print [p2 hidden]]]")
                  .error,
              std::nullopt);
    tSplitwindow* second = windowNamed("second");
    ASSERT_TRUE(second && second->form());
    second->form()->show();
    // The shown screen is looked up anew on each click, since showpage changes which page is
    // current.
    auto click = [&] {
        tgrScreen* shown = screenOfPage(current(second));
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(20, 20));
        serveUntil(idle, nullptr, 3000);
    };
    click();
    std::string seen = w.output();
    ASSERT_EQ(w.run("ask \"second [showpage \"p1]").error, std::nullopt);
    click();
    // Each run resets w.output, so the two parts are joined to check their order.
    seen += w.output(); // all since the last run began
    EXPECT_EQ(seen, "p2 clicked\np2 hidden\np1 clicked\n");
}

// Searches direct children only, and returns the first tgrScreen or null.
tgrScreen* childScreen(QWidget* parent)
{
    for (QObject* child : parent->children())
        if (auto* screen = dynamic_cast<tgrScreen*>(child))
            return screen;
    return nullptr;
}

TEST_F(WindowsTest, APaneIsShownOnThePageThatHoldsIt)
{
    // The pane's apos and size become its widget's position inside the page and the size of its
    // contents.
    ASSERT_EQ(w.run("new \"mainwindow []\n\nnew \"page [name p]\n\nask \"p [new \"pane [name q]]\n\n"
                    "ask \"p'q [setapos [30 40] setsize [60 50]]")
                  .error,
              std::nullopt);
    auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
    tgrScreen* page = screenOfPage(main->pages().front());
    ASSERT_NE(page, nullptr);
    tgrScreen* pane = childScreen(page);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->pos(), QPoint(30, 40));
    EXPECT_EQ(pane->contentsRect().size(), QSize(60, 50));
    ASSERT_EQ(w.run("ask \"p [eraseobject \"q]").error, std::nullopt);
    // Erasing the pane removes its screen widget from the page.
    EXPECT_EQ(childScreen(page), nullptr);
}

TEST_F(WindowsTest, ThePointerEnteringAndLeavingAWindowFiresItsEvents)
{
    // Away from the pointer, so that showing it does not already count as entering.
    ASSERT_EQ(w.run("new \"window [name win pos [700 600]]\n\n"
                    "ask \"win [setevent \"onmouseenter [print \"in] setevent \"onmouseleave [print \"out]]")
                  .error,
              std::nullopt);
    tSplitwindow* win = windowNamed("win");
    ASSERT_TRUE(win && win->form());
    // Enter and leave events are sent directly, so no real pointer is needed.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(win->form(), &enter);
    serveUntil(idle, nullptr, 3000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(win->form(), &leave);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(w.output(), "in\nout\n");
}

TEST_F(WindowsTest, AWindowStartsItsStartupProcedureWhenItHasOne)
{
    ASSERT_EQ(w.run("new \"window [name win]").error, std::nullopt);
    tSplitwindow* win = windowNamed("win");
    globalLock().enter();
    // startStartupProcedure is called under the lock, and returns false while no startup procedure
    // exists.
    const bool withoutOne = startStartupProcedure(win);
    globalLock().leave();
    EXPECT_FALSE(withoutOne);
    ASSERT_EQ(w.run("to startup\nprint myname\nend").error, std::nullopt);
    globalLock().enter();
    // Once "startup" is defined the call starts it as the window, so myname prints "win".
    const bool started = startStartupProcedure(win);
    globalLock().leave();
    EXPECT_TRUE(started);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(w.output(), "win\n");
}
