// The network thread: one thread of its own owns every socket and runs their events, so that no socket
// waits for the GUI thread or for the interpreter lock. It never takes the interpreter lock and never
// waits for another thread, so any thread may wait for it.
#pragma once

#include <functional>

class QObject;

namespace zembrio {

// An object living in the network thread: sockets made as its children belong to that thread.
QObject* netThreadContext();

// Runs fn in the network thread later, from any thread.
void postToNetThread(std::function<void()> fn);
// Runs fn in the network thread and waits for it (directly when called there).
void runInNetThread(const std::function<void()>& fn);

} // namespace zembrio
