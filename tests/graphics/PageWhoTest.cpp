// The current objects of pages in a saved project: set again once every object exists, by paths, and
// only with objects that are saved too.
#include "shell/lgf/LgfChunks.h"
#include "shell/clipboard/ClipboardContent.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// The text of the project on the clipboard.
std::string savedText()
{
    const std::optional<std::vector<uint8_t>> bytes = projectFromClipboard();
    if (!bytes)
        return {};
    for (const lgf::tChunk& chunk : lgf::topChunks(*bytes))
        if (chunk.is("TX 1"))
            return {chunk.data.begin(), chunk.data.end()};
    return {};
}

constexpr const char* kPages = "new \"page [name p1]\n\n"
                               "ask \"p1 [new \"turtle [name t1] new \"turtle [name t2] setpagewho \"t2]\n\n"
                               "new \"page [name p2]\n\n"
                               "ask \"p2 [new \"turtle [name t3] new \"turtle [name t4] setpagewho [t3 t4]]\n\n"
                               "new \"page [name p3]";

constexpr const char* kCheck = "print (list p1'pagewho p2'pagewho p3'pagewho)";

} // namespace

TEST(PageWho, TheCurrentObjectsOfPagesLoadBack)
{
    tRuntimeWorld w;
    ASSERT_FALSE(w.run(kPages).error);
    EXPECT_EQ(w.run(kCheck).output, "t2 [t3 t4] []\n");
    ASSERT_FALSE(w.run("save \"clipboard").error);
    const std::string text = savedText();
    EXPECT_NE(text.find("#1'setpagewho \"main'p1't2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("'setpagewho [main'p2't3 main'p2't4]\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\t38 "), std::string::npos) << "no row in the creation list: the turtles come later";

    const tRunResult loaded = w.run("loadproject \"clipboard");
    ASSERT_FALSE(loaded.error) << loaded.message;
    EXPECT_EQ(w.reports(), std::vector<std::string>{});
    EXPECT_EQ(w.run(kCheck).output, "t2 [t3 t4] []\n");
}

TEST(PageWho, OnlySavedObjectsAreSetAgain)
{
    // Saving one page leaves out a current object on another page.
    tRuntimeWorld w;
    ASSERT_FALSE(w.run(kPages).error);
    ASSERT_FALSE(w.run("ask \"p1 [setpagewho \"p2't3]").error);
    ASSERT_FALSE(w.run("(save \"clipboard [p1 p3])").error);
    const std::string text = savedText();
    EXPECT_EQ(text.find("setpagewho"), std::string::npos) << text;
}
