// Buttons erased while the processes of their pushes run: nothing may crash or run as an object that
// has gone. No window here, so the thread sanitizer sees every hand-over: the GUI side runs in the
// thread that asks for it, pushes come from the test's thread, completions from the processes.
#include "controls/ControlHosts.h"
#include "controls/buttons/Buttons.h"
#include "core/names/NameTable.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>


using namespace zembrio;
using namespace zembrio::testing;

namespace {

class ButtonsProcessesTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    tChildHostLookup windowsLookup = nullptr;

    // Without a GUI thread and without widgets: the buttons are objects only.
    void SetUp() override
    {
        releaseGuiThread();
        windowsLookup = setChildHostLookup(nullptr);
    }

    void TearDown() override { setChildHostLookup(windowsLookup); }

    static bool quiet()
    {
        return eventually([] {
            processRegistry().reapFinished();
            return processRegistry().empty();
        });
    }

    // Without a GUI thread the interpreter lock keeps the window work of the test's thread apart from the
    // completions that processes run inline, as the GUI thread's queue would. The button is found under
    // the lock too: processes may be making and erasing objects on its page meanwhile.
    void push(const char* name)
    {
        tLockHeld held;
        pushButton(w.main().child(Intern(name)));
    }
    // A button on a page.
    void push(const char* page, const char* name)
    {
        tLockHeld held;
        tmultiobject* p = w.main().child(Intern(page));
        ASSERT_NE(p, nullptr);
        pushButton(p->asContainer()->child(Intern(name)));
    }
};

TEST_F(ButtonsProcessesTest, ErasedFromAnotherProcessWhileItsPushRuns)
{
    w.run("new \"button [name b1 onpush [repeat 1000000 [wait 1]]]");
    push("b1");
    ASSERT_TRUE(eventually([] { return processRunning("@b1onpush"); }));
    const tRunResult r = w.run("eraseobject \"b1 print object? \"b1");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "false\n");
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(ButtonsProcessesTest, ErasedByItsOwnPush)
{
    w.run("new \"button [name b1 onpush [eraseobject \"b1 print \"gone]]");
    push("b1");
    EXPECT_TRUE(quiet());
    EXPECT_EQ(w.run("print object? \"b1").output, "false\n");
}

TEST_F(ButtonsProcessesTest, ErasedWhileTheReleaseBeforeItsPushRuns)
{
    // The push waits for the other button's release; the button goes meanwhile, so its push never runs.
    w.run("new \"button [name b1 switch true group 1 onrelease [wait 100 print \"release1]]\n\n"
          "new \"button [name b2 switch true group 1 onpush [print \"push2]]");
    push("b1");
    ASSERT_TRUE(quiet());
    push("b2");
    ASSERT_TRUE(eventually([] { return processRunning("@b1onrelease"); }));
    const tRunResult r = w.run("eraseobject \"b2");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_TRUE(quiet());
    EXPECT_EQ(w.output(), "release1\n");
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(ButtonsProcessesTest, PushesRacingAnEraseOfTheirPage)
{
    // A container that goes takes its buttons with it while their pushes start and end.
    w.run("new \"page [name p1]\n\n"
          "ask \"p1 [new \"button [name b1 onpush [repeat 20 [wait 1]]]]\n\n"
          "ask \"p1 [new \"button [name b2 switch true onpush [wait 5] onrelease [wait 5]]]");
    push("p1", "b1");
    push("p1", "b2");
    const tRunResult r = w.run("wait 3 eraseobject \"p1 print object? \"p1");
    EXPECT_EQ(r.output, "false\n");
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(ButtonsProcessesTest, AButtonThatUsesWhoActsForTheCurrentObjectsOfItsPage)
{
    // "tell" in such a button changes the page's current objects; in another button it does not.
    w.run("new \"page [name p1]\n\n"
          "ask \"p1 [new \"turtle [name t1] new \"turtle [name t2]]\n\n"
          "ask \"p1 [new \"button [name b1 usewho true onpush [print who fd 10]]]\n\n"
          "ask \"p1 [new \"button [name b2 usewho true onpush [tell \"t2]]]\n\n"
          "ask \"p1 [new \"button [name b3 onpush [tell \"t1 print who]]]");
    const struct {
        const char* button;
        const char* printed;
        const char* pageWho;
    } steps[] = {
        {"b1", "t1\n", "t1"}, {"b2", "", "t2"}, {"b3", "t1\n", "t2"}, {"b1", "t2\n", "t2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        w.run("");
        push("p1", step.button);
        ASSERT_TRUE(quiet());
        EXPECT_EQ(w.output(), step.printed);
        EXPECT_EQ(w.run("print p1'pagewho").output, std::string(step.pageWho) + "\n");
    }
    EXPECT_EQ(w.run("print (list p1't1'pos p1't2'pos)").output, "[0 10] [0 10]\n");
    // With its current turtle gone, the button's commands reach nobody.
    w.run("ask \"p1 [eraseobject \"t2]");
    push("p1", "b1");
    ASSERT_TRUE(quiet());
    EXPECT_EQ(w.output(), "\n");
    EXPECT_EQ(w.run("print p1't1'pos").output, "0 10\n");
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(ButtonsProcessesTest, HandlersThatUseWhoRacingTurtlesThatComeAndGo)
{
    // Two handlers move, tell and read the page's current objects while another process makes, sets and
    // erases them. Each button is pushed once: here a completion runs in the process's own thread.
    w.run("new \"page [name p1]\n\n"
          "ask \"p1 [new \"button [name b1 usewho true onpush [repeat 60 [fd 1 rt 7 tell p1'pagewho wait 1]]]]\n\n"
          "ask \"p1 [new \"button [name b2 usewho true onpush [repeat 60 [tell [] ignore who wait 1]]]]");
    w.run("launch [repeat 60 [ask \"p1 [new \"turtle [name tt] setpagewho \"tt wait 1 eraseobject \"tt]]]", false);
    push("p1", "b1");
    push("p1", "b2");
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(w.reports().empty());
    EXPECT_EQ(w.run("print p1'pagewho").output, "\n");
}

} // namespace
