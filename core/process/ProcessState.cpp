#include "core/process/ProcessState.h"

#include "core/eval/VariableTables.h"
#include "core/values/ValuePools.h"
#include "platform/ProcessStack.h"

namespace zembrio {

namespace {
thread_local tProcessState* tCurrent = nullptr;
} // namespace

std::atomic<bool> gProjectChanged{false};

tProcessState::tProcessState() : locals(std::make_unique<tLogoLocaltab>()) {}

tProcessState::~tProcessState()
{
    release(std::exchange(outputSlot, nullptr));
    stack.Clear();
}

tProcessState* currentProcess()
{
    return tCurrent;
}

tProcessScope::tProcessScope(tProcessState& state)
    : m_state(state), m_previous(tCurrent), m_previousStackLimit(state.stackLimit)
{
    tCurrent = &state;
    state.stackLimit = logoStackLimit();
    setLogoProcessThread(true);
}

tProcessScope::~tProcessScope()
{
    // A state that runs on another thread next must not measure that thread against this one's stack.
    m_state.stackLimit = m_previousStackLimit;
    tCurrent = m_previous;
    setLogoProcessThread(m_previous != nullptr);
}

} // namespace zembrio
