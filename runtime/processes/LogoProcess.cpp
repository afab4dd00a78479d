#include "runtime/processes/LogoProcess.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/VariableTables.h"
#include "core/names/CodeTable.h"
#include "core/process/InterpreterLock.h"
#include "platform/GuiThread.h"
#include "runtime/Commander.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/processes/GlobalLock.h"

#include <algorithm>

namespace zembrio {

namespace {

thread_local tLogoprocess* tCurrentLogoProcess = nullptr;
[[maybe_unused]] const bool kCurrentPerContext =
    registerContextLocal([]() -> void* { return &tCurrentLogoProcess; }, sizeof tCurrentLogoProcess);
std::atomic<void (*)()> gErrorListener{nullptr};

} // namespace

tLogoprocess* currentLogoProcess()
{
    return tCurrentLogoProcess;
}

void onProcessError(void (*listener)())
{
    gErrorListener.store(listener);
}

tProcessRegistry& processRegistry()
{
    static tProcessRegistry registry;
    return registry;
}

// --- registry ---

void tProcessRegistry::add(const std::shared_ptr<tLogoprocess>& process)
{
    std::lock_guard lock(m_mutex);
    m_processes.push_back(process);
}

void tProcessRegistry::remove(tLogoprocess* process)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_processes.begin(), m_processes.end(), [&](auto& p) { return p.get() == process; });
    if (it == m_processes.end())
        return;
    m_ended.push_back(*it);
    m_processes.erase(it);
}

std::vector<std::shared_ptr<tLogoprocess>> tProcessRegistry::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_processes;
}

bool tProcessRegistry::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_processes.empty();
}

bool tProcessRegistry::holdsOtherThan(const tLogoprocess* process) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_processes.begin(), m_processes.end(), [&](const auto& p) { return p.get() != process; });
}

void tProcessRegistry::setContextEnd(tLogoprocess& process, tContextEnd end)
{
    // Under the registry's lock: another thread (the GUI thread, the network thread) may be reaping.
    std::lock_guard lock(m_mutex);
    process.m_contextEnd = std::move(end);
}

