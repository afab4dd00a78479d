// The global interpreter lock: one process interprets at a time. Hand-over is first come, first served,
// so that two busy processes alternate instead of one starving the other. Waiters queue in order, each
// asleep on a word of its own, and a hand-over wakes only the one whose turn it is: it costs the same
// with a thousand processes waiting as with one. A free lock is taken with one compare-and-swap; when
// nobody waits, a yield point costs two relaxed loads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace zembrio {

struct tProcessState;

class tGlobalLock {
public:
    // Takes the lock, after every thread that asked before.
    void enter();
    void leave();
    // Hands the lock to the longest waiter and queues up behind the others in one step, so that no
    // other thread can slip in between while this one is still on its way back to the queue.
    void yield();
    // True while some thread waits for the lock (read without locking at yield points).
    bool wanted() const;
    // Whether a process interprets or waits to (a thread in the queue or a context ready for its turn):
    // with the count of takes a watch reads, two looks some time apart tell whether any process was ready
    // to run in between (scripted input waits for a quiet project).
    bool busy() const;

    // Counts the takes of the lock while it lives. Counting is an atomic add on the shared lock word's
    // line at every take, which the takes pay only while somebody watches: the event-script player does,
    // no project does.
    class tTakeWatch {
    public:
        explicit tTakeWatch(tGlobalLock& lock) : m_lock(lock) { m_lock.m_watchers.fetch_add(1); }
        ~tTakeWatch() { m_lock.m_watchers.fetch_sub(1); }
        tTakeWatch(const tTakeWatch&) = delete;
        tTakeWatch& operator=(const tTakeWatch&) = delete;
        uint64_t takes() const { return m_lock.m_takes.load(std::memory_order_relaxed); }

    private:
        tGlobalLock& m_lock;
    };

    struct tWaiter; // a thread's place in the queue, kept from one wait to the next

private:
    // Only the holder and threads joining the queue change the state; a change to or from
    // kHeldQueued is made under the queue mutex, so kHeldQueued means the queue is not empty.
    enum : uint32_t { kFree, kHeld, kHeldQueued };
    std::atomic<uint32_t> m_state{kFree};
    std::atomic<uint32_t> m_watchers{0}; // beside the state: a take reads it from a line it holds anyway
    std::atomic<uint64_t> m_takes{0};    // counted only while m_watchers is not 0
    std::mutex m_queueMutex;     // taken only when the lock is not free
    tWaiter* m_first = nullptr;  // guarded by m_queueMutex
    tWaiter* m_last = nullptr;   // guarded by m_queueMutex

    void append(tWaiter& waiter);
    tWaiter& takeFirst();
};

tGlobalLock& globalLock();

// The lock operations of processes: a per-thread release depth makes nested blocking waits release the
// lock once. release leaves the lock at depth 0 (and waits while the process is paused, if asked);
// reacquire takes it back and, if asked, raises a pending stop request.
void releaseLock(tProcessState& ps, bool waitWhilePaused);
void reacquireLock(tProcessState& ps, bool raiseStop);

// Installs the lock into the evaluator's yield point and the blocking waits.
void installGlobalLock();

} // namespace zembrio
