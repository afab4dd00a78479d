// Media players on the offscreen platform, without a sound device: files the tests make themselves (a
// video of plain red and blue frames, a tone), opened, sized, played, paused, stopped and sought from Logo
// and from the bar; the picture read back from the panel; the two events, each coalesced; the failures
// that must leave a usable player.
#include "controls/videoplayers/CoalescedEvent.h"
#include "controls/videoplayers/LogoMediaPlayer.h"
#include "runtime/Options.h"
#include "shell/StartupState.h"
#include "tests/support/ControlHost.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/MediaFileBuilders.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/SettleProcesses.h"

#include <QApplication>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

constexpr tRgb kRed{255, 0, 0}, kBlue{0, 0, 255};
// 25 red frames, then 25 blue ones: two seconds at 25 frames a second.
constexpr int kFrames = 50, kVideoWidth = 64, kVideoHeight = 48;
constexpr int kBar = TPlayButtons::kHeight;

std::vector<tRgb> redThenBlue()
{
    std::vector<tRgb> frames(kFrames, kRed);
    std::fill(frames.begin() + kFrames / 2, frames.end(), kBlue);
    return frames;
}

// Serves the GUI thread until the condition holds, five seconds at most.
bool servedUntil(const std::function<bool()>& condition)
{
    return serveUntil([](void* c) { return (*static_cast<const std::function<bool()>*>(c))(); },
                      const_cast<std::function<bool()>*>(&condition), 5000);
}

class MediaPlayersTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    tControlHost place;
    QTemporaryDir dir;
    std::string oldProjectDirectory = gStartup.projectDirectory;

    void SetUp() override
    {
        gStartup.projectDirectory = dir.path().toStdString() + "/";
        ASSERT_TRUE(writeFileBytes(path("clip.avi"), colourVideo(redThenBlue(), kVideoWidth, kVideoHeight, 25)));
        ASSERT_TRUE(writeFileBytes(path("tone.wav"), toneWave(2000)));
        ASSERT_TRUE(writeFileBytes(path("broken.avi"), std::vector<uint8_t>(4000, 'x')));
    }
    void TearDown() override { gStartup.projectDirectory = oldProjectDirectory; }

    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // The player in the frame of that name (the widgets have no meta-objects of their own to find them by).
    tLogoMediaPlayer* player(const char* name = "m")
    {
        for (QWidget* child : place.widget()->findChildren<QWidget*>())
            if (auto* p = dynamic_cast<tLogoMediaPlayer*>(child); p && p->parentWidget()->objectName() == name)
                return p;
        return nullptr;
    }

    std::string ask(const std::string& text)
    {
        const tRunResult r = w.run(text);
        EXPECT_FALSE(r.error) << text << ": " << r.message;
        return r.output;
    }
    std::optional<errorConst> errorOf(const std::string& text) { return w.run(text).error; }
    double number(const std::string& expression) { return std::stod(ask("print " + expression)); }

    // The colour in the middle of the picture the panel shows.
    QRgb shownColour()
    {
        const QImage picture = player()->panel()->grab().toImage();
        return picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF;
    }
};

TEST_F(MediaPlayersTest, AVideoOpensAtItsOwnSizeAndReadsInFrames)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    EXPECT_EQ(ask("print m'filename print m'size print m'showbuttons print m'playstate"),
              "clip.avi\n" + std::to_string(kVideoWidth) + " " + std::to_string(kVideoHeight + kBar) + "\ntrue\nstopped\n");
    EXPECT_NEAR(number("m'duration"), kFrames, 1);
    EXPECT_EQ(number("m'position"), 0);
    EXPECT_EQ(ask("print m'duration = int m'duration"), "true\n");
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->size(), QSize(kVideoWidth, kVideoHeight + kBar));
    EXPECT_EQ(player()->bar()->seekBar()->maximum(), 2000);
}

