// The project's changed flag: ".setchanged" sets it for the whole program, a whole save clears it.
#include "core/process/ProcessState.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

TEST(ChangedFlag, SetByLogoAndClearedByAWholeSave)
{
    tRuntimeWorld w;
    const struct {
        bool before;
        const char* text;
        bool after;
    } cases[] = {
        {false, ".setchanged \"true", true},
        {true, ".setchanged \"false", false},
        {false, ".setchanged 1", true}, // the value's boolean reading
        {true, ".setchanged \"true save \"clipboard", false},
        {true, "save [clipboard []]", false}, // options with the target are still one input
        {true, "(save \"clipboard [])", true},  // a selection leaves the rest unsaved
    };
    for (const auto& c : cases) {
        gProjectChanged.store(c.before);
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, std::nullopt) << c.text << ": " << r.message;
        EXPECT_EQ(gProjectChanged.load(), c.after) << c.text;
    }
}
