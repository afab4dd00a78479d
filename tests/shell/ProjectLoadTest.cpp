// Loading and saving projects: the round trip through the clipboard, "loadproject" and its cleaning
// process, nested loads and their limit, loads of two processes at once, the load state after errors,
// and damaged project files.
#include "core/errors/ErrorConst.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "core/names/NameTable.h"
#include "runtime/objects/MultiObject.h"
#include "shell/StartupState.h"
#include "shell/lgf/LgfChunks.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/project/ProjectLoader.h"
#include "platform/CodePage.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The chunks of the clipboard's project container: the text (without its dated header) and the count
// of image chunks.
struct tSaved {
    std::string text;
    int images = 0;
    std::string version;
};

tSaved savedProject()
{
    tSaved saved;
    const std::optional<std::vector<uint8_t>> bytes = projectFromClipboard();
    if (!bytes)
        return saved;
    saved.version.assign(bytes->begin(), bytes->begin() + 5);
    for (const lgf::tChunk& chunk : lgf::topChunks(*bytes)) {
        if (chunk.is("TX 1"))
            saved.text.assign(chunk.data.begin(), chunk.data.end());
        else if (chunk.is("IM 1") || chunk.is("IMZ1"))
            ++saved.images;
    }
    saved.text.erase(0, saved.text.find('\n') + 1);
    return saved;
}

// A plain project text or a container, as the clipboard's project content.
void putOnClipboard(std::string_view text)
{
    putProjectOnClipboard(bytesOf(text));
}

std::vector<uint8_t> container(std::initializer_list<std::pair<std::string_view, std::string_view>> chunks,
                               int version = 4)
{
    std::vector<uint8_t> out;
    lgf::tLgfWriter writer(out);
    writer.beginFile(version);
    for (const auto& [tag, data] : chunks)
        writer.chunk(tag, {reinterpret_cast<const uint8_t*>(data.data()), data.size()}, true);
    return out;
}

constexpr std::string_view kProject = R"(newclass [] "animal [legs 4]

animal'to speak
print "woof
end

new "animal [name rex colour brown onclick [print "click]]

new "page [name p1 bgcolour 4]

ask "rex [haveown "portrait .loadimage 0]

to double :x
output :x * 2
end

make "count 3

make "pic (toanimfilm .loadimage 0)

make "words [a [b c] |d e|]
)";

constexpr std::string_view kCheck =
    R"(print (list :count double 5 :words count :pic)
ask "rex [print (list legs colour image? portrait) speak]
ask "p1 [print bgcolour])";

} // namespace

TEST(ProjectLoad, SavedProjectLoadsBackTheSame)
{
    tRuntimeWorld w;
    ASSERT_FALSE(w.run(kProject).error) << w.run(kProject).message;
    const tRunResult before = w.run(kCheck);
    ASSERT_FALSE(before.error) << before.message;
    // The film of one frame comes back as itself, not as the default turtle of 24 frames.
    ASSERT_EQ(before.output.substr(0, 21), "3 10 [a [b c] d e] 1\n") << before.output;
    const tRunResult saving = w.run("save \"clipboard");
    ASSERT_FALSE(saving.error) << saving.message;
    const tSaved first = savedProject();
    EXPECT_EQ(first.version, "LGF04") << "an english project has no language chunk";
    EXPECT_EQ(first.images, 2);

    // The project is replaced by what was saved.
    ASSERT_FALSE(w.run("make \"count 99\n\nloadproject \"clipboard").error);
    EXPECT_EQ(w.reports(), std::vector<std::string>{});
    const tRunResult after = w.run(kCheck);
    ASSERT_FALSE(after.error) << after.message;
    EXPECT_EQ(after.output, before.output);

    ASSERT_FALSE(w.run("save \"clipboard").error);
    const tSaved second = savedProject();
    EXPECT_EQ(second.text, first.text);
    EXPECT_EQ(second.images, first.images);
}

