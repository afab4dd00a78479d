/*
 * Builds and tears down one runtime, and starts and waits for its processes. The constructor loads
 * the dictionary, falling back to English, builds the vocabulary, sets up paths, services and the
 * global lock, then makes the main object; the destructor undoes this in reverse. Every wait
 * serves GUI requests on the calling thread and reaps finished processes on each poll. One module
 * flag, cleared at construction and set through the process-error hook, answers errorReported.
 */
#include "shell/Runtime.h"

#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/streams/Stream.h"
#include "core/values/ValueSettings.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/Vocabulary.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectText.h"
#include "shell/RuntimeServices.h"
#include "shell/StartupState.h"
#include "shell/project/ProjectLoader.h"
#include "shell/project/Startup.h"
#include "shell/paths/SearchLists.h"

#include <atomic>

namespace zembrio {

namespace {

// Shared by the whole program, not by one tRuntime, so a second runtime alive at the same time
// would reset and share it.
std::atomic<bool> gErrorReported{false};

void noteError()
{
    gErrorReported.store(true);
}

} // namespace

tRuntime::tRuntime(std::string_view language)
{
    gErrorReported.store(false);
    onProcessError(noteError);
    // False when the language has no dictionary; English is then loaded, so the vocabulary below
    // is still built and the error thrown after it can be worded.
    const bool supported = loadProjectDictionary(language, false);
    if (!supported)
        loadProjectDictionary("english", false);
    BuildVocabulary();
    if (!supported)
        throw eLogoException(erUnsupportedLanguage, languageName(language));
    initialisePaths();
    startRuntimeServices();
    installGlobalLock();
    // Whoever starts the runtime holds the lock only while the main object is made.
    globalLock().enter();
    m_main = std::make_unique<tMainLogoObject>();
    globalLock().leave();
}

tRuntime::~tRuntime()
{
    // The hook goes first, so errors raised while the processes below are stopped do not reach
    // noteError.
    onProcessError(nullptr);
    stopAllProcesses(false);
    processRegistry().reapFinished();
    stopRuntimeServices();
    m_main.reset();
    // The global variables outlive any one runtime; the next one in this program (a plug-in's next
    // project, a test's next world) must not find them under the codes its names are given again.
    globalLock().enter();
    globalVariables().RemoveAllUser(0);
    globalLock().leave();
    forgetPaths();
    unloadProjectDictionary();
    gValueSettings = tValueSettings{};
}

void tRuntime::setOutput(std::unique_ptr<tStream> output)
{
    globalLock().enter();
    m_main->setOutputStream(std::move(output));
    globalLock().leave();
}

std::shared_ptr<tLogoprocess> tRuntime::startProcess(tInprocType kind, std::string name,
                                                     std::function<void(tProcessState&)> body,
                                                     tCommander* commander)
{
    auto process = std::make_shared<tNativeProcess>(kind, std::move(name), std::move(body));
    process->commander = commander;
    tLogoprocess::start(process);
    return process;
}

std::shared_ptr<tLogoprocess> tRuntime::startProject(std::string text, tCommander* commander)
{
    return startProcess(ipInitialLoad, "@main",
                        [text = std::move(text)](tProcessState& ps) { LoadProjectText(ps, text); }, commander);
}

std::shared_ptr<tLogoprocess> tRuntime::startProjectFile(const std::string& reference, bool startup,
                                                         tCommander* commander)
{
    // Without startup, only the kLoadStartup bit is cleared from the default options; every other
    // default stays.
    const uint32_t options = startup ? kDefaultLoadOptions : kDefaultLoadOptions & ~kLoadStartup;
    return startMainProcess(reference, gStartup.hostWindow, options, commander);
}

bool tRuntime::waitForProcesses(std::chrono::milliseconds limit)
{
    // Computed even for a zero limit, but only compared when limit.count() is positive.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool stopped = false;
    waitServingGuiRequests([&] {
        processRegistry().reapFinished();
        // Once past the deadline, each poll asks every process then registered to stop, so
        // processes started after an earlier round are asked as well.
        if (limit.count() > 0 && std::chrono::steady_clock::now() >= deadline && !processRegistry().empty()) {
            stopped = true;
            for (const auto& process : processRegistry().snapshot())
                process->requestStop();
        }
        return processRegistry().empty();
    });
    processRegistry().reapFinished();
    // False only when the limit forced the stops, even if the processes ended soon after.
    return !stopped;
}

bool tRuntime::waitForWindowsClosed(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool shown = false, timedOut = false;
    waitServingGuiRequests([&] {
        processRegistry().reapFinished();
        const bool now = anyWindowShown();
        shown = shown || now;
        timedOut = limit.count() > 0 && std::chrono::steady_clock::now() >= deadline;
        // A window shown and then closed ends the wait; with no window ever shown, it ends when no
        // process is left; while a window is shown, only the time limit ends it.
        return timedOut || (!now && (shown || processRegistry().empty()));
    });
    for (const auto& process : processRegistry().snapshot())
        process->requestStop();
    // A zero limit means no limit: this waits until every process asked to stop has ended.
    waitForProcesses(std::chrono::milliseconds(0));
    return !timedOut;
}

bool tRuntime::errorReported() const
{
    return gErrorReported.load();
}

} // namespace zembrio
