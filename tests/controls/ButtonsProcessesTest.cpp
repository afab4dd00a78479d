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

    void push(const char* name) { pushButton(w.main().child(Intern(name))); }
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
    tmultiobject* page = w.main().child(Intern("p1"));
    ASSERT_NE(page, nullptr);
    pushButton(page->asContainer()->child(Intern("b1")));
    pushButton(page->asContainer()->child(Intern("b2")));
    const tRunResult r = w.run("wait 3 eraseobject \"p1 print object? \"p1");
    EXPECT_EQ(r.output, "false\n");
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(w.reports().empty());
}

} // namespace