TEST(ProjectLoad, PagesKeepTheirBackgroundOnlyWhenTheyAskForIt)
{
    // Pages are usually drawn again when the project starts; a pane keeps what was drawn on it. A
    // background left out is no row at all ([] would be no picture to load back).
    struct tCase {
        const char* objects;
        int pictureRows;
    } cases[] = {
        {"new \"page [name p1]", 0},
        {"new \"page [name p1]\n\nask \"p1 [haveown \"savepicture \"true]", 1},
        {"new \"page [name p1]\n\nnew \"pane [name q1]", 1},
        {"new \"page [name p1]\n\nnew \"pane [name q1]\n\nask \"q1 [haveown \"savepicture \"false]", 0},
    };
    for (const tCase& c : cases) {
        tRuntimeWorld w;
        ASSERT_FALSE(w.run(c.objects).error) << c.objects;
        ASSERT_FALSE(w.run("save \"clipboard").error) << c.objects;
        const std::string text = savedProject().text;
        int rows = 0;
        for (size_t at = text.find("\t37 "); at != std::string::npos; at = text.find("\t37 ", at + 1))
            ++rows;
        EXPECT_EQ(rows, c.pictureRows) << c.objects << "\n" << text;
        const tRunResult picture = w.run("print empty? ask \"p1 [bgpicture]");
        EXPECT_EQ(picture.output, "false\n") << "outside a save the getter always gives the picture";
    }
}

TEST(ProjectLoad, SaveWritesOnlyToTheClipboard)
{
    tRuntimeWorld w;
    const struct {
        std::string_view text;
        errorConst error;
    } cases[] = {
        {"save \"project.zbp", erNoSave},
        {"save [project [pagebg]]", erNoSave},
        {"save [clipboard [pagebg bogus]]", erBadValue},
        {".setsaveoptions [backup bogus]", erBadValue},
        {".setsaveoptions \"backup", erExpectList},
        {"save", erNotEnoughInputs},
        {"(save \"clipboard [] [])", erTooManyInputs},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << c.text << ": " << r.message;
    }
    EXPECT_FALSE(std::ifstream("project.zbp").good());
}

TEST(ProjectLoad, SaveWithOneInputWritesTheOptions)
{
    tRuntimeWorld w;
    ASSERT_FALSE(w.run(".setsaveoptions [extraimg backup startup]\n\nsave \"clipboard").error);
    EXPECT_NE(savedProject().text.find(".setsaveoptions [backup extraimg]"), std::string::npos);
    // With a selection the options stay out, and only the selected object is written.
    ASSERT_FALSE(w.run("new [] [name a]\n\nnew [] [name b]\n\n(save \"clipboard [a])").error);
    const std::string text = savedProject().text;
    EXPECT_EQ(text.find(".setsaveoptions"), std::string::npos);
    EXPECT_NE(text.find("132 a"), std::string::npos);
    EXPECT_EQ(text.find("132 b"), std::string::npos);
}

TEST(ProjectLoad, LoadOptionsAndInputs)
{
    tRuntimeWorld w;
    putOnClipboard("print \"loaded\n");
    const struct {
        std::string_view text;
        std::optional<errorConst> error;
        std::string_view output;
    } cases[] = {
        {"loadproject []", std::nullopt, ""},
        {"loadproject [clipboard [startup bogus]]", erBadValue, ""},
        {"loadproject [clipboard [startup]]", std::nullopt, "loaded\n"}, // not erased: runs in this process
        {"(load \"clipboard [a])", erBadStructure, ""},
        {"(load \"clipboard \"a)", erExpectList, ""},
        {"load \"", std::nullopt, ""},
        {".setloadimage \"x", erWrongPlaceINI, ""},
        {"print image? .loadimage 3", std::nullopt, "true\n"}, // outside a load: the default turtle
        {".load \"clipboard\n\nprint get \"filename", std::nullopt, "loaded\nclipboard\n"},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << c.text << ": " << r.message;
        EXPECT_EQ(r.output, c.output) << c.text;
    }
}

