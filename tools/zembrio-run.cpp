// zembrio-run: runs a project text or a project container for the people who write and test projects.
// Exit status: 0 when the project ran without a reported error, 1 after a reported error, 2 for a usage
// or file problem, 3 when --timeout stopped the project, 4 when a check of the event script failed.
#include "controls/Application.h"
#include "controls/clipboard/SystemClipboard.h"
#include "controls/events/EventPlayer.h"
#include "graphics/surfaces/CurrentPage.h"
#include "platform/MessageDialog.h"
#include "shell/RunProjectFile.h"
#include "shell/project/LanguageSwitch.h"

#include <chrono>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace zembrio;

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2; // and file problems
constexpr int kExitTimedOut = 3;
constexpr int kExitCheckFailed = 4;

// Far more than any script a person writes; a longer file is not read into memory.
constexpr std::streamoff kMaxEventScriptBytes = 1 << 20;

// Long enough for any project a person waits for; short enough that milliseconds stay exact.
constexpr double kMaxTimeoutSeconds = 1e6;
// How long processes may take to notice the stop after the time-out before the program ends anyway.
constexpr auto kStopGrace = std::chrono::seconds(2);

constexpr const char* kUsage = "usage: zembrio-run [--stdout] [--headless] [--timeout SECONDS] [--lang NAME]\n"
                        "                   [--snapshot FILE.png [--snapshot-all]] [--events SCRIPT] FILE\n";

constexpr const char* kHelp =
    "Runs a plain project text (.zbt) or a project container.\n"
    "  --stdout           send what the project prints to standard output (UTF-8), also once the\n"
    "                     main window shows a text area (until then it goes there anyway)\n"
    "  --headless         use the offscreen window platform (also chosen when there is no display)\n"
    "  --timeout SECONDS  stop every process after that many seconds (above 0, at most 1000000)\n"
    "  --lang NAME        run the text in another language than the file declares\n"
    "  --snapshot FILE    when the run ends, write what the current page shows to FILE (PNG)\n"
    "  --snapshot-all     with --snapshot: write every page, to FILE-NAME.png for a page NAME\n"
    "  --events SCRIPT    play the user actions of SCRIPT (see the README), then end the run as if the\n"
    "                     window were closed\n"
    "  --help             show this text\n"
    "Exit status: 0 the project ran without a reported error; 1 an error was reported (on standard\n"
    "error); 2 a usage or file problem (a bad line of the event script among them);\n"
    "3 --timeout stopped the project; 4 a check of the event script was false or failed.\n";

struct tOptions {
    bool headless = false;
    bool errorsOnStandardErrorOnly = false; // --stdout: a script reads the errors, nobody sees a dialog
    double timeoutSeconds = 0; // 0: none
    std::string snapshot;      // empty: none
    bool snapshotAll = false;
    std::string eventsPath; // empty: no event script
    std::vector<tScriptStep> events;
    tRunRequest run;
};

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "zembrio-run: %s\n%s", problem, kUsage);
    std::exit(kExitUsage);
}

// A number of seconds from the command line, or nothing: NaN, infinities and huge numbers have no
// deadline to compute.
bool parseSeconds(const char* text, double& seconds)
{
    char* end = nullptr;
    errno = 0;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(seconds) && seconds > 0
           && seconds <= kMaxTimeoutSeconds;
}

// The steps of the script; a file that cannot be read or a bad line is a usage error, before anything runs.
std::vector<tScriptStep> readEventScriptFile(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        usage((std::string("cannot read the event script ") + path).c_str());
    if (in.tellg() > kMaxEventScriptBytes)
        usage((std::string("the event script ") + path + " is longer than 1 MB").c_str());
    in.seekg(0);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return readEventScript(text);
    } catch (const eScriptLine& bad) {
        usage((std::string(path) + ": " + bad.what()).c_str());
    }
}

tOptions parseOptions(int argc, char** argv)
{
    tOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            std::exit(0);
        } else if (arg == "--stdout") {
            options.run.printToStandardOutput = true;
            options.errorsOnStandardErrorOnly = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--timeout") {
            if (++i == argc || !parseSeconds(argv[i], options.timeoutSeconds))
                usage("--timeout needs a number of seconds above 0 and at most 1000000");
        } else if (arg == "--snapshot") {
            if (++i == argc || !*argv[i])
                usage("--snapshot needs a file name");
            options.snapshot = argv[i];
        } else if (arg == "--events") {
            if (++i == argc || !*argv[i])
                usage("--events needs a script file");
            options.eventsPath = argv[i];
            options.events = readEventScriptFile(argv[i]);
        } else if (arg == "--snapshot-all") {
            options.snapshotAll = true;
        } else if (arg == "--lang") {
            if (++i == argc)
                usage("--lang needs a language name");
            options.run.language = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage(("unknown option " + arg).c_str());
        } else if (options.run.path.empty()) {
            options.run.path = arg;
        } else {
            usage("only one file can be run");
        }
    }
    if (options.run.path.empty())
        usage("no file to run");
    if (options.snapshotAll && options.snapshot.empty())
        usage("--snapshot-all needs --snapshot FILE.png");
    // A run restarted in another language goes on to the time limit it was started with.
    if (options.timeoutSeconds > 0)
        options.run.deadline = inheritedDeadline().value_or(
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::llround(options.timeoutSeconds * 1000)));
    // Under a display the project lives until the user closes its last window, as the runtime does; a run
    // that writes snapshots ends, as a headless run does, when no process is left.
    options.run.untilWindowsClosed = options.snapshot.empty();
    // Until the main window shows a text area, printed text goes to standard output, with or without
    // --stdout: otherwise it would be lost.
    options.run.printToStandardOutput = true;
    return options;
}

