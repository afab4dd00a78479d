/*
 * Holds one Logo process's interpreter context; tProcessScope makes a state current on the calling
 * thread and restores the previous one. Each pushAskFrame saves object, method table and
 * optionally who list for the matching popAskFrame to restore, last in first out.
 */
#include "core/process/ProcessState.h"

#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/values/ValuePools.h"
#include "platform/ProcessContexts.h"
#include "platform/ProcessStack.h"

namespace zembrio {

namespace {
thread_local tProcessState* tCurrent = nullptr;
// Processes that share the scheduler's thread each see their own.
[[maybe_unused]] const bool kCurrentPerContext =
    registerContextLocal([]() -> void* { return &tCurrent; }, sizeof tCurrent);
} // namespace

std::atomic<bool> gProjectChanged{false};

tProcessState::tProcessState() : locals(std::make_unique<tLogoLocaltab>()) {}

tProcessState::~tProcessState()
{
    clearObjectContext();
    // Empties the output slot while handing its counted reference to release.
    release(std::exchange(outputSlot, nullptr));
    stack.Clear();
}

// With askDepth checked before it grows, 1000 nested asks fit and the 1001st throws erDeepAsk.
void tProcessState::pushAskFrame(bool clearWho, bool countsAsAsk)
{
    // Only "ask" frames are limited: calls through prefixes nest as deep as other calls.
    if (countsAsAsk && askDepth >= static_cast<int32_t>(kMaxAskFrames))
        throw eLogoException(erDeepAsk);
    // Reserves once, on the first push, so the first 100 frames need no reallocation.
    if (askFrames.capacity() == 0)
        askFrames.reserve(kAskFrameCapacity);
    tAskFrame& f = askFrames.emplace_back();
    f.object = currentObject;
    f.table = currentTable;
    f.countsAsAsk = countsAsAsk;
    if (clearWho) {
        f.savedWho = true;
        f.who = std::move(who);
        f.hasWho = std::exchange(hasWho, false);
        who.clear();
    }
    currentTable = nullptr;
    if (countsAsAsk)
        ++askDepth;
}

bool tProcessState::popAskFrame()
{
    if (askFrames.empty())
        throw eLogoException(erInternPopWho);
    tAskFrame& f = askFrames.back();
    if (f.countsAsAsk)
        --askDepth;
    currentObject = f.object.get();
    currentTable = f.table;
    if (f.savedWho) {
        who = std::move(f.who);
        hasWho = f.hasWho;
    }
    // vanished is copied out because pop_back destroys the frame f refers to.
    const bool vanished = f.vanished;
    askFrames.pop_back();
    if (vanished)
        requestStop();
    return vanished;
}

void tProcessState::clearObjectContext()
{
    askFrames.clear();
    askDepth = 0;
    who.clear();
    hasWho = false;
    lastObject = nullptr;
    keptAlive.clear();
}

tProcessState* currentProcess()
{
    return tCurrent;
}

tProcessScope::tProcessScope(tProcessState& state)
    : m_state(state), m_previous(tCurrent), m_previousStackLimit(state.stackLimit)
{
    tCurrent = &state;
    // Measures the stack limit on the thread that enters the scope, since the limit only holds
    // there.
    state.stackLimit = logoStackLimit();
    setLogoProcessThread(true);
}

tProcessScope::~tProcessScope()
{
    // A state that runs on another thread next must not measure that thread against this one's stack.
    m_state.stackLimit = m_previousStackLimit;
    tCurrent = m_previous;
    // The thread stays a Logo process thread only when an outer scope is still current.
    setLogoProcessThread(m_previous != nullptr);
}

} // namespace zembrio
