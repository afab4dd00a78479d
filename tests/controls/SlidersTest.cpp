// Sliders worked with the mouse and from Logo: the events of a fast drag (one running, one of each
// waiting), erasing a slider while its events wait, no events while it is made, page steps, vertical and
// reversed sliders, the triple of value, min and max in state lists, and a save and load of the project.
// The host is a plain widget the test owns; everything runs on the offscreen platform.
#include "controls/sliders/LogoSlider.h"
#include "controls/sliders/Sliders.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/lgf/LgfChunks.h"
#include "tests/support/ControlHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/SettleProcesses.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class SlidersTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    tControlHost place;
    QWidget* host = place.widget();

    tLogoSlider* widget(const char* name) { return host->findChild<tLogoSlider*>(QString::fromUtf8(name)); }

    static void mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    static void press(QWidget* to, QPoint at) { mouse(to, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    static void move(QWidget* to, QPoint at) { mouse(to, QEvent::MouseMove, at, Qt::LeftButton); }
    static void release(QWidget* to, QPoint at) { mouse(to, QEvent::MouseButtonRelease, at, Qt::NoButton); }

    // The middle of the thumb across the slider, at a pixel along it.
    static QPoint along(tLogoSlider* s, int pixel)
    {
        return s->look().vertical ? QPoint(s->width() / 2, pixel) : QPoint(pixel, s->height() / 2);
    }

    // Forgets what was printed so far.
    void clear() { w.run(""); }

    // What the project text prints, after every process it started has ended.
    std::string ask(const std::string& text)
    {
        const tRunResult r = w.run(text);
        EXPECT_FALSE(r.error) << r.message;
        return r.output;
    }
};

TEST_F(SlidersTest, TwentyFastMovesRunOnChangeTwiceAndOnChangedOnce)
{
    // The first change runs "onChange"; while that runs, the other changes and the release only leave a
    // mark each: one "onChange" more, then the "onChanged".
    w.run("new \"slider [name s1 onchange [wait 300 print \"change] onchanged [print \"changed]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    const int start = s->thumbRect().left() + 2;
    press(s, along(s, start));
    for (int i = 1; i <= 20; ++i)
        move(s, along(s, start + 3 * i));
    release(s, along(s, start + 60));
    EXPECT_TRUE(eventually([] { return processRunning("@s1onchange"); }));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change\nchange\nchanged\n");
    EXPECT_EQ(ask("print s1'value"), "47\n");
}

TEST_F(SlidersTest, AnErasedSliderStartsNothingThatWaits)
{
    w.run("new \"slider [name s1 onchange [print \"change wait 2000 print \"late] onchanged [print \"changed]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    const int start = s->thumbRect().left() + 2;
    press(s, along(s, start));
    for (int i = 1; i <= 5; ++i)
        move(s, along(s, start + 5 * i));
    release(s, along(s, start + 25));
    ASSERT_TRUE(eventually([&] { return w.output() == "change\n"; })) << w.output();
    const tRunResult r = w.run("eraseobject \"s1 print object? \"s1");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(r.output, "false\n");
    EXPECT_EQ(w.output(), "false\n") << "neither the waiting onChange nor the onChanged ran";
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(SlidersTest, NothingFiresWhileTheSliderIsMade)
{
    EXPECT_EQ(ask("new \"slider [name s1 value 50 min 10 max 60 onchange [print \"change]]"), "");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "");
    // Afterwards a change fires; a setting that changes nothing does not.
    w.run("s1'setvalue 60");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change\n");
    w.run("s1'setvalue 60 s1'setmax 60");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "");
    // Beyond max: max is kept, and onChange runs once.
    w.run("s1'setmax 100\n\ns1'setvalue 1000");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change\nchange\n");
    EXPECT_EQ(ask("print s1'value"), "100\n");
}

TEST_F(SlidersTest, APressBesideTheThumbStepsAPage)
{
    w.run("new \"slider [name s1 value 50 onchange [print (list \"change value)] onchanged [print \"changed]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    press(s, along(s, s->width() - 3));
    release(s, along(s, s->width() - 3));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change 60\nchanged\n");
    clear();
    press(s, along(s, 2));
    release(s, along(s, 2));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change 50\nchanged\n");
    clear();
    // A press on the thumb and a release where it was change nothing.
    const QPoint on = s->thumbRect().center();
    press(s, on);
    release(s, on);
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "");
}

TEST_F(SlidersTest, APressBesideTheThumbThatMovesTakesTheThumbAlong)
{
    w.run("new \"slider [name s1 onchanged [print value]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    press(s, along(s, 100));
    move(s, along(s, 101));
    release(s, along(s, 101));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "71\n");
    EXPECT_EQ(s->thumbRect().center().x(), 101) << "the thumb's middle under the pointer";
}

TEST_F(SlidersTest, VerticalSlidersHaveTheirLowEndAtTheTop)
{
    w.run("new \"slider [name s1 vertical true onchanged [print value]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), QSize(23, 150));
    EXPECT_EQ(s->thumbRect(), QRect(2, 6, 18, 9));
    press(s, along(s, 10));
    move(s, along(s, 74));
    release(s, along(s, 74));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "50\n");
    EXPECT_EQ(s->thumbRect().top(), 70);
}

TEST_F(SlidersTest, AReversedSliderGivesMinAtItsLeftEnd)
{
    w.run("new \"slider [name s1 min 100 max 0 value 50 onchanged [print value]]");
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    const QPoint on = s->thumbRect().center();
    press(s, on);
    move(s, along(s, -300));
    release(s, along(s, -300));
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "100\n");
    EXPECT_EQ(ask("print (list s1'min s1'max s1'value)"), "100 0 100\n");
}

TEST_F(SlidersTest, TheMouseLeavesSomeSlidersAlone)
{
    // One value only; a track too short for its thumb; a disabled slider.
    w.run("new \"slider [name s1 min 5 max 5 onchange [print \"s1]]\n\n"
          "new \"slider [name s2 size [21 23] onchange [print \"s2]]\n\n"
          "new \"slider [name s3 enabled false onchange [print \"s3]]");
    for (const char* name : {"s1", "s2", "s3"}) {
        tLogoSlider* s = widget(name);
        ASSERT_NE(s, nullptr) << name;
        press(s, along(s, 3));
        move(s, along(s, s->width() - 1));
        release(s, along(s, s->width() - 1));
        press(s, along(s, s->width() - 1));
        release(s, along(s, s->width() - 1));
    }
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "");
}