// Ends the program with the time-out's status when it has not ended by itself by the limit: a process
// blocked in a write to a full pipe, or busy inside one long primitive, cannot notice a stop request.
class tWatchdog {
public:
    explicit tWatchdog(std::chrono::steady_clock::time_point limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_until(lock, limit, [this] { return m_disarmed; }))
                  std::_Exit(kExitTimedOut); // no flushing: standard output may be the pipe that is full
          })
    {
    }
    ~tWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_disarmed = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_disarmed = false;
    std::thread m_thread;
};

// FILE.png for one page, FILE-NAME.png for each page with --snapshot-all.
std::string snapshotPath(const std::string& path, const std::string& page)
{
    if (page.empty())
        return path;
    std::string stem = path;
    if (stem.size() > 4 && strcasecmp(stem.c_str() + stem.size() - 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    std::string safe = page;
    std::replace(safe.begin(), safe.end(), '/', '_');
    return stem + "-" + safe + ".png";
}

// Writes the snapshots; false (with a message) when there is no page or a file cannot be written.
bool writeSnapshots(const tOptions& options)
{
    std::vector<tNamedSurface> pages;
    if (options.snapshotAll)
        pages = allPages();
    else if (std::shared_ptr<tSurface> current = currentPage())
        pages.push_back({"", current});
    if (pages.empty()) {
        std::fprintf(stderr, "zembrio-run: no page to write to %s\n", options.snapshot.c_str());
        return false;
    }
    bool ok = true;
    for (const tNamedSurface& page : pages) {
        const std::string path = snapshotPath(options.snapshot, options.snapshotAll ? page.name : "");
        if (!writeSnapshot(*page.surface, path)) {
            std::fprintf(stderr, "zembrio-run: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    tOptions options = parseOptions(argc, argv);
    bool snapshotsWritten = true;
    if (!options.snapshot.empty())
        options.run.atEnd = [&options, &snapshotsWritten] { snapshotsWritten = writeSnapshots(options); };
    static int qtArgc = 1; // our options are not Qt's; Qt keeps a reference to it
    // Never destroyed: the offscreen platform's font database loads the whole font configuration in its
    // destructor, which would cost more than the start-up of a short project, and nothing needs it at exit.
    makeApplication(qtArgc, argv, options.headless);
    if (options.errorsOnStandardErrorOnly)
        setMessageShower(nullptr);
    std::optional<tEventPlayer> player;
    bool timedOut = false;
    if (!options.eventsPath.empty()) {
        player.emplace(std::move(options.events), [&options](const std::string& line) {
            std::fprintf(stderr, "zembrio-run: %s: %s\n", options.eventsPath.c_str(), line.c_str());
        });
        // The script ends the run as a person closing the window would, or the time limit does.
        options.run.holdOpen = [&player, &timedOut, deadline = options.run.deadline, started = false]() mutable {
            if (!started) {
                player->start();
                started = true;
            }
            timedOut = deadline && std::chrono::steady_clock::now() >= *deadline;
            if (!timedOut && !player->finished())
                return true;
            player->stop();
            return false;
        };
    }
    // A process that cannot notice the stop (blocked in a write to a full pipe, busy inside one long
    // primitive) must not keep the program from ending at its time-out.
    std::optional<tWatchdog> watchdog;
    if (options.run.deadline)
        watchdog.emplace(*options.run.deadline + kStopGrace);
    try {
        const tRunEnd end = runProjectFile(options.run);
        keepClipboardAfterExit();
        if (!snapshotsWritten)
            return kExitUsage;
        if (timedOut)
            return kExitTimedOut;
        if (player && player->outcome() == tEventPlayer::tOutcome::scriptProblem)
            return kExitUsage;
        if (player && player->outcome() == tEventPlayer::tOutcome::checkFailed)
            return kExitCheckFailed;
        switch (end) {
        case tRunEnd::finished:
            return 0;
        case tRunEnd::errorReported:
            return kExitError;
        case tRunEnd::timedOut:
            return kExitTimedOut;
        }
    } catch (const eFileProblem& problem) {
        std::fprintf(stderr, "zembrio-run: %s\n", problem.what());
    }
    return kExitUsage;
}
