// zembrio-run as scripts use it: its exit statuses, its messages about bad files and options, a
// time-out that ends even a blocked project, and the memory a long project text needs.
#include "ShellTestSupport.h"
#include "platform/AddressSanitizer.h"

#include <gmock/gmock.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zembrio::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kRun = std::string(ZEMBRIO_BIN_DIR) + "/zembrio-run";

struct tRunResult {
    int status = -1; // -1: killed because it did not end in time
    std::string out, err;
    long peakKb = 0; // the largest resident size the program reached
};

class ZembrioRun : public ShellTest {
protected:
    // Runs zembrio-run headless with the arguments. Its standard output goes to a file, or, with
    // fullPipe, into a pipe that nobody reads. A run that has not ended after the limit is killed.
    tRunResult run(const std::vector<std::string>& args, bool fullPipe = false,
                   std::chrono::seconds limit = std::chrono::seconds(60))
    {
        std::vector<std::string> all{kRun, "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outPath = path("stdout"), errPath = path("stderr");
        int pipeEnds[2] = {-1, -1};
        if (fullPipe && ::pipe(pipeEnds) != 0)
            return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = fullPipe ? pipeEnds[1] : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (addressLimit > 0) {
                const rlimit limit{addressLimit, addressLimit};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            for (auto& setting : environment)
                ::putenv(setting.data());
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (fullPipe)
            ::close(pipeEnds[1]); // the read end stays open and unread: the pipe fills up
        tRunResult result;
        int raw = 0;
        rusage usage{};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (::wait4(pid, &raw, WNOHANG, &usage) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::wait4(pid, &raw, 0, &usage);
                raw = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (fullPipe)
            ::close(pipeEnds[0]);
        result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.peakKb = usage.ru_maxrss;
        const auto out = readFile(dir / "stdout"), err = readFile(dir / "stderr");
        result.out.assign(out.begin(), out.end());
        result.err.assign(err.begin(), err.end());
        return result;
    }

    std::string project(const std::string& name, std::string_view text)
    {
        writeFile(dir / name, bytesOf(text));
        return path(name);
    }

    rlim_t addressLimit = 0;               // ulimit -v of the runs, in bytes (0: none)
    std::vector<std::string> environment; // NAME=VALUE settings of the runs

    // The dictionary of the test language beside the projects.
    void addTestLanguage()
    {
        std::filesystem::copy_file(std::string(ZEMBRIO_BIN_DIR) + "/../tests/lang/testish.ldx", dir / "testish.ldx");
    }
};

TEST_F(ZembrioRun, ExitStatusTellsHowTheRunEnded)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> options;
        int status;
        const char* err;
    } cases[] = {
        {"finished", "print 1\n", {}, 0, ""},
        {"finished before the time-out", "print 1\n", {"--timeout", "30"}, 0, ""},
        {"an error reported", "print 1\n\nnosuch\n", {}, 1, "I don't know how to nosuch"},
        {"stopped by the time-out", "forever [make \"x 1]\n", {"--timeout", "0.5"}, 3, ""},
        {"stopped by the time-out after an error", "launch [nosuch]\n\nforever [make \"x 1]\n",
         {"--timeout", "0.5"}, 3, "I don't know how to nosuch"},
        // "bye" ends the other processes too, long before the time-out.
        {"ended by bye", "launch [forever [make \"x 1]]\n\nprint 1\nbye\nprint 2\n", {"--timeout", "30"}, 0, ""},
        {"ended by bye after an error", "launch [nosuch]\n\nwait 200\nbye\n", {"--timeout", "30"}, 1,
         "I don't know how to nosuch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.push_back(project("p.zbt", c.text));
        const tRunResult r = run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_THAT(r.err, HasSubstr(c.err));
    }
}

TEST_F(ZembrioRun, UsageAndFileProblemsAreOneLineAndStatusTwo)
{
    const std::string file = project("p.zbt", "print 1\n");
    std::filesystem::create_directories(dir / "folder.zbt");
    // A pipe nobody writes to would block the read for ever; a file past the cap would fill the memory.
    ASSERT_EQ(::mkfifo(path("pipe.zbt").c_str(), 0600), 0);
    std::filesystem::resize_file(project("huge.zbt", ""), (256u << 20) + 1);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* err; // the start of the first line
    } cases[] = {
        {"time-out not a number", {"--timeout", "nan", file}, "zembrio-run: --timeout needs a number of seconds"},
        {"endless time-out", {"--timeout", "inf", file}, "zembrio-run: --timeout needs a number of seconds"},
        {"time-out beyond any deadline", {"--timeout", "1e300", file}, "zembrio-run: --timeout needs"},
        {"time-out below zero", {"--timeout", "-1", file}, "zembrio-run: --timeout needs"},
        {"time-out with letters after it", {"--timeout", "5s", file}, "zembrio-run: --timeout needs"},
        {"no file", {}, "zembrio-run: no file to run"},
        {"missing file", {path("nothing.zbt")}, "zembrio-run: cannot read"},
        {"a folder as the project", {path("folder.zbt")}, "zembrio-run: cannot read"},
        {"a device", {"/dev/zero"}, "zembrio-run: cannot read /dev/zero: it is not a regular file"},
        {"a named pipe", {path("pipe.zbt")}, "zembrio-run: cannot read"},
        {"a file past the cap", {path("huge.zbt")}, "zembrio-run: cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tRunResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, StartsWith(c.err));
        EXPECT_EQ(r.out, "");
    }
    // A file problem is one line.
    EXPECT_EQ(run({path("folder.zbt")}).err, "zembrio-run: cannot read " + path("folder.zbt") + ": Is a directory\n");
    EXPECT_EQ(run({path("huge.zbt")}).err,
              "zembrio-run: cannot read " + path("huge.zbt") + ": it is larger than the 256 MB a project file may have\n");
}

TEST_F(ZembrioRun, HelpNamesTheExitStatuses)
{
    const tRunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("usage: zembrio-run "));
    EXPECT_THAT(r.out, HasSubstr("1 an error was reported"));
    EXPECT_THAT(r.out, HasSubstr("2 a usage or file problem"));
    EXPECT_THAT(r.out, HasSubstr("3 --timeout stopped the project"));
    EXPECT_THAT(r.out, HasSubstr("4 a check of the event script was false or failed"));
}

TEST_F(ZembrioRun, BadProjectFilesAreReportedInWords)
{
    // Found before any language is loaded, from the application's own dictionary.
    const struct {
        const char* what;
        std::string bytes;
        const char* err;
    } cases[] = {
        {"a package", "ZKQ01 and more", "This is a package, not a project"},
        {"a container whose chunk runs past its end", std::string("LGF05\x01\0\0\0TX 1\xFF\0\0\0", 17),
         "This is not a Zembrio project, or the project is damaged"},
        {"a container newer than the runtime", "LGF07", "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tRunResult r = run({project("p.zbp", c.bytes)});
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, StartsWith("Error while starting the project: "));
        EXPECT_THAT(r.err, HasSubstr(c.err));
        EXPECT_THAT(r.err, Not(HasSubstr(": er")));
    }
}

TEST_F(ZembrioRun, RunningOutOfMemoryIsAnErrorNotASignal)
{
#ifdef ZEMBRIO_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address-space limit leaves the address sanitizer no room";
#else
    // The case is "ulimit -v 4000000" and 10,000 pages (bench/memory-reproducers.sh); 1.5 GB
    // comes to the same end sooner. First the page budget says no (half the address space), then,
    // with a budget larger than the address space, the allocations themselves fail.
    addressLimit = rlim_t(1500000) * 1024;
    const std::string file = project("p.zbt", "ask \"window1 [repeat 10000 [newpage]]\nprint \"never\n");
    for (const char* budget : {"", "ZEMBRIO_IMAGE_MEMORY_MB=100000"}) {
        SCOPED_TRACE(*budget ? budget : "default budget");
        environment = {budget};
        if (!*budget)
            environment.clear();
        const tRunResult r = run({"--stdout", file}, false, std::chrono::seconds(120));
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr("Error: There is not enough memory to go on\n"));
        EXPECT_THAT(r.err, Not(HasSubstr("terminate")));
        EXPECT_EQ(r.out, "");
    }
#endif
}

