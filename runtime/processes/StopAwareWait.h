// Waiting for something outside the interpreter (a file to open, a sound to end) as every blocking wait
// of a process does: with the interpreter lock given up, a pause honoured, and a stop request ending the
// wait at once. How the wait ended is the caller's to act on, so that it can let go of what it waited for
// before the process ends.
#pragma once

#include "core/process/ProcessState.h"
#include "platform/Event.h"

#include <chrono>

namespace zembrio {

enum class tWaitEnd { signalled, stopped, timedOut };

// Waits until awaited is signalled, the process is asked to stop, or the time-out (negative: none) passed.
tWaitEnd waitUnlessStopped(tProcessState& ps, tEvent& awaited,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

} // namespace zembrio
