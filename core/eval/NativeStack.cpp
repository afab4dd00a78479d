/*
 * Runs a continuation on a stack segment, with the process's stack limit set to the segment's
 * while it runs. The previous limit comes back by return or exception, and erStackOverflow is
 * thrown when no segment is entered.
 */
#include "core/eval/NativeStack.h"

#include "core/errors/LogoException.h"
#include "platform/ProcessContexts.h"

namespace zembrio {

namespace {

struct tDeeperCall {
    tProcessState& ps;
    void (*rest)(void*);
    void* data;
};

// The limit goes back when the call leaves the segment, by return or by exception.
class tStackLimitScope {
public:
    explicit tStackLimitScope(tProcessState& ps) : m_ps(ps), m_limit(ps.stackLimit) {}
    ~tStackLimitScope() { m_ps.stackLimit = m_limit; }
    tStackLimitScope(const tStackLimitScope&) = delete;
    tStackLimitScope& operator=(const tStackLimitScope&) = delete;

private:
    tProcessState& m_ps;
    uintptr_t m_limit;
};

} // namespace

void continueOnSegment(tProcessState& ps, void (*rest)(void*), void* data)
{
    tDeeperCall call{ps, rest, data};
    tStackLimitScope limit(ps);
    const bool ran = runOnStackSegment(
        [](void* c, uintptr_t stackLimit) {
            const tDeeperCall& call = *static_cast<tDeeperCall*>(c);
            // Set before rest runs, so depth checks inside it measure against the segment.
            call.ps.stackLimit = stackLimit;
            call.rest(call.data);
        },
        &call);
    if (!ran)
        throw eLogoException(erStackOverflow);
}

} // namespace zembrio
