// Sections that one process at a time may hold ("runcritical", "clone"): taken with the interpreter
// lock released, so a waiting process never blocks the others; a stop request ends the wait and the
// process; given back on every way out.
#pragma once

#include "core/errors/LogoException.h"
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "platform/Event.h"
#include "runtime/processes/LogoProcess.h"

namespace zembrio {

class tHeldSection {
public:
    tHeldSection(tProcessState& ps, tEvent& section) : m_section(section)
    {
        tLockReleased released(ps);
        if (ps.process) {
            if (tEvent::waitAny(m_section, ps.process->stopEvent) == tEvent::tWaitResult::second)
                throw eTerminateException(0);
        } else {
            m_section.wait();
        }
    }
    ~tHeldSection() { m_section.signal(); }
    tHeldSection(const tHeldSection&) = delete;
    tHeldSection& operator=(const tHeldSection&) = delete;

private:
    tEvent& m_section;
};

} // namespace zembrio
