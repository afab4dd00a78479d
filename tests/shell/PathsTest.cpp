// File names by kind: search lists, the folder prefixes, the user's folders, expansion and shortening,
// on a scratch tree that stands for the runtime folder, a project folder and the user's home.
#include "ShellTestSupport.h"

#include "core/names/DictionaryLookup.h"
#include "shell/StartMode.h"
#include "shell/paths/FileNames.h"
#include "shell/paths/PictureFileTypes.h"
#include "shell/paths/SearchLists.h"
#include "shell/paths/ShellFolders.h"

#include <cstdlib>
#include <optional>

namespace zembrio::test {
namespace {

// Fixture that builds a scratch tree and points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into it.
// In that tree rt stands for the runtime folder, proj for a project folder, and home, data and
// config for the user's folders. It also installs a dictionary with folder and path-kind words,
// then builds the path tables with initialisePaths. TearDown takes these back roughly in reverse
// order, so each test starts from the same process state.
class Paths : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // With documents at home/Docs and the "personal" folder word "Zembrio",
        // home/Docs/Zembrio/Images is the personal image folder that the default image search list
        // looks in.
        for (const char* folder : {"rt/Images", "rt/Texts", "proj/Images", "home/Docs/Zembrio/Images", "data",
                                   "config"})
            std::filesystem::create_directories(dir / folder);
        // Some names sit in several folders, such as own.LGF under both proj and rt, and ball.LGF
        // only under rt. Which copy a search returns therefore shows the order of the search list.
        for (const char* file : {"rt/Images/ball.LGF", "rt/Images/Lower.lgf", "rt/top.LGF", "proj/Images/own.LGF",
                                 "proj/own2.LGF", "rt/Images/own.LGF", "home/Docs/Zembrio/Images/mine.LGF",
                                 "home/Docs/notes.TXT", "data/app.TXT"})
            writeFile(dir / file, bytesOf("x"));
        // The XDG user-dirs file maps the documents folder to $HOME/Docs. The ShellFolders test
        // shows "PERSONAL" resolving there, and the "<personal>" prefix builds on it.
        writeFile(dir / "config/user-dirs.dirs", bytesOf("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"));
        // The old values are recorded before setenv overwrites them, so TearDown can put them
        // back, or unset the ones that were absent.
        keepEnvironment({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"});
        ::setenv("HOME", path("home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);

        // The "directories" words make up the default search lists; for example, "Web" and
        // "Projects" give "%Projects/Web/" in DefaultSearchLists.
        for (auto [key, text] : {std::pair{"personal", "Zembrio"}, {"project", "Projects"}, {"image", "Images"},
                                 {"text", "Texts"}, {"web", "Web"}, {"button", "Buttons"}, {"media", "Media"}})
            dict.setApp("directories", key, text);
        // Each path-kind word maps to itself. "image" gets two words instead, so KindOf can find
        // the image kind by "BILD" as well as by "image".
        for (const char* key : {"project", "screen", "demo", "help", "media", "wave", "sound", "text", "web", "button"})
            dict.setProject("pathnames", key, key);
        dict.setProject("pathnames", "image", "bild image");
        // With the clipboard word "ablage", the name "ABLAGE" is returned unchanged in
        // ExpandFileName, as "clipboard" is.
        dict.setProject("other", "clipboard", "ablage");
        // The dictionary is a member of the fixture; TearDown uninstalls it before the fixture and
        // its dictionary are destroyed.
        setDictionary(&dict);

        // Set before initialisePaths reads it. The ExpandFileName cases show both "%" and, while
        // no project folder is set, "$" resolving to this folder.
        gStartup.projectDirectory = rt();
        initialisePaths();
    }
    void TearDown() override
    {
        // Path state is global, so it is cleared before the dictionary it was built from goes
        // away.
        forgetPaths();
        setDictionary(nullptr);
        // A recorded value is set again; a name that had no value is unset rather than left
        // pointing into the scratch tree.
        for (auto& [name, value] : m_environment)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        ShellTest::TearDown();
    }
    // Records each variable's current value, or nullopt when it is unset. It must be called before
    // the variables are changed.
    void keepEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Both end in "/", so a folder name can be appended directly, as in rt() + "Images".
    std::string rt() const { return path("rt") + "/"; }
    std::string proj() const { return path("proj") + "/"; }

    // Tests may add entries after SetUp (PictureFileTypes does); they are read at call time.
    tMemoryDictionary dict;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
};

TEST_F(Paths, ExpandFileName)
{
    struct Case {
        int kind;
        std::string name;
        int flags;
        bool projectSet;
        std::string expected; // below the scratch folder, or absolute when it starts with '/'
    } cases[] = {
        // A bare name gets the kind's extension and is searched for; with no project "$" is skipped.
        {fkImage, "ball", kMustExist, false, "rt/Images/ball.LGF"},
        {fkImage, "mine", kMustExist, false, "home/Docs/Zembrio/Images/mine.LGF"},
        {fkImage, "top", kMustExist, false, "rt/top.LGF"},
        // Without the must-exist flag the first folder that exists wins (the personal one here).
        {fkImage, "ball", 0, false, "home/Docs/Zembrio/Images/ball.LGF"},
        // Missing everywhere: the first existing folder, else the last candidate tried.
        {fkImage, "missing", kMustExist, false, "home/Docs/Zembrio/Images/missing.LGF"},
        {fkImage, "sub\\deep", 0, false, "rt/sub/deep.LGF"},
        // The default extension is upper case; a file in other letter case is found as it is spelled.
        {fkImage, "lower", kMustExist, false, "rt/Images/Lower.lgf"},
        {fkImage, "LOWER.LGF", kMustExist, false, "rt/Images/Lower.lgf"},
        {fkImage, "pic.png", 0, false, "home/Docs/Zembrio/Images/pic.png"},
        {fkImage, "ball", kMustExist | kNoDefaultExtension, false, "home/Docs/Zembrio/Images/ball"},
        // The project's own folders come first once a project set its folder.
        {fkImage, "own", kMustExist, true, "proj/Images/own.LGF"},
        {fkImage, "own", kMustExist, false, "rt/Images/own.LGF"},
        // Prefixes: "$" (the runtime folder while no project set one), "%", "§", "<name>".
        {fkImage, "$own2", 0, true, "proj/own2.LGF"},
        {fkImage, "$own2", 0, false, "rt/own2.LGF"},
        {fkImage, "%Images\\ball", 0, false, "rt/Images/ball.LGF"},
        {fkImage, "%\\top", 0, false, "rt/top.LGF"},
        {fkText, "\xA7" "app", 0, false, "data/app.TXT"},
        {fkText, "<Personal>notes", 0, false, "home/Docs/notes.TXT"},
        {fkText, "<personal>\\notes", 0, false, "home/Docs/notes.TXT"},
        // An unknown folder name is an ordinary part of the name.
        {fkText, "<Nowhere>notes", kMustExist, false, "rt/Texts/<Nowhere>notes.TXT"},
        // An absolute folder is the one place; ':' separates nothing.
        {fkAny, "/abs/x", 0, false, "/abs/x"},
        {fkAny, "c:x", 0, false, "rt/c:x"},
        {fkProject, "game", 0, false, "rt/game.zbp"},
        // The clipboard is no file.
        {fkImage, "clipboard", kMustExist, false, "clipboard"},
        {fkImage, "ABLAGE", 0, false, "ABLAGE"},
    };
    // Every case sets or clears the project folder itself, so the order of the cases does not
    // matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty project folder means no project has set one, so "$" falls back to the runtime
        // folder. For example, "$own2" gives rt/own2.LGF, not proj/own2.LGF.
        setCurrentProjectDirectory(c.projectSet ? proj() : "");
        // Absolute expectations and the two clipboard words are compared as they are; all others
        // are taken below the scratch folder.
        const bool relative = c.expected.front() != '/' && c.expected != "clipboard" && c.expected != "ABLAGE";
        EXPECT_EQ(expandFileName(c.kind, c.name, c.flags), relative ? path(c.expected) : c.expected);
    }
}

TEST_F(Paths, HostileNames)
{
    // A zero byte would let the system see only "top": the name must not count as the existing "top.LGF".
    const std::string withZero("top.LGF\0.png", 12);
    // The name already ends in ".png", so no default extension is added. It matches no file, so it
    // falls back to the first existing folder in the list, the personal image folder, and keeps
    // the zero byte.
    EXPECT_EQ(expandFileName(fkImage, withZero, kMustExist), path("home/Docs/Zembrio/Images/") + withZero);
    // Far too long for any file name: searched like any other and not found.
    const std::string huge(1 << 20, 'a');
    EXPECT_EQ(expandFileName(fkImage, huge, kMustExist), path("home/Docs/Zembrio/Images/") + huge + ".LGF");
    // 20,000 "a\" levels and then "b", a 40,001-byte name.
    const std::string deep = [] {
        std::string name;
        for (int i = 0; i < 20000; ++i)
            name += "a\\";
        return name + "b";
    }();
    // As with "sub\\deep" above, a name with folder parts lands below the runtime folder, with
    // every backslash turned into a slash.
    EXPECT_EQ(expandFileName(fkImage, deep, kMustExist), path("rt/") + withForwardSlashes(deep) + ".LGF");
    // The fkAny list is just "%", so an empty name gives the runtime folder with its trailing
    // slash.
    EXPECT_EQ(expandFileName(fkAny, "", 0), rt());
    // A "<" without a known folder name, and the empty "<>", are kept as ordinary name text.
    EXPECT_EQ(expandFileName(fkImage, "<", 0), path("home/Docs/Zembrio/Images/<.LGF"));
    EXPECT_EQ(expandFileName(fkImage, "<>x", 0), path("home/Docs/Zembrio/Images/<>x.LGF"));
}

TEST_F(Paths, PersonalFoldersCanBeLeftOut)
{
    const char* arguments[] = {"zembrio", "/GoToExeDir"};
    // "/GoToExeDir" turns personal folders off; the path tables keep their old lists until
    // initialisePaths rebuilds them.
    determineStartMode(2, arguments);
    EXPECT_FALSE(gStartup.personalFolders);
    initialisePaths();
    // With the personal folders gone from the list, "ball" now resolves to the runtime copy
    // instead of the personal folder.
    EXPECT_EQ(expandFileName(fkImage, "ball", 0), path("rt/Images/ball.LGF"));
    EXPECT_EQ(expandFileName(fkImage, "<Personal>ball", 0), path("home/Docs/ball.LGF"))
        << "a name may still name the folder itself";

    const char* plain[] = {"zembrio"};
    // gStartup is global, so a plain start is run again to restore personalFolders for the tests
    // that follow.
    determineStartMode(1, plain);
    EXPECT_TRUE(gStartup.personalFolders);
}

TEST_F(Paths, DefaultSearchLists)
{
    EXPECT_EQ(searchList(fkAny), std::vector<std::string>({"%"}));
    // The project folder comes first, then the personal folders, then the runtime folders, and
    // last the bare project, runtime "Projects" and runtime folders.
    EXPECT_EQ(searchList(fkWeb),
              std::vector<std::string>({"$Web/", "<personal>Zembrio/Projects/Web/", "<personal>Zembrio/Web/",
                                        "%Projects/Web/", "%Web/", "$", "%Projects/", "%"}));
    // With personal folders there are 11 button entries; without them there are 8, so three
    // personal entries are dropped. For web the count goes from 8 to 6.
    EXPECT_EQ(searchList(fkButton).size(), 11u);
    // The flag is set directly here, without determineStartMode; initialisePaths is still needed
    // for it to take effect.
    gStartup.personalFolders = false;
    initialisePaths();
    EXPECT_EQ(searchList(fkWeb),
              std::vector<std::string>({"$Web/", "%Projects/Web/", "%Web/", "$", "%Projects/", "%"}));
    EXPECT_EQ(searchList(fkButton).size(), 8u);
    EXPECT_EQ(defaultExtension(fkProject), ".zbp");
    EXPECT_EQ(defaultExtension(fkMedia), ".WAV");
    // kFileKindCount is one past the last kind, so the lookup throws instead of reading out of
    // range.
    EXPECT_THROW(searchList(kFileKindCount), std::out_of_range);
}

TEST_F(Paths, SetSearchListNormalises)
{
    // An empty entry becomes "%", while "%" and "$" stay bare. Backslashes become slashes, and a
    // trailing slash is added where missing: "a\b" becomes "a/b/" and "c/" stays "c/".
    setSearchList(fkText, std::vector<std::string>{"", "%", "$", "a\\b", "c/", "<Personal>x", "\xC2\xA7"});
    EXPECT_EQ(searchList(fkText), std::vector<std::string>({"%", "%", "$", "a/b/", "c/", "<Personal>x/", "\xC2\xA7/"}));
    // The list is searched as given: the data home comes last, and "§/" adds no second delimiter.
    setSearchList(fkText, std::vector<std::string>{"nowhere", "\xC2\xA7"});
    EXPECT_EQ(expandFileName(fkText, "app", kMustExist), path("data/app.TXT"));

    setSearchList(fkText, std::nullopt);
    EXPECT_EQ(searchList(fkText).front(), "$Texts/");
    setSearchList(fkText, std::vector<std::string>{"x"});
    // Setting an empty list works like setting nullopt: the default list comes back.
    setSearchList(fkText, std::vector<std::string>{});
    EXPECT_EQ(searchList(fkText).front(), "$Texts/") << "an empty list brings the default back";
}

TEST_F(Paths, KindOf)
{
    // Words match in any letter case; "BILD" is the second word of the "image" entry. Unknown and
    // empty words give fkAny.
    const std::pair<const char*, int> cases[] = {
        {"image", fkImage}, {"BILD", fkImage}, {"screen", fkProject}, {"sound", fkMedia},
        {"button", fkButton}, {"web", fkWeb},  {"nothing", fkAny},     {"", fkAny},
    };
    for (auto [word, kind] : cases)
        EXPECT_EQ(kindOf(word), kind) << word;
}

TEST_F(Paths, ShortenFileName)
{
    setCurrentProjectDirectory(path("proj")); // a delimiter is added
    struct Case {
        std::string path, directory, extension, expected;
    } cases[] = {
        {rt() + "Images/ball.LGF", rt() + "Images", ".lgf", "ball"},
        {rt() + "Images/ball.LGF", "/elsewhere", ".LGF", "%Images/ball"},
        {proj() + "x.txt", "", ".TXT", "$x"},
        {"/other/x.txt", "", ".wav", "/other/x.txt"},
        {"/other/x.txt", "/other/", "", "x.txt"},
        {"/OTHER/x.txt", "/other", "", "x.txt"},
        {"\\other\\x.txt", "/other", ".txt", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortenFileName(c.path, c.directory, c.extension), c.expected) << c.path;
}

TEST_F(Paths, NothingBeforeInitialisation)
{
    // After forgetPaths every entry point throws ePathsNotInitialised. TearDown calling
    // forgetPaths again does not throw.
    forgetPaths();
    try {
        expandFileName(fkImage, "ball", 0);
        FAIL() << "expanded before initialisation";
    } catch (const ePathsNotInitialised& e) {
        EXPECT_STREQ(e.what(), "Internal error - paths not initialised");
    }
    EXPECT_THROW(searchList(fkImage), ePathsNotInitialised);
    EXPECT_THROW(setSearchList(fkImage, std::nullopt), ePathsNotInitialised);
    EXPECT_THROW(shortenFileName("a", "b", "c"), ePathsNotInitialised);
}

TEST_F(Paths, ShellFolders)
{
    // Shell folder names are matched in any letter case.
    EXPECT_EQ(shellFolder("PERSONAL"), path("home/Docs"));
    EXPECT_EQ(shellFolder("AppData"), path("data"));
    EXPECT_EQ(applicationDataFolder(), path("data"));
    // The user-dirs file names only the documents folder, so the desktop folder resolves to
    // home/Desktop, which does not exist.
    EXPECT_EQ(shellFolder("Desktop"), path("home/Desktop")) << "a folder need not exist";
    EXPECT_EQ(shellFolder("Nowhere"), std::nullopt);
    EXPECT_EQ(shellFolder(""), std::nullopt);
}

TEST_F(Paths, PictureFileTypes)
{
    // Added after SetUp; the description is looked up from the dictionary on each call.
    dict.setApp("GraphicFileFormats", "JPG", "JPEG pictures");
    ASSERT_EQ(pictureFileTypes().size(), 10u);
    EXPECT_EQ(pictureFileTypes()[1].extension, "jpg");
    EXPECT_EQ(pictureFileTypeDescription(pictureFileTypes()[1]), "JPEG pictures");
    // Index 9 has no "GraphicFileFormats" entry, so its description is empty.
    EXPECT_EQ(pictureFileTypeDescription(pictureFileTypes()[9]), "") << "GIF has no text here";
}

} // namespace
} // namespace zembrio::test
