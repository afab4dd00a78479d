// The path primitives from Logo, on a scratch runtime folder and project folder.
#include "ShellTestSupport.h"

#include "shell/paths/SearchLists.h"
#include "tests/support/RuntimeWorld.h"

#include <cstdlib>
#include <optional>

namespace zembrio::test {
namespace {

using testing::tRuntimeWorld;

// rt is the runtime folder, given to gStartup.projectDirectory with a trailing slash, and proj is
// the current project folder; each gets an Images subfolder so image paths resolve inside the
// scratch tree.
class PathPrimitives : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const char* folder : {"rt/Images", "proj/Images"})
            std::filesystem::create_directories(dir / folder);
        // The runtime world is created before the paths are set up; TearDown clears the project
        // folder, then destroys the world, then runs the base teardown.
        world.emplace();
        gStartup.projectDirectory = path("rt") + "/";
        initialisePaths();
        setCurrentProjectDirectory(path("proj"));
    }
    void TearDown() override
    {
        setCurrentProjectDirectory("");
        world.reset();
        ShellTest::TearDown();
    }
    // The text with {rt} and {proj} standing for the scratch folders.
    std::string placed(std::string text) const
    {
        // Each mark is searched from the start again after every replacement, so "{proj}Images/"
        // becomes path("proj") + "/Images/".
        for (auto [mark, folder] : {std::pair{"{rt}", path("rt") + "/"}, {"{proj}", path("proj") + "/"}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, std::string_view(mark).size(), folder);
        return text;
    }
    std::optional<tRuntimeWorld> world;
};

TEST_F(PathPrimitives, NamesBecomePathsAndBack)
{
    struct Case {
        const char* logo;
        const char* expected;
    } cases[] = {
        {"print expandfilename \"ball.lgf", "{rt}ball.lgf\n"},
        {"print (expandfilename \"image \"ball)", "{proj}Images/ball.LGF\n"},
        {"print (expandfilename 4 \"%ball)", "{rt}ball.LGF\n"},
        {"print loadpath", "{proj}\n"},
        {"print (loadpath \"image)", "{proj}Images/\n"},
        {"print reducepath word loadpath \"x.txt \"%", "$x.txt\n"},
        {"print reducepath word loadpath \"Images\\\\ball.LGF \"image", "ball\n"},
        {"print reducepath word loadpath \"|Images/ball.LGF| \"|$Images/|", "ball.LGF\n"},
        {"(setpath \"image [%Bilder $]) show path [image] print path \"image", "[%Bilder/ $]\n%Bilder/;$\n"},
        {"setpath \"$ print expandfilename \"x", "{proj}x\n"},
        {"setpath [] print expandfilename \"x", "{rt}x\n"},
    };
    // From the cases: a bare name resolves into rt, and a kind such as "image" resolves into that
    // kind's subfolder of proj with .LGF added; reducepath turns a project-folder path into one
    // starting with $, setpath "$ sends names to proj, and setpath [] sends them back to rt.
    for (const Case& c : cases) {
        const auto result = world->run(c.logo);
        EXPECT_EQ(result.error, std::nullopt) << c.logo << ": " << result.message;
        EXPECT_EQ(result.output, placed(c.expected)) << c.logo;
    }
}

TEST_F(PathPrimitives, TheEmptyListBringsTheDefaultFoldersBack)
{
    std::string expected;
    // The default list for text, joined with ";" in the form path prints.
    for (const std::string& folder : searchList(fkText))
        expected += (expected.empty() ? "" : ";") + folder;
    ASSERT_EQ(world->run("(setpath \"text [a b])").error, std::nullopt);
    // Checks that setpath really changed the list, so the final comparison cannot pass without the
    // reset.
    ASSERT_NE(world->run("print path \"text").output, expected + "\n");
    const auto result = world->run("(setpath \"text []) print path \"text");
    EXPECT_EQ(result.output, expected + "\n");
}

TEST_F(PathPrimitives, WithoutAProjectFolderTheRuntimeFolderLoads)
{
    // With no project folder, loadpath and image names fall back to rt, the runtime folder.
    setCurrentProjectDirectory("");
    EXPECT_EQ(world->run("print loadpath").output, placed("{rt}\n"));
    EXPECT_EQ(world->run("print (expandfilename \"image \"ball)").output, placed("{rt}Images/ball.LGF\n"));
}

TEST_F(PathPrimitives, WrongInputs)
{
    // An unknown kind and a list of two kinds are refused with erDoesNotLike, a list where a word
    // is needed with erExpectWord, and a third input to expandfilename with erTooManyInputs.
    struct Case {
        const char* logo;
        errorConst error;
    } cases[] = {
        {"print path \"nosuch", erDoesNotLike},
        {"print path [image text]", erDoesNotLike},
        {"(setpath \"nosuch [a])", erDoesNotLike},
        {"print (loadpath \"nosuch)", erDoesNotLike},
        {"print (expandfilename \"nosuch \"a)", erDoesNotLike},
        {"print reducepath \"a \"nosuch", erDoesNotLike},
        {"print reducepath \"a \"", erDoesNotLike},
        {"print expandfilename [a b]", erExpectWord},
        {"(setpath \"image [[a] b])", erExpectWord},
        {"print (expandfilename \"image \"a \"b)", erTooManyInputs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world->run(c.logo).error, c.error) << c.logo;
}

} // namespace
} // namespace zembrio::test
