// Property lists as the project saver sees them: the lines that rebuild them, and a reset that empties them.
#include "runtime/properties/PropertyLists.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

TEST(PropertyListsTest, SavedLinesRebuildEveryNonEmptyList)
{
    tRuntimeWorld w;
    ASSERT_EQ(w.run("pprop \"fruit \"taste [sweet and |sour cream|] pprop \"|two words| \"n 1 "
                    "pprop \"gone \"x 1 remprop \"gone \"x").error,
              std::nullopt);
    const std::string text = propertyListsSourceText();
    EXPECT_EQ(text, "\r\nsetplist \"fruit [taste [sweet and |sour cream|]]\r\n"
                    "\r\nsetplist \"|two words| [n 1]\r\n");

    // Running the lines gives the same lists again.
    resetPropertyLists(); // what a reset of the main object does
    EXPECT_EQ(propertyListsSourceText(), "");
    ASSERT_EQ(w.run(text).error, std::nullopt);
    EXPECT_EQ(w.run("show plist \"fruit show plist \"|two words|").output,
              "[taste [sweet and sour cream]]\n[n 1]\n");
}

TEST(PropertyListsTest, PairsThatComeAndGoKeepTheOrderAndDoNotGrowTheList)
{
    tRuntimeWorld w;
    const tRunResult r = w.run("pprop \"l \"a 1 pprop \"l \"keep 0 "
                               "repeat 2000 [pprop \"l \"b 2 remprop \"l \"a pprop \"l \"a 1 remprop \"l \"b] "
                               "pprop \"l \"c 3 remprop \"l \"keep pprop \"l \"d 4 show plist \"l");
    EXPECT_EQ(r.output, "[a 1 c 3 d 4]\n");
    ASSERT_NE(propertyLists().find("l"), nullptr);
    EXPECT_LE(propertyLists().find("l")->slotCount(), 20u);
}