void tProcessRegistry::reapFinished()
{
    std::vector<std::shared_ptr<tLogoprocess>> ended;
    {
        std::lock_guard lock(m_mutex);
        // A context that ends before its starter has written down its end waits for the next round.
        auto done = std::stable_partition(m_ended.begin(), m_ended.end(),
                                          [](auto& p) { return !p->finished() || !p->m_contextEnd; });
        ended.assign(done, m_ended.end());
        m_ended.erase(done, m_ended.end());
    }
    std::vector<std::shared_ptr<tLogoprocess>> unfinished;
    for (auto& p : ended)
        if (!awaitContextEnd(p->m_contextEnd))
            unfinished.push_back(std::move(p));
    if (unfinished.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_ended.insert(m_ended.end(), std::make_move_iterator(unfinished.begin()),
                   std::make_move_iterator(unfinished.end()));
}

// --- processes ---

tLogoprocess::tLogoprocess(tInprocType kind, std::string name, tlogoobject* instruction)
    : m_instruction(instruction), m_kind(kind), m_name(std::move(name)),
      m_createdWhileLoading(options().projectLoading)
{
}

tLogoprocess::~tLogoprocess() = default;

void tLogoprocess::start(const std::shared_ptr<tLogoprocess>& process)
{
    processRegistry().reapFinished();
    processRegistry().add(process);
    tContextEnd end;
    try {
        end = spawnContext([process] { process->contextMain(); });
    } catch (...) {
        processRegistry().remove(process.get());
        throw;
    }
    processRegistry().setContextEnd(*process, std::move(end));
}

void tLogoprocess::requestStop()
{
    m_state.requestStop();
    stopEvent.signal();
    pauseEvent.signal(); // a paused process must see the request
}

void tLogoprocess::waitUntilFinished()
{
    if (finished() || currentLogoProcess() == this)
        return;
    if (tProcessState* caller = currentProcess()) {
        // The ending process may need the lock (and the GUI thread) for its last steps.
        tLockReleased released(*caller);
        m_finishedEvent.wait();
        return;
    }
    waitServingGuiRequests([this] { return m_finishedEvent.isSignalled(); });
}

void tLogoprocess::contextMain()
{
    // The hand-over itself may fail (no memory for it): the process ends all the same.
    auto complete = [this](bool handOver) {
        if (!completion)
            return;
        try {
            handOver ? runInGuiThread(completion) : completion();
        } catch (...) {
            // Nothing may leave the context; the process ends all the same.
        }
    };
    globalLock().enter();
    tCurrentLogoProcess = this;
    bool handedOver = false;
    {
        // The interpreter state of this context.
        tProcessScope scope(m_state);
        m_state.process = this;
        m_state.kind = m_kind;
        if (locals)
            m_state.locals = std::move(locals);
        m_state.currentObject = object ? object : mainObject();
        m_state.currentTable = methodTable;
        m_state.marksChanged = !m_createdWhileLoading;
        m_state.changedCopy = gProjectChanged.load(std::memory_order_relaxed);
        m_started.store(true);
        while (!m_state.stopRequested())
            runBodyReportingErrors();
        // Every Logo value the process still holds goes while it has the lock: the record itself may
        // be freed later by a thread without it.
        m_state.stack.Clear();
        m_state.locals.reset();
        release(std::exchange(m_state.outputSlot, nullptr));
        m_state.catchTags.clear();
        m_state.clearObjectContext();
        m_state.lastError = {};
        m_state.music.reset(); // silences its channel and gives it back
        m_instruction = nullptr;
        userName = nullptr;
        releaseValues();
        if (guiThreadAdopted()) {
            // The completion runs in the GUI thread, which may itself be waiting for the lock (the
            // runtime's tear-down once the last process is gone): the lock goes first, and the context
            // parks meanwhile as in any wait without the lock. The process leaves the registry only after
            // its completion, so nobody who waits for the registry to empty sees it gone before.
            releaseLock(m_state, false);
            complete(true);
            processRegistry().remove(this);
            handedOver = true;
        }
    }
    tCurrentLogoProcess = nullptr;
    if (!handedOver) {
        // Without a GUI thread the completion runs here, and the lock keeps it apart from the other
        // threads' window work as the GUI thread would.
        processRegistry().remove(this);
        complete(false);
        globalLock().leave();
    }
    m_finished.store(true);
    m_finishedEvent.signal();
}

void tLogoprocess::runBodyReportingErrors()
{
    const int32_t height = m_state.stack.count();
    try {
        body();
    } catch (const eTerminateException&) {
        doneEvent.signal();
        m_state.requestStop();
    } catch (std::exception& error) {
        reportError(error);
        m_state.requestStop();
    } catch (...) {
        // Nothing may leave the context, even what is not an error of ours.
        m_state.requestStop();
    }
    // Unwinding freed what the failed work held, so a process that ran out of memory ends as any other.
    m_state.stack.DropTo(height);
    AbandonTailCall(m_state);
}

void tLogoprocess::reportError(std::exception& error) noexcept
{
    // Reporting never throws out of the process's handler: a report that runs out of memory itself
    // (formatting, the dialog) becomes the out-of-memory report, which needs no memory.
    try {
        // Completed, not overwritten: an error a procedure placed keeps its procedure and line.
        if (auto* e = dynamic_cast<eLogoException*>(&error)) {
            if (e->processKind == ipNone)
                e->processKind = m_kind;
            if (e->procedureName.empty())
                e->procedureName = m_name;
        }
        (commander ? *commander : defaultCommander()).ReportError(error);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
    } catch (...) {
        // Nothing else can be shown; the listener still hears of the error.
    }
    if (auto listener = gErrorListener.load())
        listener();
}

void tLogoprocess::body()
{
    runInstruction();
    m_state.requestStop(); // once
}

void tLogoprocess::runInstruction()
{
    RunTopLevel(m_state, m_instruction.get());
}

void tLogoForeverProcess::body()
{
    for (;;)
        runInstruction(); // "stop" ends one run of the list
}

tLogoEveryProcess::tLogoEveryProcess(tInprocType kind, std::string name, tlogoobject* instruction,
                                     int64_t intervalMs)
    : tLogoprocess(kind, std::move(name), instruction), m_intervalMs(intervalMs)
{
}

void tLogoEveryProcess::waitInterval()
{
    tLockReleased released(m_state);
    if (stopEvent.wait(std::chrono::milliseconds(m_intervalMs)))
        throw eTerminateException(0);
}

void tLogoEveryProcess::body()
{
    for (;;) {
        runInstruction(); // "stop" ends one run of the list, not the wait after it
        waitInterval();
    }
}

void tLogoAfterProcess::body()
{
    waitInterval();
    runInstruction();
    m_state.requestStop();
}

tNativeProcess::tNativeProcess(tInprocType kind, std::string name, std::function<void(tProcessState&)> run)
    : tLogoprocess(kind, std::move(name), nullptr), m_run(std::move(run))
{
}

void tNativeProcess::body()
{
    m_run(state());
    state().requestStop();
}

tLogoEventProcess::tLogoEventProcess(std::string name, tNameCode event_, tHandlerLookup lookup)
    : tLogoprocess(ipEvent, std::move(name), nullptr), event(event_), m_lookup(std::move(lookup))
{
}

void tLogoEventProcess::releaseValues()
{
    parameterValue = nullptr;
    contextPage = nullptr;
}

void tLogoEventProcess::body()
{
    m_instruction = m_lookup(object, event);
    if (m_instruction && !(m_instruction->IsList() && m_instruction->IsEmpty())) {
        if (parameterName) {
            m_state.locals->PushEmptyFrame();
            m_state.locals->MakeLocal(parameterName, parameterValue.get());
        }
        runInstruction();
    }
    m_state.requestStop();
}

std::string eventProcessName(const std::string& objectName, tNameCode event)
{
    return "@" + (objectName.empty() ? std::string("nil") : objectName) + NameOf(event);
}

void runEventAndWait(const std::shared_ptr<tLogoEventProcess>& process)
{
    tLogoprocess::start(process);
    process->waitUntilFinished();
}

void stopProcessesOf(tlogoobject* object)
{
    tLogoprocess* self = currentLogoProcess();
    for (const auto& p : processRegistry().snapshot()) {
        if (p.get() == self || !p->started())
            continue;
        if (p->object == object || p->state().currentObject == object) {
            p->requestStop();
            p->waitUntilFinished();
        }
    }
}

void stopProcesses(std::vector<std::shared_ptr<tLogoprocess>> processes)
{
    for (const auto& p : processes)
        p->requestStop();
    for (auto p = processes.rbegin(); p != processes.rend(); ++p)
        (*p)->waitUntilFinished();
}

void stopAllProcesses(bool spareSystem)
{
    tLogoprocess* self = currentLogoProcess();
    auto spared = [&](const std::shared_ptr<tLogoprocess>& p) {
        return p.get() == self || (spareSystem && p->name().rfind("%p%", 0) == 0);
    };
    // Processes started while we waited are stopped in the next round.
    for (;;) {
        std::vector<std::shared_ptr<tLogoprocess>> left = processRegistry().snapshot();
        std::erase_if(left, spared);
        if (left.empty())
            return;
        stopProcesses(std::move(left));
    }
}

} // namespace zembrio
