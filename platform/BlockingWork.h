// Work that blocks (a file copied out of a container, the sound font read),
// done by a process with the interpreter lock released. Processes share the scheduler's thread, so a
// process's context parks while a thread of its own does the work and the other processes go on; any
// other thread does the work itself.
#pragma once

#include <functional>

namespace zembrio {

// Rethrows what the work threw.
void runBlockingWork(const std::function<void()>& work);

} // namespace zembrio
