#include "core/process/StopCheck.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"

namespace zembrio {

bool stopRequestedHere()
{
    // Threads that are no Logo process (the window system's, a test's) have nobody to ask them to stop.
    const tProcessState* ps = currentProcess();
    return ps && ps->stopRequested();
}

void throwIfStopRequested()
{
    if (stopRequestedHere())
        throw eTerminateException(0);
}

void tStopCheck::check()
{
    m_steps = 0;
    throwIfStopRequested();
}

} // namespace zembrio