TEST(ProjectLoad, LoadedObjectsGetOnLoadAndTheStartupProcedureRuns)
{
    tRuntimeWorld w;
    // "'launch [startup]" at the end of an instruction is skipped: the loader starts it once itself.
    putOnClipboard("to startup\nprint \"started\nend\n\nnew [] [name o1 onload [print myname]]\n\n"
                   "main'launch [startup]\n");
    ASSERT_FALSE(w.run("loadproject \"clipboard").error);
    EXPECT_EQ(w.reports(), std::vector<std::string>{});
    const std::string out = w.output();
    EXPECT_NE(out.find("o1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("started\n"), out.rfind("started\n")) << out;
    EXPECT_NE(out.find("started\n"), std::string::npos) << out;
}

TEST(ProjectLoad, AFailedLoadLeavesNoLoadBehind)
{
    tRuntimeWorld w;
    putOnClipboard("new [] [name thing1]\n\nprint 1 + [a]\n");
    const tRunResult failed = w.run("load \"clipboard");
    EXPECT_EQ(failed.error, erExpectNumber) << failed.message;
    EXPECT_FALSE(loadInProgress());
    // The next load is an outermost one again: its objects get "onLoad" and "#1" is its first object.
    putOnClipboard("new [] [name o2 onload [print \"ready]]\n\nask \"#1 [print myname]\n");
    const tRunResult r = w.run("load \"clipboard");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.output, "o2\nready\n");
}

TEST(ProjectLoad, NestedLoadsShareTheNumberingAndTheOnLoadPass)
{
    tRuntimeWorld w;
    const std::string folder = ::testing::TempDir() + "nested/";
    std::filesystem::create_directories(folder);
    gStartup.projectDirectory = folder;
    std::ofstream(folder + "inner.zbt") << "ask \"#1 [print myname]\n\nnew [] [name inner onload [print \"loaded]]\n";
    // "#2" is the object the nested load made; "onLoad" waits for the outermost load to end.
    putOnClipboard("new [] [name outer onload [print \"loaded]]\n\nload \"inner.zbt\n\nask \"#2 [print myname]\n\n"
                   "print \"done\n");
    const tRunResult r = w.run("load \"clipboard");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.output, "outer\ninner\ndone\nloaded\nloaded\n");
    gStartup.projectDirectory.clear();
}

