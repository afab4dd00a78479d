/*
 * Keeps the installed lock operations in one file-local copy; tLockReleased calls release when
 * built and reacquire when destroyed, each skipped while unset.
 */
#include "core/process/InterpreterLock.h"

namespace zembrio {

namespace {
tInterpreterLockOperations gOperations;
} // namespace

void setInterpreterLockOperations(const tInterpreterLockOperations& operations)
{
    gOperations = operations;
}

tLockReleased::tLockReleased(tProcessState& ps) : m_ps(ps)
{
    if (gOperations.release)
        gOperations.release(ps);
}

tLockReleased::~tLockReleased()
{
    if (gOperations.reacquire)
        gOperations.reacquire(m_ps);
}

} // namespace zembrio