TEST_F(MediaPlayersTest, SoundsGetAPlayerAsHighAsTheBar)
{
    // A size given when the player is made comes after the file, as for a video.
    struct tCase {
        const char* list;
        int width, height;
    } cases[] = {
        {"", 320, kBar},
        {"width 200", 200, kBar},
        {"showbuttons false", 320, kBar},
        {"size [500 300]", 500, 300},
    };
    int n = 0;
    for (const tCase& c : cases) {
        const std::string name = "s" + std::to_string(++n);
        ask("new \"mediaplayer [name " + name + " filename tone.wav " + c.list + "]");
        EXPECT_EQ(ask("print " + name + "'size print " + name + "'showbuttons"),
                  std::to_string(c.width) + " " + std::to_string(c.height) + "\ntrue\n")
            << c.list;
    }
    EXPECT_NEAR(number("s1'duration"), 2, 0.05) << "seconds without video";
}

TEST_F(MediaPlayersTest, AGivenSizeWinsOverThePicture)
{
    ask("new \"mediaplayer [name m size [300 200] filename clip.avi]");
    EXPECT_EQ(ask("print m'size"), "300 200\n");
    // A player sized by hand keeps its size for the next video too; its own changes never count as sizing.
    ask("m'setshowbuttons false m'setshowbuttons true m'setfilename \"tone.wav m'setfilename \"clip.avi");
    EXPECT_EQ(ask("print m'size"), "64 94\n") << "sized to the bar alone by the sound, so the video takes its own size";
    ask("m'setfilename \"tone.wav m'setsize [300 100] m'setfilename \"clip.avi");
    EXPECT_EQ(ask("print m'size"), "300 100\n");
}

TEST_F(MediaPlayersTest, FailedOpensLeaveAPlayerThatCanOpenAgain)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    // A file that is not there is an error and changes nothing.
    EXPECT_EQ(errorOf("m'setfilename \"nothere.avi"), erFileProblem);
    EXPECT_EQ(ask("print m'filename"), "clip.avi\n");
    // A file that cannot be played is an error, and the player has no file afterwards: the same name
    // is tried again, and fails again, instead of being taken for the open file.
    EXPECT_EQ(errorOf("m'setfilename \"broken.avi"), erFileProblem);
    EXPECT_EQ(ask("print m'filename print m'duration"), "\n0\n");
    EXPECT_EQ(errorOf("m'setfilename \"broken.avi"), erFileProblem);
    ask("m'setfilename \"clip.avi");
    EXPECT_NEAR(number("m'duration"), kFrames, 1);
}

TEST_F(MediaPlayersTest, AMissingFileWhileLoadingLeavesAnEmptyPlayer)
{
    {
        tLockHeld held;
        options().projectLoading = true;
    }
    const tRunResult made = w.run("new \"mediaplayer [name m filename nothere.avi]");
    {
        tLockHeld held;
        options().projectLoading = false;
    }
    EXPECT_FALSE(made.error) << made.message;
    EXPECT_EQ(ask("print m'filename print m'playstate"), "\nstopped\n");
    EXPECT_EQ(errorOf("m'setfilename \"nothere.avi"), erFileProblem);
}

TEST_F(MediaPlayersTest, TheSameNameInOtherCaseKeepsTheOpenFile)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    ask("m'setposition 30");
    ask("m'setfilename \"CLIP.AVI");
    EXPECT_EQ(ask("print m'filename"), "clip.avi\n");
    EXPECT_NEAR(number("m'position"), 30, 1);
}

TEST_F(MediaPlayersTest, ThePictureIsTheFrameAtThePosition)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    struct {
        int frame;
        QRgb colour;
    } seeks[] = {{35, 0x0000FF}, {5, 0xFF0000}, {40, 0x0000FF}};
    for (const auto& s : seeks) {
        ask("m'setposition " + std::to_string(s.frame) + " m'pause");
        EXPECT_TRUE(servedUntil([&] { return shownColour() == s.colour; }))
            << "frame " << s.frame << " shows " << std::hex << shownColour();
        EXPECT_NEAR(number("m'position"), s.frame, 1);
    }
}