// A move of two thousand page-wide segments with a reversing pen (which no stroke hides) takes minutes; it
// notices the time-out between its segments, so the run ends as stopped, snapshot and all, instead of
// being cut off after the grace period.
TEST_F(ZembrioRun, TimeOutStopsALongMoveBetweenItsSegments)
{
    const std::string file = project("p.zbt", "new \"page [name p1 size [4096 4096]]\n\n"
                                              "ask \"p1 [ignore new \"turtle [name t1]]\n\n"
                                              "ask \"p1 [ask \"t1 [penreverse setpenwidth 3000 rt 45 fd 1e8]]\n");
    const tRunResult r = run({"--timeout", "1", "--snapshot", path("end.png"), file});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(std::filesystem::exists(path("end.png"))) << "the stop went unnoticed until the forced exit";
}

// An event script ends the run as a closed window would, processes still running or not; its exit
// status tells a failed check (4) from a script that cannot be played (2), and the message names the line.
TEST_F(ZembrioRun, EventScriptsEndTheRunAndTheirStatusSaysWhatWentWrong)
{
    const std::string file = project("p.zbt", "new \"page [name p]\n\nmake \"score 3\n\n"
                                              "ask \"p [new \"button [name question size [90 32] "
                                              "onpush [make \"reply (dialogbox \"Sure? \"Question 4)]]]\n\n"
                                              "print \"started\n\nforever [wait 50]\n");
    const struct {
        const char* script;
        int status;
        const char* err; // part of standard error; "" for no report
        const char* out;
    } cases[] = {
        {"# all is well\nwait 100\nexpect :score = 3\n", 0, "", "started\n"},
        {"wait 100\nexpect :score = 4\n", 4, "s.txt: line 2: the check :score = 4 is false", "started\n"},
        {"expect :nothing\nexpect \"true\n", 4, "s.txt: line 1: the check :nothing failed: nothing has no value",
         "started\n"},
        {"key banana\nexpect \"false\n", 2, "s.txt: line 1: no key is named \"banana\"", "started\n"},
        // A dialog takes the answer given before or after it opens; one left open is answered as Esc would.
        {"click question\nanswer 6\nwait 300\nexpect :reply = 6\nclick question\nwait 300\nanswer 7\nwait 300\n"
         "expect :reply = 7\n",
         0, "", "started\n"},
        {"click question\nwait 300\n", 0, "after line 1: nobody answered the dialog \"Question: Sure?\"", "started\n"},
        {"click question\nanswer \"yes\"\nwait 300\n", 2, "line 2: the dialog \"Question: Sure?\" takes no text",
         "started\n"},
        {"click question\nwait 300\nexpect :reply = 6\n", 2, "line 3: a dialog waits for an answer", "started\n"},
        {"click nothing\n", 2, "line 1: the current page shows nothing named nothing", "started\n"},
        // Refused before anything runs: the project prints nothing.
        {"wait 100\n\njump 3\n", 2, "s.txt: line 3: unknown action \"jump\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        writeFile(dir / "s.txt", bytesOf(c.script));
        const auto start = std::chrono::steady_clock::now();
        const tRunResult r = run({"--stdout", "--timeout", "30", "--events", path("s.txt"), file});
        EXPECT_EQ(r.status, c.status);
        if (*c.err)
            EXPECT_THAT(r.err, HasSubstr(c.err));
        else
            EXPECT_THAT(r.err, Not(HasSubstr("zembrio-run:")));
        EXPECT_EQ(r.out, c.out);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the script did not end the run";
    }
}

TEST_F(ZembrioRun, TimeOutEndsAProjectBlockedOnAFullPipe)
{
    // The printing process waits in its write, holding the interpreter lock, and can notice no stop.
    const std::string file = project("p.zbt", "forever [print [a line that fills the pipe before long]]\n");
    const auto start = std::chrono::steady_clock::now();
    const tRunResult r = run({"--stdout", "--timeout", "1", file}, true, std::chrono::seconds(30));
    EXPECT_EQ(r.status, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(ZembrioRun, JoinedLinesNeedAboutAsMuchMemoryAsSeparateInstructions)
{
    // Lines without an empty line between them are one instruction; that instruction runs a piece at a
    // time instead of becoming one list of every value in the file.
    std::string joined, separate;
    // Large enough that a list of every value would pass the margin many times over, while the noise of
    // the allocator's arenas (a few megabytes) stays well inside it.
    for (int i = 0; i < 200000; ++i) {
        const std::string line = "make \"x " + std::to_string(i % 1000) + "\n";
        joined += line;
        separate += line + "\n";
    }
    // The smallest peak of a few runs: under load the allocator may give a run's threads arenas of their
    // own, which raises one run's peak by more than the margin without any fault of ours.
    const auto smallestPeakKb = [&](const char* name, const std::string& text) {
        long smallest = 0;
        for (int i = 0; i < 3; ++i) {
            const tRunResult r = run({project(name, text)});
            EXPECT_EQ(r.status, 0) << r.err;
            smallest = i == 0 ? r.peakKb : std::min(smallest, r.peakKb);
        }
        return smallest;
    };
    const long one = smallestPeakKb("joined.zbt", joined);
    const long many = smallestPeakKb("separate.zbt", separate);
    const long textKb = static_cast<long>(joined.size() / 1024);
    // Running a piece at a time still keeps about three bytes for each byte of the text (as measured); a
    // list of every value of the file would need far more.
    EXPECT_LT(one, many + 5 * textKb) << "joined " << one << " KB, separate " << many << " KB, text " << textKb
                                      << " KB";
}

// The PNG as 0xFFRRGGBB pixels; empty when it cannot be read.
QImage pixelsOf(const std::string& file)
{
    QImage image(QString::fromStdString(file));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Where the two images differ first, or "" when they are the same.
std::string firstDifference(const QImage& got, const QImage& expected)
{
    if (got.size() != expected.size())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST_F(ZembrioRun, SnapshotWritesTheCurrentPagePixelByPixel)
{
    const std::string data = std::string(ZEMBRIO_TEST_DATA) + "/graphics/data/";
    const tRunResult r = run({"--snapshot", path("shot.png"), data + "snapshot.zbt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage expected = pixelsOf(data + "snapshot_expected.png");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(firstDifference(pixelsOf(path("shot.png")), expected), "");
}

// Turtles drawing in parallel processes, with their shapes composed on top.
TEST_F(ZembrioRun, SnapshotOfTurtlesDrawingInParallel)
{
    const std::string data = std::string(ZEMBRIO_TEST_DATA) + "/graphics/data/";
    const tRunResult r = run({"--snapshot", path("shot.png"), data + "turtles_parallel.zbt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage expected = pixelsOf(data + "turtles_parallel_expected.png");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(firstDifference(pixelsOf(path("shot.png")), expected), "");
}

// Sliders of every kind on a page: the controls are part of the picture, and the style draws them the
// same on every machine.
TEST_F(ZembrioRun, SnapshotOfSliders)
{
    const std::string data = std::string(ZEMBRIO_TEST_DATA) + "/controls/data/";
    const tRunResult r = run({"--snapshot", path("shot.png"), data + "sliders_snapshot.zbt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage expected = pixelsOf(data + "sliders_snapshot_expected.png");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(firstDifference(pixelsOf(path("shot.png")), expected), "");
}

TEST_F(ZembrioRun, SnapshotAllWritesEveryPageUnderItsName)
{
    const std::string data = std::string(ZEMBRIO_TEST_DATA) + "/graphics/data/";
    const tRunResult r = run({"--snapshot-all", "--snapshot", path("shot.png"), data + "snapshot.zbt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(firstDifference(pixelsOf(path("shot-p1.png")), pixelsOf(data + "snapshot_expected.png")), "");
    const QImage small = pixelsOf(path("shot-p2.png"));
    ASSERT_EQ(small.size(), QSize(40, 30));
    EXPECT_EQ(small.pixel(0, 0), 0xFF800000u);   // palette 4
    EXPECT_EQ(small.pixel(39, 29), 0xFF800000u); // both ends of the line
    EXPECT_EQ(small.pixel(39, 0), 0xFFFFFFFFu);
}

// The README's first project is resources/examples/first.zbt, word for word, and runs as the README says:
// headless it prints its line and ends; its button draws the square and its keys steer the turtle.
TEST_F(ZembrioRun, TheReadmesFirstProjectRunsAsItSays)
{
    const std::filesystem::path source = std::filesystem::path(ZEMBRIO_TEST_DATA).parent_path();
    const auto exampleBytes = readFile(source / "resources/examples/first.zbt");
    const auto readmeBytes = readFile(source / "README.md");
    const std::string example(exampleBytes.begin(), exampleBytes.end());
    ASSERT_FALSE(example.empty());
    EXPECT_NE(std::string(readmeBytes.begin(), readmeBytes.end()).find("```logo\n" + example + "```\n"),
              std::string::npos)
        << "the README's first project is not resources/examples/first.zbt";

    tRunResult r = run({"--stdout", "--timeout", "5", (source / "resources/examples/first.zbt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Push Square, or steer the turtle with the arrow keys.\n");

    // What a push and the key "up" run, after the project has been read.
    r = run({"--stdout", "--timeout", "5", "--snapshot", path("shot.png"),
             project("pushed.zbt", example + "\nask \"p1'go [runevent \"onpush]\n\n"
                                             "ask \"p1't [run last keymenu]\n\nprint ask \"p1't [pos]\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, testing::EndsWith("\n0 10\n"));
    // The square's right side, 80 pixels right of the page's centre, in the turtle's pen colour.
    const QImage shot = pixelsOf(path("shot.png"));
    ASSERT_EQ(shot.size(), QSize(796, 499));
    EXPECT_EQ(shot.pixel(398 + 80, 249 - 40), 0xFFC81E3Cu);
}

TEST_F(ZembrioRun, SnapshotProblemsAreStatusTwo)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {"no page", {"--snapshot", "PATH/none.png", "PROJECT"}, "no page to write"},
        {"a folder that does not exist", {"--snapshot", "PATH/missing/x.png", "PAGE"}, "cannot write"},
        {"--snapshot-all alone", {"--snapshot-all", "PROJECT"}, "--snapshot-all needs --snapshot"},
        {"--snapshot without a file", {"--snapshot"}, "--snapshot needs a file name"},
    };
    const std::string plain = project("plain.zbt", "print 1\n");
    const std::string page = project("page.zbt", "new \"page [name p]\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        for (std::string a : c.args) {
            if (a == "PROJECT")
                a = plain;
            else if (a == "PAGE")
                a = page;
            else if (a.rfind("PATH", 0) == 0)
                a = dir.string() + a.substr(4);
            args.push_back(a);
        }
        const tRunResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr(c.err));
    }
}

// A project container with a language chunk and a text chunk.
std::vector<uint8_t> containerIn(const std::string& language, const std::string& text)
{
    std::vector<uint8_t> bytes = bytesOf("LGF05");
    auto int32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    int32(2);
    for (const auto& [tag, data] : {std::pair<std::string, std::string>{"LA 1", language}, {"TX 1", text}}) {
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        int32(static_cast<uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

TEST_F(ZembrioRun, AProjectInAnotherLanguageRestartsTheProgramInIt)
{
    // A container in the test language beside its dictionary, loaded by an English project.
    writeFile(dir / "other.zbp", containerIn("testish", "tulo [in testish]\r\n"));
    addTestLanguage();
    const tRunResult r = run({"--stdout", project("first.zbt", "print \"english\n\nloadproject \"other.zbp\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "english\nin testish\n");
}

// The texts a run shows are in the project's language: the one the command line asks for, else the one
// its container names; a plain text without either is English.
TEST_F(ZembrioRun, ErrorsReadInTheProjectsLanguage)
{
    writeFile(dir / "german.zbp", containerIn("german", "drucke :nix\r\n"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {"a German container", {path("german.zbp")}, "Fehler beim Laden des Projekts, Zeile 1: nix hat keinen Wert"},
        {"a plain text run in German", {"--lang", "german", project("plain.zbt", "drucke :nix\n")},
         "Fehler beim Laden des Projekts, Zeile 1: nix hat keinen Wert"},
        {"a plain text", {project("english.zbt", "print :nix\n")},
         "Error while loading the project, line 1: nix has no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tRunResult r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, StartsWith(c.err));
    }
}

// Environment variables for the programs the test starts, as they were once it ends.
class tEnvironment {
public:
    void set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~tEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Two projects in different languages that load each other at start would restart the program for ever:
// after a few switches with nobody at the keys, the switch is an error.
TEST_F(ZembrioRun, ProjectsInTwoLanguagesThatLoadEachOtherStopSwitching)
{
    writeFile(dir / "a.zbp", containerIn("english", "print \"a\r\n\r\nloadproject \"b.zbp\r\n"));
    writeFile(dir / "b.zbp", containerIn("testish", "tulo [b]\r\n\r\nsargi \"a.zbp\r\n"));
    addTestLanguage();
    const tRunResult r = run({"--stdout", path("a.zbp")}, false, std::chrono::seconds(30));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "a\nb\na\nb\n");
    EXPECT_THAT(r.err, HasSubstr("can't be switched to the language"));
}

// The time limit runs on in the restarted program: the second project is stopped where its own six
// seconds would have let it finish.
TEST_F(ZembrioRun, ARestartInAnotherLanguageKeepsTheTimeLimit)
{
    writeFile(dir / "b.zbp", containerIn("testish", "tulo [b]\r\n\r\ncekaj 4500\r\n\r\ntulo [late]\r\n"));
    addTestLanguage();
    const tRunResult r =
        run({"--stdout", "--timeout", "6", project("a.zbt", "print \"a\n\nwait 2500\n\nloadproject \"b.zbp\n")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "a\nb\n");
}

// A runtime started with a temporary copy of its project (the clipboard or a container entry was loaded
// in another language) removes it before it restarts again: the program image that would remove it at
// the end is gone after the restart.
TEST_F(ZembrioRun, ARestartLeavesNoTemporaryCopyBehind)
{
    const std::filesystem::path temporary = dir / "tmp";
    std::filesystem::create_directory(temporary);
    writeFile(temporary / "zem1.zbp", containerIn("english", "print \"copy\r\n\r\nloadproject \"b.zbp\r\n"));
    writeFile(dir / "b.zbp", containerIn("testish", "tulo [b]\r\n"));
    addTestLanguage();
    tEnvironment environment;
    environment.set("TMPDIR", temporary.string());
    environment.set("ZEMBRIO_RESTART_PROJECT", (temporary / "zem1.zbp").string());
    environment.set("ZEMBRIO_RESTART_TEMPORARY", "1");
    environment.set("ZEMBRIO_RESTART_DIRECTORY", dir.string() + "/");
    const tRunResult r = run({"--stdout", path("a.zbt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "copy\nb\n");
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST_F(ZembrioRun, AProjectInALanguageWithoutDictionaryEndsInPlainWords)
{
    writeFile(dir / "far.zbp", containerIn("klingon", "print \"never\r\n"));
    const tRunResult r = run({"--stdout", (dir / "far.zbp").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Zembrio: Language klingon not available\n");
}

} // namespace
} // namespace zembrio::test
