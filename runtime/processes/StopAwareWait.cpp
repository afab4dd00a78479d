/*
 * Implements waitUnlessStopped. It gives up the interpreter lock for the whole wait, then loops:
 * it checks for a stop, blocks while the process is paused, and waits one slice. A process waits
 * on both the awaited event and its stop event, with no slice limit. A thread without a process
 * record has no stop event to wake it, so it waits at most kStopPoll per slice and rechecks its
 * stop flag between slices.
 */
#include "runtime/processes/StopAwareWait.h"

#include "core/process/InterpreterLock.h"
#include "runtime/processes/LogoProcess.h"

#include <algorithm>

namespace zembrio {

namespace {

// Threads without a process record have no stop event to wake them; they look at their stop this often.
constexpr std::chrono::milliseconds kStopPoll{20};

} // namespace

tWaitEnd waitUnlessStopped(tProcessState& ps, tEvent& awaited, std::chrono::milliseconds timeout)
{
    using clock = std::chrono::steady_clock;
    const bool forever = timeout.count() < 0;
    // With no time-out the deadline is never read.
    const clock::time_point deadline = clock::now() + (forever ? std::chrono::milliseconds(0) : timeout);
    tLockReleased released(ps);
    for (;;) {
        if (ps.stopRequested())
            return tWaitEnd::stopped;
        if (ps.process)
            ps.process->pauseEvent.wait(); // a paused process stays paused
        std::chrono::milliseconds slice = ps.process ? std::chrono::milliseconds(-1) : kStopPoll;
        if (!forever) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0)
                return awaited.isSignalled() ? tWaitEnd::signalled : tWaitEnd::timedOut;
            // Example without a process: a 50 ms time-out waits 20, 20, then 10 ms. A process
            // waits the whole remainder in one slice.
            slice = slice.count() < 0 ? left : std::min(slice, left);
        }
        if (ps.process) {
            if (tEvent::waitAny(awaited, ps.process->stopEvent, slice) == tEvent::tWaitResult::first)
                return tWaitEnd::signalled;
        } else if (awaited.wait(slice)) {
            return tWaitEnd::signalled;
        }
    }
}

} // namespace zembrio
