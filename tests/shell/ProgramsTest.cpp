// The programs as a user runs them: pack, run the packed runtime, list, packages, bad input.
#include "ShellTestSupport.h"

#include "shell/ExeContainer.h"
#include "shell/ParamsRecord.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sys/wait.h>

namespace zembrio::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The folder holding the built programs, taken from a build-time definition.
const std::string kBin = ZEMBRIO_BIN_DIR;

// status stays -1 when the program did not exit normally, for example when it was killed by a
// signal.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Each test starts with three inputs: project.zbt (15 bytes), a.png (300 bytes) and Song.wav (4
// bytes). These are the sizes kListing expects.
class Programs : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        writeFile(dir / "project.zbt", bytesOf("print [packed]\n"));
        writeFile(dir / "a.png", std::vector<uint8_t>(300, 0x89));
        writeFile(dir / "Song.wav", bytesOf("RIFF"));
    }

    // Single quotes keep spaces in an argument, as in "Flower garden.zbt", within one shell word.
    static std::string quote(const std::string& arg) { return "'" + arg + "'"; }

    // Runs the program through the shell with standard output and error captured in scratch files.
    // Standard input comes from /dev/null, so nothing can block waiting for input. The capture
    // files are removed afterwards so strayFiles does not report them.
    Outcome run(const std::string& program, const std::vector<std::string>& args)
    {
        std::string command = quote(program);
        for (const auto& a : args)
            command += " " + quote(a);
        command += " >" + quote(path("stdout")) + " 2>" + quote(path("stderr")) + " </dev/null";
        const int raw = std::system(command.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const auto out = readFile(dir / "stdout"), err = readFile(dir / "stderr");
        r.out.assign(out.begin(), out.end());
        r.err.assign(err.begin(), err.end());
        std::filesystem::remove(dir / "stdout");
        std::filesystem::remove(dir / "stderr");
        return r;
    }
    Outcome pack(const std::vector<std::string>& args) { return run(kBin + "/zembrio-pack", args); }

    // What the folder holds besides the test's own inputs: outputs and any half-written leftovers.
    std::vector<std::string> strayFiles()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            // "sub" is created by BadInputLeavesNoOutput and is checked there separately.
            if (n != "project.zbt" && n != "a.png" && n != "Song.wav" && n != "sub")
                names.push_back(n);
        }
        return names;
    }
};

// project.zbp is listed with the 15 bytes of project.zbt, and the "*" entries are written by the
// packer. name.txt holds the project's name: "project" is 7 bytes.
const std::string kListing = "?project.zbp\t15\n*params.txt\t15\n*name.txt\t7\na.png\t300\nSong.wav\t4\n";