// A project container of the text and one image, a film of one frame (the default turtle has 24), taken
// from a saved project.
std::vector<uint8_t> containerWithOneFrame(tRuntimeWorld& w, std::string_view text)
{
    if (w.run("make \"pic (toanimfilm .loadimage 0)\n\nsave \"clipboard").error)
        return {};
    const std::vector<uint8_t> saved = projectFromClipboard().value_or(std::vector<uint8_t>{});
    for (const lgf::tChunk& chunk : lgf::topChunks(saved))
        if (chunk.is("IM 1") || chunk.is("IMZ1")) {
            std::vector<uint8_t> out;
            lgf::tLgfWriter writer(out);
            writer.beginFile(4);
            writer.chunk("TX 1", {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
            writer.chunk(std::string_view(chunk.tag, 4), chunk.data, true);
            return out;
        }
    return {};
}

// Each process waits inside its load until the other is inside its own, so both loads are under way at
// once: each keeps its parameters and its images, and neither is nested in the other (both objects get
// "onLoad", which a nested load leaves to the outer one).
TEST(ProjectLoad, ProcessesLoadingAtOnceKeepTheirLoadsApart)
{
    tRuntimeWorld w;
    const std::vector<uint8_t> a = containerWithOneFrame(
        w, "waituntil [:bloading]\n\n.new. [] [132 a onload [print myname]]\n\n"
           "make \"afilm count .loadimage 1\n\nmake \"adone \"true\n");
    ASSERT_FALSE(a.empty());
    const std::string folder = ::testing::TempDir() + "sidebyside/";
    std::filesystem::create_directories(folder);
    gStartup.projectDirectory = folder;
    std::ofstream(folder + "a.zbp", std::ios::binary).write(reinterpret_cast<const char*>(a.data()), a.size());
    std::ofstream(folder + "b.zbt") << "make \"bloading \"true\n\nwaituntil [:adone]\n\n"
                                       ".new. [] [132 b onload [print myname]]\n\nmake \"bfilm count .loadimage 1\n";
    const tRunResult r = w.run("make \"bloading \"false\n\nmake \"adone \"false\n\n"
                               "launch [(load \"a.zbp [name fromA])]\n\nlaunch [(load \"b.zbt [name fromB])]");
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_EQ(w.reports(), std::vector<std::string>{});
    const std::string loaded = w.output();
    EXPECT_NE(loaded.find("fromA\n"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("fromB\n"), std::string::npos) << loaded;
    const tRunResult after = w.run("print (list :afilm :bfilm)\n\nask \"fromA [print myname]\n\n"
                                   "ask \"fromB [print myname]");
    EXPECT_FALSE(after.error) << after.message;
    EXPECT_EQ(after.output, "1 24\nfromA\nfromB\n");
    gStartup.projectDirectory.clear();
}

// A text that loads itself, directly or through another, is cut at the 64th nested load; the loads it
// made unwind and the next load is an outermost one again.
TEST(ProjectLoad, ATextThatLoadsItselfStopsAtTheNestingLimit)
{
    tRuntimeWorld w;
    const std::string folder = ::testing::TempDir() + "selfload/";
    std::filesystem::create_directories(folder);
    gStartup.projectDirectory = folder;
    std::ofstream(folder + "self.zbt") << "make \"depth :depth + 1\n\nload \"self.zbt\n";
    std::ofstream(folder + "ping.zbt") << "make \"depth :depth + 1\n\nload \"pong.zbt\n";
    std::ofstream(folder + "pong.zbt") << "make \"depth :depth + 1\n\nload \"ping.zbt\n";
    for (const char* start : {"self.zbt", "ping.zbt"}) {
        SCOPED_TRACE(start);
        const tRunResult r = w.run(std::string("make \"depth 0\n\nload \"") + start);
        EXPECT_EQ(r.error, erStackOverflow) << r.message;
        EXPECT_EQ(w.run("print :depth").output, std::to_string(kMaxNestedLoads) + "\n");
        putOnClipboard("new [] [onload [print \"ready]]\n");
        EXPECT_EQ(w.run("load \"clipboard").output, "ready\n");
    }
    gStartup.projectDirectory.clear();
}

TEST(ProjectLoad, ParametersOverrideTheFirstSavedState)
{
    tRuntimeWorld w;
    putOnClipboard(".new. [] [132 a colour red]\n\n.new. [] [132 b]\n");
    const tRunResult r = w.run("(load \"clipboard [name T7 colour blue verbose false])\n\n"
                               "print .objects\n\nask \"T7 [print colour]");
    ASSERT_FALSE(r.error) << r.message;
    // The built-in classes come first; the two loaded objects last.
    EXPECT_TRUE(r.output.ends_with(" T7 b\nblue\n")) << r.output;
}

TEST(ProjectLoad, VerboseLoadingEchoesEachInstruction)
{
    tRuntimeWorld w;
    putOnClipboard("make \"x 1\n\nprint :x\n");
    const tRunResult r = w.run("(load \"clipboard [verbose true])");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.output, "make \"x 1\nprint :x\n1\n");
}

TEST(ProjectLoad, DamagedProjectsAreErrors)
{
    tRuntimeWorld w;
    std::vector<uint8_t> cut = container({{"TX 1", "print 1\n"}});
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> oversized = container({{"TX 1", "print 1\n"}});
    oversized[13] = 0x7F; // the text chunk claims far more than the file holds
    const struct {
        std::string_view what;
        std::vector<uint8_t> bytes;
        errorConst error;
    } cases[] = {
        {"truncated container", cut, erZembrioProject},
        {"chunk larger than the file", oversized, erZembrioProject},
        {"no text chunk", container({{"IC 1", "x"}}), erZembrioProject},
        {"newer container", container({{"TX 1", "print 1\n"}}, 6), erImageFileVersionPlugin},
        {"package", bytesOf("ZKQ01rest"), erPackage},
        {"control byte", bytesOf("print 1\x01\n"), erZembrioProject},
        {"unknown property row", bytesOf(".new. [] [132 a 29 x]\n"), erBadValue},
        {"language without dictionary", container({{"LA 1", "klingon"}, {"TX 1", "print 1\n"}}, 5),
         erUnsupportedLanguage},
        {"language name unfit for a file", container({{"LA 1", "../x"}, {"TX 1", "print 1\n"}}, 5),
         erZembrioProject},
        {"damaged image chunk", container({{"TX 1", "print 1\n"}, {"IM 1", "\x01\x02"}}), erZembrioProject},
    };
    for (const auto& c : cases) {
        putProjectOnClipboard(c.bytes);
        const tRunResult r = w.run("load \"clipboard");
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.message;
        EXPECT_FALSE(loadInProgress()) << c.what;
    }
    // An english container without a language chunk loads in an english runtime.
    putProjectOnClipboard(container({{"TX 1", "print \"fine\n"}}));
    EXPECT_EQ(w.run("load \"clipboard").output, "fine\n");
}

TEST(ProjectLoad, AnotherLanguageRestartsTheRuntime)
{
    tRuntimeWorld w;
    gStartup.projectDirectory = std::string(ZEMBRIO_BIN_DIR) + "/../tests/lang/";
    const std::vector<uint8_t> project = container({{"LA 1", "testish"}, {"TX 1", "print 1\n"}}, 5);
    putProjectOnClipboard(project);
    // Without a way to restart, the switch fails.
    EXPECT_EQ(w.run("loadproject \"clipboard").error, erSwitchLanguage);

    // Copies go to the system's temporary folder, wherever $TMPDIR puts it.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path() / "zembrio-switch-test";
    std::filesystem::create_directories(temporary);
    const char* tmpdir = std::getenv("TMPDIR");
    const std::optional<std::string> savedTmpdir = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
    setenv("TMPDIR", temporary.c_str(), 1);
    static std::string restartedWith;
    static std::vector<uint8_t> copied;
    static bool restartedWithStartup = true, temporaryCopy = false;
    setLanguageSwitch([](const std::string& path, bool temporary, bool startup) {
        restartedWith = path;
        restartedWithStartup = startup;
        temporaryCopy = temporary;
        std::ifstream copy(path, std::ios::binary);
        copied.assign(std::istreambuf_iterator<char>(copy), {});
    });
    EXPECT_EQ(w.run("loadproject [clipboard [erased]]").error, erSwitchLanguage) << "a switch that returns failed";
    setLanguageSwitch(nullptr);
    EXPECT_FALSE(restartedWithStartup);
    // The clipboard is no file a new runtime could open: it gets a copy, gone again when the switch failed.
    EXPECT_TRUE(temporaryCopy);
    EXPECT_EQ(copied, project);
    EXPECT_EQ(std::filesystem::path(restartedWith).parent_path(), temporary);
    EXPECT_FALSE(std::filesystem::exists(restartedWith)) << restartedWith;
    if (savedTmpdir)
        setenv("TMPDIR", savedTmpdir->c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(temporary);
    gStartup.projectDirectory.clear();
}

// The same project in each shipped language, with what it prints when asked about its objects. UTF-8, as
// typed; the runtime reads the code page.
struct tProjectInLanguage {
    const char* language;
    const char* project;
    const char* check;
    const char* save; // save "clipboard and loadproject "clipboard, in the language's words
    const char* load;
};

const tProjectInLanguage kEnglishProject = {
    "english",
    "newclass [] \"animal [legs 4]\n\nanimal'to speak\nprint \"woof\nend\n\n"
    "new \"animal [name rex colour brown onclick [print \"click]]\n\n"
    "new \"page [name meadow bgcolour 4]\n\n"
    "ask \"meadow [new \"turtle [name tom pencolour 2 heading 90]]\n\nmake \"count 3\n",
    "print :count\n\nask \"rex [print (list legs colour) speak runevent \"onclick]\n\n"
    "ask \"meadow [print bgcolour ask \"tom [print (list pencolour heading)]]",
    "save \"clipboard",
    "loadproject \"clipboard",
};

const tProjectInLanguage kGermanProject = {
    "german",
    "neueklasse [] \"tier [beine 4]\n\ntier'lerne sprich\ndrucke \"wau\nende\n\n"
    "neu \"tier [name rex farbe braun beiklick [drucke \"klick]]\n\n"
    "neu \"seite [name wiese hintergrundfarbe 4]\n\n"
    "frage \"wiese [neu \"schildkröte [name tom stiftfarbe 2 richtung 90]]\n\nmerke \"zähler 3\n",
    "drucke :zähler\n\nfrage \"rex [drucke (liste beine farbe) sprich löseaus \"beiklick]\n\n"
    "frage \"wiese [drucke hintergrundfarbe frage \"tom [drucke (liste stiftfarbe richtung)]]",
    "speichere \"zwischenablage",
    "ladeprojekt \"zwischenablage",
};

std::string inCodePage(std::string_view utf8)
{
    std::string text;
    size_t bad = 0;
    EXPECT_TRUE(utf8ToCodePage(utf8, text, bad)) << bad;
    return text;
}

// A project saved in one language and loaded by a runtime of the other: that runtime hands it on to one
// of the project's language (the language switch), which finds the same objects and saves the same text.
// The properties travel as row numbers, so nothing of them depends on the words of either language.
TEST(ProjectLoad, ASavedProjectLoadsInTheOtherLanguageAndSavesBackTheSame)
{
    const struct {
        tProjectInLanguage saved, loading;
        std::string version;
    } cases[] = {{kGermanProject, kEnglishProject, "LGF05"}, {kEnglishProject, kGermanProject, "LGF04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved.language) + " project in a " + c.loading.language + " runtime");
        std::vector<uint8_t> project;
        std::string before, firstText;
        {
            tRuntimeWorld w(c.saved.language);
            ASSERT_FALSE(w.run(inCodePage(c.saved.project)).error);
            before = w.run(inCodePage(c.saved.check)).output;
            ASSERT_FALSE(w.run(c.saved.save).error);
            project = *projectFromClipboard();
            firstText = savedProject().text;
        }
        EXPECT_EQ(std::string(project.begin(), project.begin() + 5), c.version);
        EXPECT_NE(firstText.find("[132 rex"), std::string::npos) << "the name is saved as its row: " << firstText;

        static std::vector<uint8_t> handedOn;
        handedOn.clear();
        {
            tRuntimeWorld other(c.loading.language);
            setLanguageSwitch([](const std::string& path, bool, bool) {
                std::ifstream copy(path, std::ios::binary);
                handedOn.assign(std::istreambuf_iterator<char>(copy), {});
            });
            putProjectOnClipboard(project);
            EXPECT_EQ(other.run(inCodePage(c.loading.load)).error, erSwitchLanguage) << "the switch came back";
            setLanguageSwitch(nullptr);
        }
        ASSERT_EQ(handedOn, project);

        tRuntimeWorld restarted(c.saved.language);
        putProjectOnClipboard(handedOn);
        ASSERT_FALSE(restarted.run(inCodePage(c.saved.load)).error);
        EXPECT_EQ(restarted.reports(), std::vector<std::string>{});
        EXPECT_EQ(restarted.run(inCodePage(c.saved.check)).output, before);
        ASSERT_FALSE(restarted.run(c.saved.save).error);
        EXPECT_EQ(savedProject().text, firstText);
    }
}

TEST(ProjectLoad, ResetErasesWhatTheMainWindowHolds)
{
    tRuntimeWorld w;
    ASSERT_FALSE(w.run("new \"mainwindow [name mw]").error);
    tmultiobject* window = w.main().child(Intern("mw"));
    ASSERT_NE(window, nullptr);
    setMainWindowObject(window);
    // What the project puts into the window must go with a reset, or the second load clashes with it.
    putOnClipboard("ask \"mw [.new. [] [132 inside]]\n");
    for (int load = 0; load < 2; ++load) {
        ASSERT_FALSE(w.run("loadproject \"clipboard").error);
        EXPECT_EQ(w.reports(), std::vector<std::string>{});
        std::vector<std::string> names;
        for (tmultiobject* o : window->asContainer()->children())
            names.push_back(o->name());
        EXPECT_EQ(names, std::vector<std::string>{"inside"}) << "load " << load;
    }
    setMainWindowObject(nullptr);
}

// A file past the cap is refused in words that say so, not as a file that cannot be found.
TEST(ProjectLoad, AFileOverTheCapIsTooLarge)
{
    tRuntimeWorld w;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zembrio-large-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "huge.zbp").put('x');
    std::filesystem::resize_file(folder / "huge.zbp", kProjectFileCap + 1); // sparse: no disk space taken
    gStartup.projectDirectory = folder.string() + "/";
    const tRunResult r = w.run("load \"huge.zbp");
    EXPECT_EQ(r.error, erFileProblem);
    EXPECT_NE(r.message.find("is too large"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("256 megabytes"), std::string::npos) << r.message;
    gStartup.projectDirectory.clear();
    std::filesystem::remove_all(folder);
}
