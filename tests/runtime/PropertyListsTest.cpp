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