TEST_F(SlidersTest, ValueMinAndMaxOfOneListAreSetTogether)
{
    EXPECT_EQ(ask("new \"slider [name s1 value 150 max 200]\n\nprint s1'value"), "150\n");
    EXPECT_EQ(ask("new \"slider [name s2 max 200 value 150 min 160]\n\nprint s2'value"), "160\n");
    // setstate too, and a set one by one clamps at each step.
    w.run("new \"slider [name s3 onchange [print (list \"change value)]]");
    ASSERT_TRUE(settleProcesses());
    w.run("ask \"s3 [setstate [value 300 max 400]]");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "change 300\n") << "one change for the list";
    EXPECT_EQ(ask("new \"slider [name s4]\n\nask \"s4 [setvalue 150 setmax 200 print value]"), "100\n");
    // An error in the list: what came before it takes effect.
    const tRunResult r = w.run("ask \"s4 [setstate [max 50 value [1]]]");
    EXPECT_EQ(r.error, erExpectNumber);
    EXPECT_EQ(ask("print (list s4'max s4'value)"), "50 50\n");
}

TEST_F(SlidersTest, SizesWithoutASize)
{
    EXPECT_EQ(ask("new \"slider [name s1]\n\nprint s1'size"), "150 23\n");
    EXPECT_EQ(ask("new \"slider [name s2 vertical true thumblength 30]\n\nprint s2'size"), "35 150\n");
    EXPECT_EQ(ask("new \"slider [name s3 height 40 thumblength 10]\n\nprint s3'size"), "150 40\n");
    EXPECT_EQ(ask("new \"slider [name s4 vertical true width 40]\n\nprint s4'size"), "40 150\n");
    EXPECT_EQ(ask("new \"slider [name s5 size [60 70] vertical true]\n\nprint s5'size"), "60 70\n");
    tLogoSlider* s = widget("s2");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), QSize(35, 150));
}

namespace {

std::string savedText()
{
    const std::optional<std::vector<uint8_t>> bytes = projectFromClipboard();
    if (!bytes)
        return {};
    for (const lgf::tChunk& chunk : lgf::topChunks(*bytes))
        if (chunk.is("TX 1")) {
            std::string text(chunk.data.begin(), chunk.data.end());
            return text.erase(0, text.find('\n') + 1); // without the dated header
        }
    return {};
}

} // namespace

TEST_F(SlidersTest, ASavedSliderLoadsBackTheSame)
{
    constexpr const char* check = "print (list s1'min s1'max s1'value s1'vertical s1'bgcolour s1'thumblength "
                                  "s1'transparent s1'size s1'hint s1'enabled)";
    w.run("new \"slider [name s1 min 200 max -50 value 120 vertical true bgcolour [10 20 30] thumblength 24 "
          "transparent true size [40 300] hint |a hint| enabled false onchange [print value]]");
    const std::string before = ask(check);
    EXPECT_EQ(before, "200 -50 120 true [10 20 30] 24 true [40 300] a hint false\n");
    ASSERT_FALSE(w.run("save \"clipboard").error);
    const std::string first = savedText();
    EXPECT_NE(first.find("\t30 200\r\n\t31 -50\r\n\t32 120\r\n\t33 true\r\n"), std::string::npos) << first;
    ASSERT_FALSE(w.run("loadproject \"clipboard").error);
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "") << "loading fires no onChange";
    EXPECT_EQ(ask(check), before);
    tLogoSlider* s = widget("s1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), QSize(40, 300));
    ASSERT_FALSE(w.run("save \"clipboard").error);
    EXPECT_EQ(savedText(), first);
}

} // namespace