TEST_F(MediaPlayersTest, PlayPauseAndStopFromLogo)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    ask("m'playmedia");
    EXPECT_EQ(ask("print m'playstate"), "playing\n");
    EXPECT_TRUE(player()->bar()->button(TPlayButtons::prPlay)->isChecked());
    ask("wait 400 m'pause");
    EXPECT_EQ(ask("print m'playstate"), "paused\n");
    const double paused = number("m'position");
    EXPECT_GT(paused, 5);
    // stopmedia keeps the position; the bar's Stop goes back to the start.
    ask("m'stopmedia");
    EXPECT_EQ(ask("print m'playstate"), "stopped\n");
    EXPECT_NEAR(number("m'position"), paused, 1);
    EXPECT_FALSE(player()->bar()->button(TPlayButtons::prPause)->isEnabled());
    ask("m'playmedia");
    QTest::mouseClick(player()->bar()->button(TPlayButtons::prStop), Qt::LeftButton);
    EXPECT_EQ(ask("print m'playstate print m'position"), "stopped\n0\n");
    // At the end, playing starts from the beginning again.
    ask("m'gotoend");
    EXPECT_NEAR(number("m'position"), kFrames, 1);
    ask("m'playmedia wait 200");
    EXPECT_LT(number("m'position"), 15);
    // Steps are frames.
    ask("m'pause m'setposition 10 m'step m'step m'backstep");
    EXPECT_NEAR(number("m'position"), 11, 0.5);
    ask("m'rewind");
    EXPECT_EQ(number("m'position"), 0);
}

TEST_F(MediaPlayersTest, TheEndOfTheMediaShowsStop)
{
    ask("new \"mediaplayer [name m filename clip.avi onplaystatechange [print m'playstate]]");
    ask("m'setposition 45 m'playmedia");
    EXPECT_TRUE(servedUntil([&] { return w.output().find("stopped") != std::string::npos; })) << w.output();
    ASSERT_TRUE(settleProcesses());
    EXPECT_TRUE(player()->bar()->button(TPlayButtons::prStop)->isChecked());
    EXPECT_NEAR(number("m'position"), kFrames, 1);
}

TEST_F(MediaPlayersTest, StateChangesDuringASlowHandlerRunItOnceMore)
{
    ask("new \"mediaplayer [name m filename clip.avi onplaystatechange [print \"state wait 600]]");
    // The first change starts the handler; the five after it, while it waits, leave one mark.
    ask("m'playmedia");
    ask("m'pause m'playmedia m'pause m'playmedia m'pause");
    EXPECT_TRUE(servedUntil([&] { return w.output() == "state\nstate\n"; })) << w.output();
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "state\nstate\n");
}

TEST_F(MediaPlayersTest, PositionChangesAreSeeksNotTheClock)
{
    ask("new \"mediaplayer [name m filename clip.avi onpositionchange [print \"seek]]");
    ask("m'playmedia wait 500 m'pause");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "") << "playing moves the position without firing";
    ask("m'setposition 10");
    EXPECT_TRUE(servedUntil([&] { return w.output() == "seek\n"; })) << w.output();
}

// Code running as the player still reaches the control word: "stop" ends the handler, it does not
// stop the video.
TEST_F(MediaPlayersTest, StopInAHandlerIsTheControlWord)
{
    ask("new \"mediaplayer [name m filename clip.avi onpositionchange [print \"seek if \"true [stop] print \"after]]");
    ask("m'playmedia m'setposition 5");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "seek\n");
    EXPECT_EQ(ask("print m'playstate"), "playing\n");
}

TEST_F(MediaPlayersTest, TheBarButtonsWorkThePlayer)
{
    ask("new \"mediaplayer [name m filename clip.avi onplaystatechange [print m'playstate]]");
    TPlayButtons* bar = player()->bar();
    QTest::mouseClick(bar->button(TPlayButtons::prPlay), Qt::LeftButton);
    EXPECT_TRUE(servedUntil([&] { return w.output() == "playing\n"; })) << w.output();
    EXPECT_TRUE(bar->timerActive());
    QTest::mouseClick(bar->button(TPlayButtons::prPause), Qt::LeftButton);
    EXPECT_TRUE(servedUntil([&] { return w.output() == "playing\npaused\n"; })) << w.output();
    // Pause again: already down, nothing happens.
    QTest::mouseClick(bar->button(TPlayButtons::prPause), Qt::LeftButton);
    EXPECT_TRUE(bar->button(TPlayButtons::prPause)->isChecked());
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(w.output(), "playing\npaused\n");
    // The timer runs a few ticks after a halt, so that the seek bar catches up, then stops.
    EXPECT_TRUE(servedUntil([&] { return !bar->timerActive(); }));
    EXPECT_NEAR(bar->seekBar()->value(), number("m'position") * 40, 40);
}