TEST_F(Programs, PackedRuntimeRunsItsProject)
{
    Outcome r = pack({"-o", path("app"), path("project.zbt"), path("a.png"), path("Song.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto mode = std::filesystem::status(dir / "app").permissions();
    // The packed program must be executable by its owner and by others.
    EXPECT_EQ(mode & std::filesystem::perms::owner_exec, std::filesystem::perms::owner_exec);
    EXPECT_EQ(mode & std::filesystem::perms::others_exec, std::filesystem::perms::others_exec);

    // The packed program runs the project it carries.
    r = run(path("app"), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "packed\n");

    r = pack({"--list", path("app")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kListing);

    // The packed file is the runtime (stripped of its debug information) followed by the container.
    const auto packed = readFile(dir / "app");
    const auto directory = parseContainerDirectory(packed);
    ASSERT_TRUE(directory.has_value());
    ASSERT_FALSE(directory->empty());
    // The first entry's offset is where the container starts, so every byte before it belongs to
    // the runtime.
    const uint64_t runtimeEnd = directory->front().offset;
    ASSERT_GT(runtimeEnd, 4u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "\x7f" "ELF");
    // Debug information is stripped, so the runtime part can be no larger than the built runtime.
    EXPECT_LE(runtimeEnd, std::filesystem::file_size(kBin + "/zembrio"));
}

TEST_F(Programs, SpeechFlagReachesTheRecord)
{
    for (const char* flag : {"0", "1"}) {
        ASSERT_EQ(pack({"--package", "--speech", flag, "-o", path("pkg"), path("project.zbt")}).status, 0);
        const auto bytes = readFile(dir / "pkg");
        auto directory = parseContainerDirectory(bytes);
        ASSERT_TRUE(directory);
        const tExeFilerec* params = findEntry(*directory, kParamsEntryName);
        ASSERT_NE(params, nullptr);
        // The record is read from the entry's own byte range; flag "1" must give true and flag "0"
        // false.
        auto speech = parseParamsRecord({bytes.data() + params->offset, params->size});
        EXPECT_EQ(speech, std::string(flag) == "1");
    }
}

TEST_F(Programs, PackageRunsInPlugInMode)
{
    Outcome r = pack({"--package", "-o", path("game.zkq"), path("project.zbt"), path("a.png"), path("Song.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = readFile(dir / "game.zkq");
    // A package begins with "ZKQ01". It holds the same entries as the packed program, as the next
    // listing shows.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "ZKQ01");

    EXPECT_EQ(pack({"--list", path("game.zkq")}).out, kListing);
    // Both a package and a plain project need a host window that exists; the host test (on a display)
    // runs them inside one. Here no window 4711 exists: one line and status 3, before any project runs.
    for (const char* project : {"game.zkq", "project.zbt"}) {
        SCOPED_TRACE(project);
        // Window 4711 does not exist, so both the package and the plain project must end with
        // status 3 and exactly one line on standard error.
        r = run(kBin + "/zembrio", {"4711", path(project)});
        EXPECT_EQ(r.status, 3);
        EXPECT_THAT(r.err, HasSubstr("zembrio: the host window"));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Programs, DamagedContainersEndTheRuntime)
{
    ASSERT_EQ(pack({"-o", path("app"), path("project.zbt")}).status, 0);
    ASSERT_EQ(pack({"--package", "-o", path("game.zkq"), path("project.zbt")}).status, 0);
    auto app = readFile(dir / "app");
    // Cutting two bytes off the end damages the container's end.
    app.resize(app.size() - 2);
    writeFile(dir / "cut", app);
    // The copy is made executable so it can be run directly.
    std::filesystem::permissions(dir / "cut", std::filesystem::perms::owner_all);
    auto game = readFile(dir / "game.zkq");
    game[game.size() - 8] = 0xEE; // the directory length now reaches far past the file's start
    game[game.size() - 5] = 0x7F;
    writeFile(dir / "bad.zkq", game);
    // A header whose version is newer than "ZKQ01" must give the plugin's newer-version message,
    // not the corrupt-file one.
    writeFile(dir / "newer.zkq", bytesOf("ZKQ02"));

    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {path("cut"), {}, "FATAL: The file is corrupt \n"},
        // The bare runtime carries no container: it says what it is for.
        {kBin + "/zembrio", {}, "This program runs the project packed into it, and it has none.\n"
                                "To run a project file, use: zembrio-run FILE\n"},
        {kBin + "/zembrio", {"1", path("bad.zkq")}, "FATAL: The file is corrupt \n"},
        {kBin + "/zembrio", {"1", path("newer.zkq")},
         "Plugin error: The file seems to need a newer version of Zembrio Logo Plugin than you already have\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + (c.args.empty() ? "" : " " + c.args.back()));
        const Outcome r = run(c.program, c.args);
        // Each damaged or missing container ends the runtime with a non-zero status and a message
        // on standard error, and prints nothing to standard output.
        EXPECT_NE(r.status, 0);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    // Listing a damaged container is refused with the packer's usage status, 2.
    EXPECT_EQ(pack({"--list", path("cut")}).status, 2);
}

TEST_F(Programs, BadInputLeavesNoOutput)
{
    std::filesystem::create_directories(dir / "sub");
    writeFile(dir / "sub" / "A.PNG", bytesOf("other"));
    // A leading "*" is the mark the listing shows on entries the packer writes itself.
    writeFile(dir / "*star", bytesOf("x"));
    const std::string out = path("out");
    struct Case {
        std::string what;
        std::vector<std::string> args;
    } cases[] = {
        {"missing project", {"-o", out, path("nothing.zbt")}},
        {"missing file", {"-o", out, path("project.zbt"), path("nothing.png")}},
        {"duplicate name in any case", {"-o", out, path("project.zbt"), path("a.png"), path("sub/A.PNG")}},
        {"reserved name", {"-o", out, path("project.zbt"), path("*star")}},
        {"no name", {"-o", out, path("project.zbt"), path("sub/")}},
        {"directory as file", {"-o", out, path("project.zbt"), path("sub")}},
        {"output folder missing", {"-o", path("none/out"), path("project.zbt")}},
        {"output is a folder", {"-o", path("sub"), path("project.zbt")}},
        {"runtime missing", {"--runtime", path("no-runtime"), "-o", out, path("project.zbt")}},
        {"bad speech flag", {"--speech", "2", "-o", out, path("project.zbt")}},
        {"unknown option", {"--fast", "-o", out, path("project.zbt")}},
        {"no output", {path("project.zbt")}},
        {"no project", {"-o", out}},
        {"list of nothing", {"--list", path("nothing")}},
        {"list of a non-container", {"--list", path("a.png")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = pack(c.args);
        // Every refusal ends with status 2 and one line starting with "zembrio-pack: ". Apart from
        // the "*star" input it leaves no file behind, not even a partial output. A folder given as
        // the output must survive.
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, ::testing::StartsWith("zembrio-pack: "));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(strayFiles(), std::vector<std::string>{"*star"});
        EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    }
}

TEST_F(Programs, TheRuntimeIsPackedWithoutItsDebugInformation)
{
    ASSERT_EQ(pack({"-o", path("app"), path("project.zbt")}).status, 0);
    const auto app = readFile(dir / "app");
    const std::string_view bytes(reinterpret_cast<const char*>(app.data()), app.size());
    // The section name ".debug_info" must not appear anywhere in the packed bytes.
    EXPECT_EQ(bytes.find(".debug_info"), std::string_view::npos);
    EXPECT_LT(app.size(), std::filesystem::file_size(kBin + "/zembrio"));
    // Stripped, it still runs its project.
    const Outcome r = run("env", {"-u", "DISPLAY", path("app")});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Programs, APackedProjectKeepsItsNameForItsWindows)
{
    writeFile(dir / "Flower garden.zbt", bytesOf("print [packed]\n"));
    ASSERT_EQ(pack({"--package", "-o", path("a.zkq"), path("Flower garden.zbt")}).status, 0);
    // "Flower garden" is 13 bytes. With --name the given name, "Garden", is stored instead: 6
    // bytes.
    EXPECT_THAT(pack({"--list", path("a.zkq")}).out, HasSubstr("*name.txt\t13\n"));
    ASSERT_EQ(pack({"--package", "--name", "Garden", "-o", path("b.zkq"), path("project.zbt")}).status, 0);
    EXPECT_THAT(pack({"--list", path("b.zkq")}).out, HasSubstr("*name.txt\t6\n"));
    std::filesystem::remove(dir / "Flower garden.zbt");
}

TEST_F(Programs, AProjectThatDoesNotReadIsRefusedWithItsLine)
{
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"a bracket missing", "print 1\n\nrepeat 4 [fd 10 rt 90\n\nprint 2\n", "line 3: A closing bracket ] is missing"},
        {"a bracket too many", "print 1\n\nprint 2\nprint 3]\n", "line 4: "},
        {"in a definition's body", "to square\nrepeat 4 [fd 10]]\nend\n", "line 2: "},
        {"a definition joined", "print 1\nto f\nend\n", "line 2: A definition must start on a line of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "bad.zbt", bytesOf(c.text));
        // The packed-program form and the package form must both report the same error line.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"-o", path("out"), path("bad.zbt")},
                                                     std::vector<std::string>{"--package", "-o", path("out"), path("bad.zbt")}}) {
            const Outcome r = pack(args);
            EXPECT_EQ(r.status, 2);
            EXPECT_THAT(r.err, ::testing::StartsWith("zembrio-pack: " + path("bad.zbt") + ": line "));
            EXPECT_THAT(r.err, HasSubstr(c.message));
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // Only the bad input is left, so the packer writes no output before it has read the
            // project.
            EXPECT_EQ(strayFiles(), std::vector<std::string>{"bad.zbt"});
        }
    }
    std::filesystem::remove(dir / "bad.zbt");
}

TEST(Demo, IsBuiltAndRuns)
{
    const std::string demo = kBin + "/zembrio-demo";
    ASSERT_TRUE(std::filesystem::exists(demo)) << demo;
    // On a display the demo would wait for its window to be closed.
    const std::string command = "env -u DISPLAY '" + demo + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    // fread returns 0 at end of file, which ends the loop.
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    // Without a display it runs the demo project it carries to its end, without an error.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << out;
    EXPECT_THAT(out, Not(HasSubstr("Error"))) << out;
}

} // namespace
} // namespace zembrio::test
