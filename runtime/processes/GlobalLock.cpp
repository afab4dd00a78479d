#include "runtime/processes/GlobalLock.h"

#include "core/errors/LogoException.h"
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/ProcessContexts.h"
#include "platform/WaitWord.h"
#include "runtime/processes/LogoProcess.h"

#include <cassert>

namespace zembrio {

// A thread's place in the queue: the word it sleeps on until its turn comes.
struct tGlobalLock::tWaiter {
    enum : uint32_t { kQueued, kAsleep, kGranted };
    std::atomic<uint32_t> word{kQueued};
    tWaiter* next = nullptr; // in the queue or among the spares

    void awaitTurn()
    {
        uint32_t seen = word.load(std::memory_order_acquire);
        while (seen != kGranted) {
            // Say that we sleep, so that the one who grants knows to wake us (and otherwise need not).
            if (seen == kQueued
                && !word.compare_exchange_weak(seen, kAsleep, std::memory_order_acquire, std::memory_order_acquire))
                continue;
            sleepWhileEqual(word, kAsleep);
            seen = word.load(std::memory_order_acquire);
        }
    }

    // What the granting thread did under the lock happens before what the waiter does next.
    void grant()
    {
        if (word.exchange(kGranted, std::memory_order_release) == kAsleep)
            wakeOneSleeper(word);
    }
};

namespace {

// A granted waiter may run, leave the lock and end its thread before the thread that granted it has
// made its wake-up call, so waiters are never freed: a thread that ends leaves its waiter to the next
// thread that needs one, and a late wake-up at worst wakes that thread once for nothing.
std::mutex gSparesMutex;
tGlobalLock::tWaiter* gSpares = nullptr; // guarded by gSparesMutex

struct tOwnWaiter {
    tGlobalLock::tWaiter* waiter = nullptr;

    ~tOwnWaiter()
    {
        if (!waiter)
            return;
        std::lock_guard lock(gSparesMutex);
        waiter->next = gSpares;
        gSpares = waiter;
    }

    tGlobalLock::tWaiter& get()
    {
        if (!waiter) {
            std::lock_guard lock(gSparesMutex);
            if (gSpares) {
                waiter = gSpares;
                gSpares = gSpares->next;
            } else {
                waiter = new tGlobalLock::tWaiter;
            }
        }
        return *waiter;
    }
};

thread_local tOwnWaiter tThisThreadsWaiter;

} // namespace

void tGlobalLock::append(tWaiter& waiter)
{
    assert(m_state.load(std::memory_order_relaxed) == kHeldQueued); // or the holder would leave past it
    waiter.word.store(tWaiter::kQueued, std::memory_order_relaxed);
    waiter.next = nullptr;
    (m_last ? m_last->next : m_first) = &waiter;
    m_last = &waiter;
    gLockWaiters.fetch_add(1, std::memory_order_relaxed);
}

tGlobalLock::tWaiter& tGlobalLock::takeFirst()
{
    tWaiter& first = *m_first;
    m_first = first.next;
    if (!m_first)
        m_last = nullptr;
    gLockWaiters.fetch_sub(1, std::memory_order_relaxed);
    return first;
}

bool tGlobalLock::busy() const
{
    return m_state.load(std::memory_order_relaxed) != kFree || gLockWaiters.load(std::memory_order_relaxed) != 0;
}

bool tGlobalLock::wanted() const
{
    return m_state.load(std::memory_order_relaxed) == kHeldQueued;
}

void tGlobalLock::enter()
{
    if (m_watchers.load(std::memory_order_relaxed) != 0) [[unlikely]]
        m_takes.fetch_add(1, std::memory_order_relaxed);
    uint32_t state = kFree;
    if (m_state.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        return;
    tWaiter& me = tThisThreadsWaiter.get();
    {
        std::lock_guard lock(m_queueMutex);
        // Seen again under the mutex: the queue may have emptied since. The holder may still leave
        // meanwhile (kHeld to kFree without the mutex): then take the lock here.
        state = m_state.load(std::memory_order_relaxed);
        for (;;) {
            if (state == kFree) {
                if (m_state.compare_exchange_weak(state, kHeld, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
                    return;
            } else if (state == kHeldQueued
                       || m_state.compare_exchange_weak(state, kHeldQueued, std::memory_order_relaxed)) {
                break;
            }
        }
        append(me);
    }
    me.awaitTurn();
}

void tGlobalLock::leave()
{
    uint32_t state = kHeld;
    if (m_state.compare_exchange_strong(state, kFree, std::memory_order_release, std::memory_order_relaxed))
        return;
    tWaiter* next;
    {
        std::lock_guard lock(m_queueMutex);
        next = &takeFirst();
        if (!m_first)
            m_state.store(kHeld, std::memory_order_relaxed); // now held by the next one, nobody queued
    }
    next->grant();
}

void tGlobalLock::yield()
{
    if (m_state.load(std::memory_order_relaxed) != kHeldQueued)
        return; // nobody waits
    tWaiter& me = tThisThreadsWaiter.get();
    tWaiter* next;
    {
        std::lock_guard lock(m_queueMutex);
        next = &takeFirst();
        append(me); // the queue stays non-empty: the state stays kHeldQueued, nobody slips in
    }
    next->grant();
    me.awaitTurn();
}

tGlobalLock& globalLock()
{
    // Never destroyed: threads that outlive the program's static objects still leave the lock.
    static tGlobalLock& lock = *new tGlobalLock;
    return lock;
}

void releaseLock(tProcessState& ps, bool waitWhilePaused)
{
    if (ps.lockDepth == 0)
        globalLock().leave();
    --ps.lockDepth;
    if (waitWhilePaused && ps.process)
        ps.process->pauseEvent.wait();
}

void reacquireLock(tProcessState& ps, bool raiseStop)
{
    if (++ps.lockDepth == 0)
        globalLock().enter();
    if (raiseStop && ps.stopRequested())
        throw eTerminateException(0);
}

namespace {

// Others wait, the process is paused or asked to stop: let the longest waiter in, and come back.
void yieldToOthers(tProcessState& ps)
{
    if (ps.attention.load(std::memory_order_relaxed) & kAttentionPause) {
        releaseLock(ps, true);
        reacquireLock(ps, true);
        return;
    }
    if (ps.lockDepth == 0) {
        if (runningContext())
            yieldContext();
        else
            globalLock().yield();
    }
    if (ps.stopRequested())
        throw eTerminateException(0);
}

void releaseForBlockingWait(tProcessState& ps)
{
    releaseLock(ps, false);
}

void reacquireAfterBlockingWait(tProcessState& ps)
{
    reacquireLock(ps, false);
}

} // namespace

void installGlobalLock()
{
    setYieldHandler(yieldToOthers);
    setInterpreterLockOperations({releaseForBlockingWait, reacquireAfterBlockingWait});
    // The scheduler's thread holds the lock for the context it runs; the ready contexts count among the
    // waiters the yield points look for.
    setContextLockOperations({[] { globalLock().enter(); }, [] { globalLock().leave(); },
                              [] { globalLock().yield(); },
                              [] {
                                  const tProcessState* ps = currentProcess();
                                  return ps && ps->lockDepth < 0;
                              }},
                             gLockWaiters);
}

} // namespace zembrio