TEST_F(MediaPlayersTest, VolumeFollowsTheSliderAndMuteSilences)
{
    struct {
        int position, volume;
    } curve[] = {{0, -10000}, {5000, -500}, {10000, 0}, {2500, -2272}};
    for (const auto& c : curve)
        EXPECT_EQ(volumeOfSlider(c.position), c.volume) << c.position;
    EXPECT_EQ(gainOfVolume(-10000), 0.0);
    EXPECT_DOUBLE_EQ(gainOfVolume(0), 1.0);
    EXPECT_NEAR(gainOfVolume(-2000), 0.1, 1e-12);

    ask("new \"mediaplayer [name m filename tone.wav]");
    TPlayButtons* bar = player()->bar();
    EXPECT_EQ(player()->engine()->volume(), -500) << "a new file plays at the slider's first position";
    EXPECT_TRUE(bar->muteButton()->isEnabled()) << "the tone has sound";
    bar->volumeSlider()->setValue(0);
    EXPECT_EQ(player()->engine()->volume(), -10000);
    bar->volumeSlider()->setValue(10000);
    QTest::mouseClick(bar->muteButton(), Qt::LeftButton);
    EXPECT_EQ(player()->engine()->volume(), -10000);
    bar->volumeSlider()->setValue(5000);
    EXPECT_EQ(player()->engine()->volume(), -10000) << "muted whatever the slider says";
    QTest::mouseClick(bar->muteButton(), Qt::LeftButton);
    EXPECT_EQ(player()->engine()->volume(), -500);
    // A video without sound: Mute and the volume are disabled.
    ask("m'setfilename \"clip.avi");
    EXPECT_FALSE(bar->muteButton()->isEnabled());
    EXPECT_FALSE(bar->volumeSlider()->isEnabled());
}

