#include "core/process/StopCheck.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"

namespace zembrio {

void tStopCheck::check()
{
    m_steps = 0;
    // Threads that are no Logo process (the window system's, a test's) have nobody to ask them to stop.
    if (tProcessState* ps = currentProcess(); ps && ps->stopRequested())
        throw eTerminateException(0);
}

} // namespace zembrio
