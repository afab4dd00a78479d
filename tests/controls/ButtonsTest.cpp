// Buttons pushed with the mouse: the order of the events of a group, pushes while the instructions still
// run, tool mode, and tool windows docked in a host widget. The host is a plain widget the test owns;
// everything runs on the offscreen platform with one widget style.
#include "controls/buttons/Buttons.h"
#include "controls/buttons/SpeedButton.h"
#include "controls/buttons/ToolWindows.h"
#include "core/names/NameTable.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "platform/GuiThread.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"
#include "tests/support/ControlHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/SettleProcesses.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class ButtonsTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    std::unique_ptr<tControlHost> place;
    QWidget* host = nullptr; // where the buttons go, as on a page's surface

    void SetUp() override
    {
        place = std::make_unique<tControlHost>();
        host = place->widget();
    }

    void TearDown() override
    {
        endToolMode();
        place.reset();
    }

    static bool settle() { return settleProcesses(); }

    // Serves hand-overs until the condition holds (a few seconds at most).
    static bool eventually(const std::function<bool()>& condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool held = false;
        waitServingGuiRequests([&] { return (held = condition()) || std::chrono::steady_clock::now() > limit; });
        return held;
    }

    QAbstractButton* widget(const char* name)
    {
        return host->findChild<QAbstractButton*>(QString::fromUtf8(name));
    }

    void push(const char* name)
    {
        QAbstractButton* b = widget(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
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

TEST_F(ButtonsTest, PushingASwitchOfAGroupReleasesTheOtherFirst)
{
    // The release is slow: the push must still come after it, and the GUI thread must not wait for it.
    w.run("new \"button [name b1 switch true group 1 onpush [print \"push1] onrelease [wait 200 print \"release1]]\n\n"
          "new \"button [name b2 switch true group 1 onpush [print \"push2] onrelease [print \"release2]]\n\n"
          "new \"button [name b3 switch true group 1 onpush [print \"push3]]");
    push("b1");
    ASSERT_TRUE(settle());
    const auto before = std::chrono::steady_clock::now();
    push("b2");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));
    EXPECT_TRUE(eventually([] { return processRunning("@b1onrelease"); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "push1\nrelease1\npush2\n");
    EXPECT_EQ(ask("print (list b1'down b2'down b3'down)"), "false true false\n");
    // A switch pushed again goes up and runs its release; the group may be all up.
    clear();
    push("b2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "release2\n");
    EXPECT_EQ(ask("print (list b1'down b2'down b3'down)"), "false false false\n");
}

TEST_F(ButtonsTest, AGroupThatMayNotBeAllUpKeepsItsLastButtonDown)
{
    w.run("new \"button [name b1 switch true group 4 allup false onpush [print \"push1] onrelease [print \"release1]]");
    push("b1");
    ASSERT_TRUE(settle());
    push("b1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "push1\n");
    EXPECT_EQ(ask("print b1'down"), "true\n");
    EXPECT_TRUE(widget("b1")->isChecked());
}

TEST_F(ButtonsTest, GroupsAreKeptApartByNumberAndByPlace)
{
    w.run("new \"button [name b1 switch true group 1 onrelease [print \"release1]]\n\n"
          "new \"button [name b2 switch true group 2 onrelease [print \"release2]]\n\n"
          "new \"toolwindow [name tw]\n\n"
          "ask \"tw [new \"button [name b3 switch true group 1]]");
    push("b1");
    push("b2");
    push("b3");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "");
    EXPECT_EQ(ask("print (list b1'down b2'down tw'b3'down)"), "true true true\n");
}

TEST_F(ButtonsTest, ASecondPushWhileTheInstructionsRun)
{
    // An ignored push changes nothing, not even for a switch that could stop; a push the user may make
    // stops the run, and a switch then runs its release.
    const struct {
        const char* settings;
        const char* printed;
        bool downAfter;
    } cases[] = {
        {"", "start\nend\n", false},
        {"usercanstop true", "start\n", false},
        {"switch true", "start\nend\n", true},
        {"switch true usercanstop true", "start\nrelease\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        w.run(std::string("new \"button [name b1 ") + c.settings +
              " onpush [print \"start wait 300 print \"end] onrelease [print \"release]]");
        push("b1");
        ASSERT_TRUE(eventually([] { return processRunning("@b1onpush"); }));
        QTest::qWait(30);
        push("b1");
        ASSERT_TRUE(settle());
        EXPECT_EQ(w.output(), c.printed);
        EXPECT_EQ(ask("print b1'down"), c.downAfter ? "true\n" : "false\n");
        EXPECT_EQ(widget("b1")->isChecked(), c.downAfter);
        w.run("eraseobject \"b1");
        settle();
    }
}

tmultiobject* gLent = nullptr;

TEST_F(ButtonsTest, ThePageLendsItsWhoListToAButtonThatUsesIt)
{
    w.run("new \"button [name rock]\n\n"
          "new \"button [name b1 usewho true onpush [print who]]\n\n"
          "new \"button [name b2 onpush [print who]]");
    gLent = w.main().child(Intern("rock"));
    const tPageContextLookup pages = pageContextLookup();
    setPageContextLookup([](tlogoobject*, tLogoTab*& table, std::vector<tValue>& who) -> tlogoobject* {
        table = nullptr;
        who = {tValue(gLent)};
        return gLent; // stands in for the page
    });
    clear();
    push("b1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "rock\n");
    clear();
    push("b2");
    ASSERT_TRUE(settle());
    setPageContextLookup(pages);
    EXPECT_NE(w.output(), "rock\n");
}

TEST_F(ButtonsTest, TheWidgetShowsWhatTheObjectSays)
{
    w.run("new \"button [name b1]\n\n"
          "new \"button [name b2 caption Hello apos [30 40] size [60 20] enabled false onpush [print \"no]]\n\n"
          "new \"button [name b3 picture [fd 20 rt 90 fd 20] fullpicture true]\n\n"
          "new \"button [name b4 shown false]");
    auto* b1 = static_cast<tLogoSpeedButton*>(widget("b1"));
    auto* b2 = static_cast<tLogoSpeedButton*>(widget("b2"));
    auto* b3 = static_cast<tLogoSpeedButton*>(widget("b3"));
    ASSERT_TRUE(b1 && b2 && b3 && widget("b4"));
    EXPECT_EQ(b1->shownCaption(), "b1");
    EXPECT_EQ(b1->geometry(), QRect(0, 0, kButtonWidth, kButtonHeight));
    EXPECT_EQ(b2->shownCaption(), "Hello");
    EXPECT_EQ(b2->geometry(), QRect(30, 40, 60, 20));
    EXPECT_FALSE(b2->isEnabled());
    EXPECT_EQ(b3->shownCaption(), "");
    EXPECT_TRUE(b3->autoRaise());
    EXPECT_FALSE(b3->look().picture.isNull());
    EXPECT_FALSE(widget("b4")->isVisibleTo(host));
    // Changes from a process reach the widget.
    w.run("ask \"b1 [setcaption \"Go setapos [5 6] hideme]");
    EXPECT_EQ(b1->shownCaption(), "Go");
    EXPECT_EQ(b1->pos(), QPoint(5, 6));
    EXPECT_FALSE(b1->isVisibleTo(host));
    // A disabled button is not pushed.
    w.run("");
    push("b2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "");
    EXPECT_EQ(ask("print b2'down"), "false\n");
}

TEST_F(ButtonsTest, PicturesComeFromFilesListsAndImages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage file(8, 6, QImage::Format_RGB32);
    file.fill(Qt::red);
    const QString path = dir.filePath("pic.bmp");
    ASSERT_TRUE(file.save(path));
    // A picture file is found beside the project.
    const std::string projectFolder = gStartup.projectDirectory;
    gStartup.projectDirectory = dir.path().toStdString() + "/";
    const tRunResult made = w.run("new \"button [name b1 picture pic.bmp]\n\n"
                                  "new \"button [name b2 picture [fd 10]]\n\n"
                                  "new \"button [name b3]\n\n"
                                  "new \"button [name b4 caption Go]\n\n"
                                  "ask \"b3 [setpicture b1'picture] ask \"b4 [setpicture b1'picture]");
    ASSERT_FALSE(made.error) << made.message;
    auto look = [&](const char* b) { return static_cast<tLogoSpeedButton*>(widget(b))->look(); };
    EXPECT_EQ(look("b1").picture.size(), QSize(8, 6));
    EXPECT_EQ(look("b1").picture.pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_FALSE(look("b2").picture.isNull());
    EXPECT_EQ(look("b3").picture.size(), QSize(8, 6));
    // The caption that was the name gives way; a given one stays.
    EXPECT_EQ(look("b3").caption, "");
    EXPECT_EQ(look("b1").caption, "");
    EXPECT_EQ(look("b4").caption, "Go");
    // Taking the picture away.
    w.run("ask \"b1 [setpicture []]");
    EXPECT_TRUE(look("b1").picture.isNull());
    EXPECT_TRUE(w.run("ask \"b1 [setpicture \"none.bmp]").error);
    gStartup.projectDirectory = projectFolder;
}

// The bounding box of the pixels that pass the test, inside the button's face (its frame left out).
QRect pixelsWhere(const QImage& image, const std::function<bool(QRgb)>& test)
{
    QRect box;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ButtonsTest, EachStylePutsThePictureOnItsSideOfTheCaption)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const struct {
        int style;
        std::function<bool(QRect picture, QRect caption)> placed;
    } cases[] = {
        {0, [](QRect p, QRect c) { return p.right() < c.left(); }},
        {1, [](QRect p, QRect c) { return p.left() > c.right(); }},
        {2, [](QRect p, QRect c) { return p.bottom() < c.top(); }},
        {3, [](QRect p, QRect c) { return p.top() > c.bottom(); }},
    };
    for (const auto& c : cases) {
        for (bool down : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "style " << c.style << (down ? " down" : " up"));
            tLogoSpeedButton button(host);
            button.resize(90, 50);
            button.setLook({.caption = "Wide", .picture = picture, .layout = c.style, .down = down});
            const QImage face = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb red = QColor(Qt::red).rgb();
            const QRect shown = pixelsWhere(face, [&](QRgb p) { return p == red; });
            const QRect caption = pixelsWhere(face, [&](QRgb p) { return p != red && qGray(p) < 90; });
            ASSERT_EQ(shown.size(), QSize(8, 8));
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_TRUE(c.placed(shown, caption)) << "picture " << shown.x() << "," << shown.y() << " caption "
                                                << caption.x() << "," << caption.y() << " "
                                                << caption.width() << "x" << caption.height();
            // Picture and caption are centred together on the face.
            const QRect both = shown | caption;
            EXPECT_LE(std::abs(both.center().x() - 45), 3);
            EXPECT_LE(std::abs(both.center().y() - 25), 3);
        }
    }
}

TEST_F(ButtonsTest, AToolWindowConvertsBetweenItsPanelAndTheScreen)
{
    w.run("new \"toolwindow [name tw align bottom]");
    const QPoint origin = host->mapToGlobal(QPoint(0, 300 - kToolWindowHeight));
    const std::string screen = std::to_string(origin.x() + 5) + " " + std::to_string(origin.y() + 6);
    EXPECT_EQ(ask("print ask \"tw [toscreen [5 6]]"), screen + "\n");
    EXPECT_EQ(ask("print ask \"tw [toobject [" + screen + "]]"), "5 6\n");
    EXPECT_EQ(ask("ask \"tw [setmousepos [7 8] print mousepos]"), "7 8\n");
    EXPECT_EQ(QCursor::pos(), origin + QPoint(7, 8));
}

TEST_F(ButtonsTest, TheUserMovesAButtonThatAskedForItAndItsPlaceIsRead)
{
    w.run("new \"button [name b1 apos [10 10] onpush [print \"pushed]]\n\n"
          "new \"button [name b2 apos [50 50] frozen true]");
    QAbstractButton* b1 = widget("b1");
    QTest::mouseClick(b1, Qt::LeftButton, {}, QPoint(5, 7));
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask("print ask \"b1 [clickedpos]"), "5 -7\n");
    w.run("ask \"b1 [startmove] ask \"b2 [startmove]");
    auto* moving = static_cast<tLogoSpeedButton*>(b1);
    ASSERT_TRUE(moving->moving());
    EXPECT_FALSE(static_cast<tLogoSpeedButton*>(widget("b2"))->moving());
    // The centre follows the pointer; the press that ends the move pushes nothing.
    const QPoint to = host->mapToGlobal(QPoint(200, 100));
    QMouseEvent move(QEvent::MouseMove, b1->mapFromGlobal(to), to, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b1, &move);
    QMouseEvent press(QEvent::MouseButtonPress, b1->mapFromGlobal(to), to, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(b1, &press);
    EXPECT_FALSE(moving->moving());
    EXPECT_EQ(b1->geometry().center(), QPoint(200, 100));
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask("print ask \"b1 [apos]"), "187 87\n");
}

TEST_F(ButtonsTest, ToolModeRunsTheToolOnWhatIsPressedUntilEsc)
{
    w.run("new \"toolbutton [name t1 onpush [print \"arm] onclick [print \"armed] onrelease [print \"disarm] "
          "ontool [print (list \"tool myname)]]\n\n"
          "new \"button [name b1 onpush [print \"pushed]]\n\n"
          "new \"toolwindow [name tw align bottom]");
    push("t1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "arm\narmed\n");
    EXPECT_EQ(ask("print (list activetoolbutton? activetoolbutton'myname)"), "true t1\n");
    // The press on the button runs the tool for it instead of pushing it.
    clear();
    push("b1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "tool b1\n");
    // A tool window takes the tool too.
    clear();
    QTest::mouseClick(host->childAt(5, 290), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "tool tw\n");
    EXPECT_EQ(ask("print b1'down"), "false\n");
    QTest::keyClick(host, Qt::Key_Escape);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask("print (list activetoolbutton? t1'down)"), "false false\n");
    clear();
    push("b1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "pushed\n");
}

TEST_F(ButtonsTest, AToolEndsByItsOwnButtonAnotherToolOrOneUse)
{
    w.run("new \"toolbutton [name t1 onrelease [print \"off1] ontool [print \"tool1]]\n\n"
          "new \"toolbutton [name t2 oneshot true onrelease [print \"off2] ontool [print \"tool2]]\n\n"
          "new \"button [name b1]");
    push("t1");
    ASSERT_TRUE(settle());
    push("t1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "off1\n");
    EXPECT_EQ(ask("print activetoolbutton?"), "false\n");
    // Another tool takes over: the first goes up and runs its release.
    clear();
    push("t1");
    ASSERT_TRUE(settle());
    push("t2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "off1\n");
    EXPECT_EQ(ask("print (list t1'down t2'down activetoolbutton'myname)"), "false true t2\n");
    // A one-shot tool ends after one use: the second press pushes the button.
    clear();
    push("b1");
    ASSERT_TRUE(settle());
    push("b1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(w.output(), "tool2\noff2\n");
    EXPECT_EQ(ask("print (list t2'down activetoolbutton? b1'down)"), "false false false\n");
}

TEST_F(ButtonsTest, ErasingTheActiveToolEndsToolMode)
{
    w.run("new \"toolbutton [name t1]");
    push("t1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask("print activetoolbutton?"), "true\n");
    EXPECT_EQ(ask("eraseobject \"t1 print activetoolbutton?"), "false\n");
    EXPECT_EQ(activeToolButton(), nullptr);
}

TEST_F(ButtonsTest, ToolWindowsDockByEdgeAndOrder)
{
    w.run("new \"toolwindow [name tw1 order 1]\n\n"
          "new \"toolwindow [name tw2 order 0]\n\n"
          "new \"toolwindow [name tw3 align bottom size [100 20]]\n\n"
          "new \"toolwindow [name tw4 align left size [50 10]]\n\n"
          "new \"toolwindow [name tw5 align right order 1]\n\n"
          "new \"toolwindow [name tw6 align right order 1]\n\n"
          "ask \"tw1 [new \"button [name b1 apos [3 4]]]");
    const struct {
        const char* name;
        const char* placed;
    } cases[] = {
        {"tw1", "[0 34] [400 34]\n"},  {"tw2", "[0 0] [400 34]\n"},    {"tw3", "[0 280] [400 20]\n"},
        {"tw4", "[0 68] [50 212]\n"},  {"tw5", "[300 68] [100 212]\n"}, {"tw6", "[200 68] [100 212]\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(std::string("ask \"") + c.name + " [print (list apos size)]"), c.placed) << c.name;
    // The buttons of a tool window live on its panel.
    QAbstractButton* b1 = widget("b1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->mapTo(host, QPoint(0, 0)), QPoint(3, 34 + 4));
    // The host grows: the edges follow.
    host->resize(500, 300);
    EXPECT_EQ(ask("ask \"tw5 [show apos]"), "[400 68]\n");
    // Turned to a side, a tool window keeps the width it asked for, not the one the top edge gave it.
    EXPECT_EQ(ask("ask \"tw3 [setalign \"left print apos print size]"), "50 68\n100 232\n");
    // A hidden tool window takes no room.
    EXPECT_EQ(ask("ask \"tw2 [hideme] ask \"tw1 [show apos]"), "[0 0]\n");
}

TEST_F(ButtonsTest, TurningBetweenHorizontalAndVerticalEdgesFiresOnce)
{
    // Made on a vertical edge: nothing has turned yet.
    EXPECT_EQ(ask("new \"toolwindow [name tw onturntoolbar [print (list \"turned align)] align right]"), "");
    EXPECT_EQ(ask("ask \"tw [setalign \"top]"), "turned top\n");
    EXPECT_EQ(ask("ask \"tw [setalign \"left]"), "turned left\n");
    EXPECT_EQ(ask("ask \"tw [setalign \"right]"), "");
    EXPECT_EQ(ask("ask \"tw [setalign \"bottom]"), "turned bottom\n");
    EXPECT_EQ(ask("ask \"tw [setalign \"top]"), "");
    EXPECT_EQ(ask("print ask \"tw [shown]"), "true\n");
}

} // namespace