TEST_F(MediaPlayersTest, AClickWithoutTheBarPlaysAndPauses)
{
    ask("new \"mediaplayer [name m filename clip.avi showbuttons false]");
    EXPECT_EQ(ask("print m'size"), "64 48\n");
    QTest::mouseClick(player(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(ask("print m'playstate"), "playing\n");
    QTest::mouseClick(player(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(ask("print m'playstate"), "paused\n");
}

TEST_F(MediaPlayersTest, ErrorsOfThePlayer)
{
    ask("new \"mediaplayer [name m filename clip.avi]");
    EXPECT_EQ(errorOf("m'setplaystate \"playing"), erVideoState);
    // A control gone with its window: the object stays, and says it has no control.
    delete player()->parentWidget();
    EXPECT_EQ(errorOf("print m'position"), erInitMedia);
    EXPECT_EQ(errorOf("m'pause"), erInitMedia);
    EXPECT_EQ(ask("m'playmedia print object? \"m"), "true\n") << "playmedia lets it be";
    ask("eraseobject \"m");
}

TEST_F(MediaPlayersTest, ErasingAPlayingPlayerEndsItsEvents)
{
    ask("new \"mediaplayer [name m filename clip.avi onplaystatechange [print \"state wait 300 print \"late]]");
    EXPECT_EQ(ask("m'playmedia"), "state\nlate\n");
    // The pause fires the handler, which the erasing stops before it is through.
    ask("m'pause eraseobject \"m");
    ASSERT_TRUE(settleProcesses());
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(w.output().find("late"), std::string::npos) << w.output();
}

TEST_F(MediaPlayersTest, TheFrameOfThePlayer)
{
    ask("new \"mediaplayer [name m caption Clip showtitlebar true filename clip.avi]");
    EXPECT_EQ(ask("print m'caption print m'showtitlebar print m'style print m'maximized"), "Clip\ntrue\n1\nfalse\n");
    EXPECT_EQ(errorOf("m'setstyle 3"), erMinMax);
    ask("m'setstyle 2 m'setmaximized true");
    EXPECT_EQ(ask("print m'style print m'maximized"), "2\ntrue\n");
    QWidget* frame = player()->parentWidget();
    EXPECT_EQ(frame->size(), place.widget()->size()) << "maximised inside the page";
    ask("m'setmaximized false");
    EXPECT_EQ(frame->size(), QSize(kVideoWidth, kVideoHeight + kBar));
}

TEST_F(MediaPlayersTest, SizingWithTheMouseCountsAsSizedByHand)
{
    ask("new \"mediaplayer [name m style 2 filename clip.avi]");
    QWidget* frame = player()->parentWidget();
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    QTest::mouseMove(frame, corner + QPoint(60, 40));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, corner + QPoint(60, 40));
    EXPECT_EQ(ask("print m'size"), "124 134\n");
    // A sound then keeps the width the user gave; the control's own changes of size never count.
    ask("m'setfilename \"tone.wav");
    EXPECT_EQ(ask("print m'size"), "124 46\n");
    ask("new \"mediaplayer [name n filename clip.avi] n'setshowbuttons false n'setshowbuttons true n'setfilename \"tone.wav");
    EXPECT_EQ(ask("print n'size"), "320 46\n");
}

// On a display, worked with real clicks of the X server: Play and Pause on the bar, then, with the bar
// hidden, a click on the picture. The window system's picture of the window shows the frame playing.
TEST_F(MediaPlayersTest, OnDisplayRealClicksPlayAndPause)
{
    if (!std::getenv("ZEMBRIO_TEST_DISPLAY"))
        GTEST_SKIP() << "needs a display (xvfb-run) and xdotool";
    ask("new \"mediaplayer [name m pos [20 20] size [192 190] filename clip.avi]");
    QWidget* window = place.widget()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto click = [&](QWidget* at, QPoint where) {
        const QPoint global = at->mapToGlobal(where);
        const std::string command = "xdotool mousemove " + std::to_string(global.x()) + " " +
                                    std::to_string(global.y()) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    };
    auto center = [](QWidget* w) { return w->rect().center(); };
    auto state = [&] { return ask("print m'playstate"); };
    TPlayButtons* bar = player()->bar();
    click(bar->button(TPlayButtons::prPlay), center(bar->button(TPlayButtons::prPlay)));
    EXPECT_TRUE(servedUntil([&] { return state() == "playing\n"; })) << state();
    click(bar->button(TPlayButtons::prPause), center(bar->button(TPlayButtons::prPause)));
    EXPECT_TRUE(servedUntil([&] { return state() == "paused\n"; })) << state();
    ask("m'setposition 40");
    QTest::qWait(500);
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (const char* file = std::getenv("ZEMBRIO_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(file), "PNG");
    const QPoint inPicture = player()->panel()->mapTo(window, center(player()->panel()));
    EXPECT_EQ(shot.pixel(inPicture) & 0xFFFFFF, 0x0000FFu) << "a blue frame from the second half";
    // Without the bar the picture itself plays and pauses.
    ask("m'setshowbuttons false");
    click(player()->panel(), center(player()->panel()));
    EXPECT_TRUE(servedUntil([&] { return state() == "playing\n"; })) << state();
    click(player()->panel(), center(player()->panel()));
    EXPECT_TRUE(servedUntil([&] { return state() == "paused\n"; })) << state();
}

// The saved project lists the position and the play state too, which a load sets without effect.
TEST_F(MediaPlayersTest, ASavedPlayerLoadsBackTheSame)
{
    constexpr const char* check = "print (list m'filename m'size m'showbuttons m'caption m'style m'playstate)";
    ask("new \"mediaplayer [name m filename clip.avi caption Clip style 1 size [200 150]]");
    const std::string before = ask(check);
    EXPECT_EQ(before, "clip.avi [200 150] true Clip 1 stopped\n");
    ASSERT_FALSE(w.run("save \"clipboard").error);
    const tRunResult loaded = w.run("loadproject \"clipboard");
    ASSERT_FALSE(loaded.error) << loaded.message;
    ASSERT_TRUE(settleProcesses());
    for (const std::string& report : w.reports())
        ADD_FAILURE() << report;
    EXPECT_EQ(ask(check), before);
}

TEST(CoalescedEvent, RunsOnceMoreWhateverWasAskedMeanwhile)
{
    int started = 0;
    tCoalescedEvent event([&] { ++started; });
    event.request();
    for (int i = 0; i < 5; ++i)
        event.request();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(event.pending());
    event.ended();
    EXPECT_EQ(started, 2);
    event.ended();
    EXPECT_FALSE(event.running());
    event.request();
    event.close();
    event.request();
    event.ended();
    EXPECT_EQ(started, 3) << "nothing starts once closed";
}

} // namespace
