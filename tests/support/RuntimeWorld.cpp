#include "tests/support/RuntimeWorld.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "core/streams/Stream.h"
#include "platform/GuiThread.h"
#include "runtime/Commander.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/ProjectText.h"
#include "shell/Runtime.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace zembrio::testing {

// Keeps what processes report instead of showing it.
class tCapturingCommander : public tCommander {
public:
    void Print(const std::string&) override {}
    void Status(const std::string&) override {}
    std::string ReadInput() override { throw eLogoException(erNoTextInput); }
    void ReportError(std::exception& error) override
    {
        const tErrorReport report = describeError(error);
        std::lock_guard lock(mutex);
        reports.push_back(report.caption + ": " + report.text);
    }
    std::mutex mutex;
    std::vector<std::string> reports;
};

namespace {
constexpr auto kLongestRun = std::chrono::seconds(10);
} // namespace

tRuntimeWorld::tRuntimeWorld(std::string_view language)
    : m_runtime(std::make_unique<tRuntime>(language)), m_commander(std::make_unique<tCapturingCommander>())
{
    auto output = std::make_unique<tMemoryStream>();
    m_output = output.get();
    m_runtime->setOutput(std::move(output));
}

tRuntimeWorld::~tRuntimeWorld() = default;

tMainLogoObject& tRuntimeWorld::main()
{
    return m_runtime->main();
}

std::vector<std::string> tRuntimeWorld::reports()
{
    std::lock_guard lock(m_commander->mutex);
    return m_commander->reports;
}

tRunResult tRuntimeWorld::run(std::string_view text, bool waitForLaunched)
{
    m_output->bytes().clear();
    m_output->SetPosition(0);
    tRunResult result;
    auto loader = m_runtime->startProcess(ipInitialLoad, "@test", [&](tProcessState& ps) {
        try {
            LoadProjectText(ps, text);
        } catch (eLogoException& e) {
            result.error = e.number;
            result.culprit = FillPlaceholders(e, "#h");
            result.primitive = e.primitiveName;
            result.line = e.line;
            Format(e);
            result.message = e.message;
        }
    }, m_commander.get());
    loader->waitUntilFinished();
    // What it launched finishes too, or is stopped when it takes too long.
    if (waitForLaunched)
        m_runtime->waitForProcesses(kLongestRun);
    processRegistry().reapFinished();
    result.output = output();
    return result;
}

std::string tRuntimeWorld::output()
{
    // Processes that still run may be printing: read under the lock.
    std::string text;
    auto read = [&] {
        globalLock().enter();
        for (uint8_t c : m_output->bytes())
            if (c != '\r')
                text += static_cast<char>(c);
        globalLock().leave();
    };
    if (!isGuiThread() || !guiThreadAdopted()) {
        read();
        return text;
    }
    // A process may hold the lock while it waits for the GUI thread (a completion runs there, a drag asks
    // for the pointer): the GUI thread serves while another thread waits for the lock.
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done.store(true);
    });
    waitServingGuiRequests([&] { return done.load(); });
    reader.join();
    return text;
}

tLockHeld::tLockHeld()
{
    globalLock().enter();
}

tLockHeld::~tLockHeld()
{
    globalLock().leave();
}

} // namespace zembrio::testing
