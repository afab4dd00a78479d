// The pop-up menu of "popup", driven the way a user drives it: keys and clicks choose an item or close
// the menu, and the caller gets the chosen item's instructions without their being run.
#include "controls/windows/PopupMenu.h"
#include "runtime/processes/GlobalLock.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

constexpr const char* kMenu =
    "show popup [[one [print 1]] [] [two [print 2] [] enabled false] [three] [more [] [[inner [print \"in]]]]] "
    "[40 30]";

// Keys go to the menu that is up, a submenu once it opens.
void press(QMenu& menu, const std::vector<Qt::Key>& keys)
{
    for (Qt::Key key : keys) {
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target ? target : &menu, key);
    }
}

class PopupMenuTest : public ::testing::Test {
protected:
    ~PopupMenuTest() override { setPopupMenuDriver({}); }
    QApplication& app = guiApplication();
    tRuntimeWorld w;
};

} // namespace

TEST_F(PopupMenuTest, TheChosenItemsInstructionsComeBackUnrun)
{
    const struct {
        std::vector<Qt::Key> keys;
        const char* shown;
    } cases[] = {
        {{Qt::Key_Down, Qt::Key_Return}, "[print 1]\n"},
        // The separator and the disabled item are passed over; a caption alone is its own instructions.
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "three\n"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, "[print \"in]\n"},
        // Closed without choosing.
        {{Qt::Key_Escape}, "[]\n"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape}, "[]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        setPopupMenuDriver([keys = c.keys](QMenu& menu) { press(menu, keys); });
        const tRunResult r = w.run(kMenu);
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        EXPECT_EQ(r.output, c.shown);
    }
}

// A click chooses; until then the calling process keeps the interpreter lock, so nothing else interprets.
TEST_F(PopupMenuTest, AClickChoosesAndTheLockStaysWithTheCallerMeanwhile)
{
    std::atomic<bool> entered = false;
    std::atomic<bool> enteredWhileUp = true;
    std::thread other;
    setPopupMenuDriver([&](QMenu& menu) {
        other = std::thread([&] {
            globalLock().enter();
            entered = true;
            globalLock().leave();
        });
        QTest::qWait(100);
        enteredWhileUp = entered.load();
        QAction* one = menu.actions().value(0);
        ASSERT_NE(one, nullptr);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(one).center());
    });
    const tRunResult r = w.run(kMenu);
    if (other.joinable())
        other.join();
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "[print 1]\n");
    EXPECT_FALSE(enteredWhileUp);
    EXPECT_TRUE(entered);
}

// Where nobody could answer a menu (offscreen, no driver), it is not shown: the output is at once the
// empty list, and the inputs are still checked.
TEST_F(PopupMenuTest, WithoutAUserTheMenuClosesAtOnceButItsListIsChecked)
{
    const tRunResult r = w.run(kMenu);
    EXPECT_EQ(r.error, std::nullopt);
    EXPECT_EQ(r.output, "[]\n");
    EXPECT_EQ(w.run("show popup [[one [print 1]] [two [] [] colour red]] [1 1]").error, erBadValue);
    EXPECT_EQ(w.run("show popup [[one [print 1]] [two [] [] enabled]] [1 1]").error, erBadStructure);
}
