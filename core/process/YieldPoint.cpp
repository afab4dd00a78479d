/*
 * Keeps the lock-waiter count and the yield handler as atomics read at yield points; an installed
 * handler replaces the built-in stop check entirely.
 */
#include "core/process/YieldPoint.h"

namespace zembrio {

std::atomic<int32_t> gLockWaiters{0};

namespace {
std::atomic<tYieldHandler> gYieldHandler{nullptr};
} // namespace

void setYieldHandler(tYieldHandler handler)
{
    gYieldHandler.store(handler);
}

void runYieldHandler(tProcessState& ps)
{
    if (tYieldHandler h = gYieldHandler.load()) {
        h(ps);
        return;
    }
    if (ps.stopRequested())
        throw eTerminateException(0);
}

} // namespace zembrio
