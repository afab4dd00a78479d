// Erasing an object while other processes run as it: they end cleanly, the eraser goes on, nothing is
// read after it was freed. Run under the thread sanitizer too (the name matches its filter).
#include "runtime/processes/LogoProcess.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

std::string firstReport(tRuntimeWorld& world)
{
    const std::vector<std::string> reports = world.reports();
    return reports.empty() ? std::string() : reports.front();
}

constexpr const char* kWorld = R"(newclass [] "worker [steps 0]

worker'to work
forever [setsteps steps + 1 make "ticks :ticks + 1]
end

worker'to spin
repeat 200000 [setsteps steps + 1 make "ticks :ticks + 1]
end

make "ticks 0

new "worker [name t]

new "worker [name u])";

} // namespace

TEST(ProcessesObjectErase, ProcessesRunningAsTheObjectEnd)
{
    // Each way a process can run as t: its own object, inside "ask", inside a nested "ask" of another
    // object (t only in a saved frame), inside a call through a prefix, inside a group of two.
    const struct {
        const char* launch;
    } cases[] = {
        {"ask \"t [(launch [work] \"p)]"},
        {"(launch [ask \"t [work]] \"p)"},
        {"(launch [ask \"t [ask \"u [spin] print \"never]] \"p)"},
        {"(launch [t'work] \"p)"},
        {"(launch [ask [t u] [each [spin]]] \"p)"},
        {"(launch [ask \"t [launch [work] work]] \"p)"},
    };
    for (const auto& c : cases) {
        tRuntimeWorld w;
        ASSERT_EQ(w.run(kWorld).error, std::nullopt) << c.launch;
        const std::string text = std::string(c.launch) +
                                 "\n\nwaituntil [:ticks > 10]\n\neraseobject \"t\n\nwaituntil [done? \"p]\n\n"
                                 "print (list object? \"t done? \"p)\n\nprint ask \"u [myname]";
        const tRunResult r = w.run(text);
        EXPECT_EQ(r.error, std::nullopt) << c.launch << " " << r.message;
        EXPECT_EQ(r.output, "false true\nu\n") << c.launch;
        EXPECT_EQ(firstReport(w), "") << c.launch;
        w.run("stopall");
    }
}

TEST(ProcessesObjectErase, ManyErasersAndWorkers)
{
    tRuntimeWorld w;
    // Processes erase objects that other processes run as, while new ones are made: whatever the
    // interleaving, every process ends and the world stays whole.
    const tRunResult r = w.run(R"(newclass [] "worker [steps 0]

worker'to work
forever [setsteps steps + 1]
end

repeat 20 [new "worker [.name w1] ask lastname [launch [work]]]

repeat 20 [launch [wait random 5 if object? "w5 [catch "error [eraseobject "w5]] new "worker [name w5]]]

wait 50

repeat 20 [catch "error [eraseobject word "w repcount]]

wait 20

print .objects

stopall)");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    // The built-in classes come first.
    EXPECT_TRUE(r.output == "button toolbutton toolwindow slider textbox mediaplayer web window mainwindow net page pane turtle worker\n"
                || r.output == "button toolbutton toolwindow slider textbox mediaplayer web window mainwindow net page pane turtle worker w5\n")
        << r.output;
    for (const std::string& report : w.reports())
        ADD_FAILURE() << report;
}

TEST(ProcessesObjectErase, AProcessThatErasesItsOwnObjectEnds)
{
    tRuntimeWorld w;
    const tRunResult r = w.run(R"(newclass [] "worker []

worker'to leave
eraseobject myname
print "never
end

new "worker [name t]

(launch [ask "t [leave]] "p)

waituntil [done? "p]

new "worker [name t]

(launch [t'leave] "q)

waituntil [done? "q]

print (list object? "t "after))");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "false after\n");
    EXPECT_EQ(firstReport(w), "");
}

// Clones wait for one another with the interpreter lock released: processes that clone and erase the
// same objects at once each see a whole source or an error, never half of one.
TEST(ProcessesObjectErase, ClonesAndErasersTakeTurns)
{
    tRuntimeWorld w;
    const tRunResult r = w.run(R"(newclass [] "gizmo [size 1]

new "gizmo [name src]

make "made 0

repeat 4 [(launch [repeat 30 [catch "error [ignore clone "src [] make "made :made + 1]]] word "c repcount)]

(launch [repeat 30 [catch "error [eraseobject "src] new "gizmo [name src]]] "e)

waituntil [and and done? "c1 done? "c2 and and done? "c3 done? "c4 done? "e]

print (list greater? :made 0 object? "src))");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "true true\n");
    EXPECT_EQ(firstReport(w), "");
}
