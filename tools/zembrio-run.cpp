// zembrio-run: runs a project text or a project container for the people who write and test projects.
// Exit status: 0 when the project ran without a reported error, 1 after a reported error, 2 for a usage
// or file problem, 3 when --timeout stopped the project.
#include "core/errors/LogoException.h"
#include "core/process/ProcessKind.h"
#include "core/process/ProcessState.h"
#include "core/values/ValuePools.h"
#include "platform/FileSystem.h"
#include "platform/GuiThread.h"
#include "runtime/Commander.h"
#include "runtime/MainObj.h"
#include "runtime/Vocabulary.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/textio/StandardOutput.h"
#include "shell/ApplicationDictionary.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectSource.h"
#include "shell/ProjectText.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zembrio;

namespace {

constexpr int kPollMs = 10; // how often the GUI thread looks whether processes are left

constexpr int kExitError = 1;
constexpr int kExitUsage = 2; // and file problems
constexpr int kExitTimedOut = 3;

// Long enough for any project a person waits for; short enough that milliseconds stay exact.
constexpr double kMaxTimeoutSeconds = 1e6;
// How long processes may take to notice the stop after the time-out before the program ends anyway.
constexpr auto kStopGrace = std::chrono::seconds(2);

constexpr const char* kUsage = "usage: zembrio-run [--stdout] [--headless] [--timeout SECONDS] [--lang NAME] FILE\n";

constexpr const char* kHelp =
    "Runs a plain project text (.zbt) or a project container.\n"
    "  --stdout           send what the project prints to standard output (UTF-8)\n"
    "  --headless         use the offscreen window platform (also chosen when there is no display)\n"
    "  --timeout SECONDS  stop every process after that many seconds (above 0, at most 1000000)\n"
    "  --lang NAME        run the text in another language than the file declares\n"
    "  --help             show this text\n"
    "Exit status: 0 the project ran without a reported error; 1 an error was reported (on standard\n"
    "error); 2 a usage or file problem; 3 --timeout stopped the project.\n";

struct tOptions {
    bool toStdout = false;
    bool headless = false;
    double timeoutSeconds = 0; // 0: none
    std::string language; // empty: the file's own
    std::string file;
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

tOptions parseOptions(int argc, char** argv)
{
    tOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            std::exit(0);
        } else if (arg == "--stdout") {
            options.toStdout = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--timeout") {
            if (++i == argc || !parseSeconds(argv[i], options.timeoutSeconds))
                usage("--timeout needs a number of seconds above 0 and at most 1000000");
        } else if (arg == "--lang") {
            if (++i == argc)
                usage("--lang needs a language name");
            options.language = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage(("unknown option " + arg).c_str());
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            usage("only one file can be run");
        }
    }
    if (options.file.empty())
        usage("no file to run");
    return options;
}

// The whole file; any problem (a folder, no permission, no memory for it) is one line and exit status 2.
std::vector<uint8_t> readFile(const std::string& path)
{
    auto fail = [&](int error) {
        std::fprintf(stderr, "zembrio-run: cannot read %s: %s\n", path.c_str(), std::strerror(error));
        std::exit(kExitUsage);
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    std::vector<uint8_t> bytes;
    try {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            bytes.reserve(static_cast<size_t>(info.st_size));
        uint8_t buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(errno); // a folder fails here: EISDIR
            if (n == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
    }
    ::close(fd);
    return bytes;
}

// Reports the error as the process's commander does and answers the exit status.
int report(std::exception& error)
{
    if (auto* logoError = dynamic_cast<eLogoException*>(&error); logoError && logoError->processKind == ipNone)
        logoError->processKind = ipInitialLoad;
    defaultCommander().ReportError(error);
    return kExitError;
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

// The window system wants a private runtime folder; a plain terminal session may not have one.
void ensureRuntimeDirectory()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = "/tmp/zembrio-runtime-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

std::atomic<bool> gErrorReported{false};

void noteError()
{
    gErrorReported.store(true);
}

// Runs the project text in the process "@main" and the GUI event loop until no process is left, or the
// time-out stops them all.
int run(const tOptions& options, tProjectSource source)
{
    const std::string language = options.language.empty() ? source.language : options.language;
    setApplicationLanguageHint(language);
    if (!loadProjectDictionary(language, false)) {
        // The report itself needs words and messages: English stands in.
        loadProjectDictionary("english", false);
        eLogoException error(erUnsupportedLanguage, languageName(language));
        return report(error);
    }
    BuildVocabulary();
    fillValuePools();
    installGlobalLock();
    onProcessError(noteError);

    // The GUI thread holds the lock only while it makes the main object.
    globalLock().enter();
    auto main = std::make_unique<tMainLogoObject>();
    if (options.toStdout)
        main->setOutputStream(std::make_unique<tStandardOutput>());
    globalLock().leave();

    auto loader = std::make_shared<tNativeProcess>(ipInitialLoad, "@main",
                                                   [&](tProcessState& ps) { LoadProjectText(ps, source.text); });
    tLogoprocess::start(loader);

    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(std::llround(options.timeoutSeconds * 1000));
    std::optional<tWatchdog> watchdog;
    if (options.timeoutSeconds > 0)
        watchdog.emplace(deadline + kStopGrace);
    bool timedOut = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        processRegistry().reapFinished();
        const bool overdue = options.timeoutSeconds > 0 && std::chrono::steady_clock::now() >= deadline;
        if (overdue && !processRegistry().empty()) {
            // Asked again at every poll, for processes started meanwhile; never waited for here, so that
            // one that cannot stop leaves the watchdog to end the program.
            timedOut = true;
            for (const auto& process : processRegistry().snapshot())
                process->requestStop();
        }
        if (processRegistry().empty())
            QCoreApplication::quit();
    });
    poll.start(kPollMs);
    // The end of the last process need not wait for the next poll.
    onAllProcessesEnded([] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                if (processRegistry().empty())
                    QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    onAllProcessesEnded(nullptr);
    processRegistry().reapFinished();
    main.reset();
    if (timedOut)
        return kExitTimedOut;
    return gErrorReported.load() ? kExitError : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const tOptions options = parseOptions(argc, argv);
    // Without a display (or when asked) windows go to the offscreen platform.
    if (options.headless || !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ensureRuntimeDirectory();
    static int qtArgc = 1; // our options are not Qt's; Qt keeps a reference to it
    // Never destroyed: the offscreen platform's font database loads the whole font configuration in its
    // destructor, which would cost more than the start-up of a short project, and nothing needs it at exit.
    static QGuiApplication* app = new QGuiApplication(qtArgc, argv);
    (void)app;
    adoptGuiThread();
    gStartup.commandLineProjectPath = options.file;
    gStartup.projectDirectory = directoryOf(absolutePath(options.file));
    // Errors in the file itself come before any language is loaded; they read in the application's words.
    installApplicationTexts();
    try {
        tProjectSource source = readProjectSource(readFile(options.file)); // the file's bytes go here
        return run(options, std::move(source));
    } catch (std::exception& error) {
        return report(error);
    }
}
