// Logo processes as user-space contexts: one OS thread, the scheduler's, runs every context in turn, so a
// hand-over between processes is a switch of stacks instead of the system's wake-up of a sleeping thread.
// The contexts that wait for their turn form the ready queue, first come, first served; a context that
// waits for an event with the interpreter lock released parks, and whoever signals the event, on any
// thread, hands it back to the queue. When no context is ready the scheduler's thread sleeps.
//
// Contexts never move between OS threads: compilers may keep a thread-local's address across a call, so
// a context resumed on another thread would go on using the first thread's variables.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace zembrio {

struct tContext;

// How the scheduler's thread keeps the interpreter lock for the contexts: a context switched out at a
// yield point holds it and gets it back before it runs again; one that parks has released it.
struct tContextLockOperations {
    void (*enter)() = nullptr;
    void (*leave)() = nullptr;
    void (*yieldToThreads)() = nullptr; // lets in the threads that wait for the lock, if any
    bool (*released)() = nullptr;       // the running context has released the lock (it may park)
};
// readyCount counts the contexts that wait for their turn, beside the threads that wait for the lock.
void setContextLockOperations(const tContextLockOperations& operations, std::atomic<int32_t>& readyCount);

// Set once a context's function has returned and let go of what it held (its stack goes soon after).
using tContextEnd = std::shared_ptr<const std::atomic<bool>>;

// Makes a context of fn, queued behind every context ready before it. Any thread; throws std::bad_alloc
// when there is no room for its stack. fn must not throw.
tContextEnd spawnContext(std::function<void()> fn);
// Waits until the context's function has ended, and says so. On the scheduler's thread it only looks:
// no other context can end while one waits there.
bool awaitContextEnd(const tContextEnd& end);

// The context running on the calling thread; nullptr on every other thread.
tContext* runningContext();
// The lowest address of the running context's stack and its size; false outside contexts.
bool runningContextStack(uintptr_t& lowest, size_t& size);
// Runs fn on a stack segment of the running context (as large as a process thread's stack) and comes
// back, rethrowing what fn threw; fn gets the lowest address Logo may reach there. False, and fn not run,
// outside contexts and on a segment already: a context goes one segment deep, which gives it the depth a
// process thread has. For the evaluator, when a call would pass the end of the context's small stack.
bool runOnStackSegment(void (*fn)(void* data, uintptr_t stackLimit), void* data);
// The running context, if it has released the interpreter lock and so may park in a wait.
tContext* parkableContext();

// The yield point of a context that holds the lock: the waiting threads go first, then the longest-ready
// context runs and this one queues behind the others.
void yieldContext();

// Parks the running context until handBackContext or the deadline; may return early, so callers look
// again at what they wait for.
using tContextClock = std::chrono::steady_clock;
void parkContext(tContext& self, tContextClock::time_point deadline = tContextClock::time_point::max());
// Any thread: ends the context's park, or the next one it begins.
void handBackContext(tContext& context);
// Whether a context runs, is ready to, or is between the two (about to park, or to take the lock), or
// is parked with its deadline passed but not yet handed back. False once every context waits for
// something still to come: on a loaded machine the lock alone may look free in those gaps for long.
bool contextsAtWork();

// A thread-local that belongs to the Logo process rather than the thread: saved and restored at every
// switch, so each context sees its own (zero at its start). address gives the calling thread's variable.
bool registerContextLocal(void* (*address)(), size_t size);

} // namespace zembrio
