// The interpreter lock itself, with plain threads: turns in arrival order, the one-step hand-over of a
// yield, and mutual exclusion while threads come, queue, yield and end. Under the thread sanitizer a
// broken exclusion also shows as a data race on the plain variables the holders share.
#include "core/process/YieldPoint.h"
#include "runtime/processes/GlobalLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace zembrio;

namespace {

// Starts a thread that takes the lock, runs whileHolding and leaves; returns once the thread is queued.
std::thread queuedThread(std::function<void()> whileHolding)
{
    const int32_t before = gLockWaiters.load();
    std::thread t([whileHolding = std::move(whileHolding)] {
        globalLock().enter();
        whileHolding();
        globalLock().leave();
    });
    while (gLockWaiters.load() == before)
        std::this_thread::yield();
    return t;
}

} // namespace

TEST(GlobalLockTest, TurnsComeInArrivalOrder)
{
    // A holder that leaves lets the waiters in one by one; one that yields lets in every thread that
    // waited before it, and only then gets the lock back (-1 is its turn).
    const struct {
        bool yield;
        std::vector<int> turns;
    } cases[] = {
        {false, {0, 1, 2, 3, 4, 5}},
        {true, {0, 1, 2, 3, 4, 5, -1}},
    };
    for (const auto& c : cases) {
        std::vector<int> turns; // guarded by the lock
        globalLock().enter();
        std::vector<std::thread> threads;
        for (int i = 0; i < 6; ++i)
            threads.push_back(queuedThread([&turns, i] { turns.push_back(i); }));
        if (c.yield) {
            globalLock().yield();
            turns.push_back(-1);
        }
        globalLock().leave();
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(turns, c.turns) << "yield " << c.yield;
        EXPECT_EQ(gLockWaiters.load(), 0);
    }
    // Nobody waiting: a yield keeps the lock.
    globalLock().enter();
    globalLock().yield();
    EXPECT_FALSE(globalLock().wanted());
    globalLock().leave();
}

TEST(GlobalLockTest, OneHolderWhileThreadsComeYieldAndEnd)
{
    // Waves of short-lived threads overlap, so the lock is taken free, taken after a queue, handed over
    // by leave and by yield, and granted to threads whose granting thread has already ended. Many
    // threads keep the queue long; three keep it short, where a newcomer meets the last waiter leaving.
    const struct {
        int waves, threads, rounds;
    } cases[] = {{6, 24, 150}, {2, 3, 3000}};
    for (const auto& c : cases) {
        int64_t count = 0; // touched only by the holder
        int holder = -1;
        int overlaps = 0;
        auto holding = [&](int id) {
            holder = id;
            ++count;
            std::this_thread::yield(); // time for an intruder to show
            overlaps += holder != id;
        };
        auto work = [&](int id) {
            for (int r = 0; r < c.rounds; ++r) {
                globalLock().enter();
                holding(id);
                if (r % 3 == 0) {
                    globalLock().yield();
                    holding(id);
                }
                globalLock().leave();
            }
        };
        std::vector<std::thread> previous;
        for (int wave = 0; wave < c.waves; ++wave) {
            std::vector<std::thread> current;
            for (int i = 0; i < c.threads; ++i)
                current.emplace_back(work, wave * c.threads + i);
            for (auto& t : previous)
                t.join();
            previous = std::move(current);
        }
        for (auto& t : previous)
            t.join();
        EXPECT_EQ(count, int64_t(c.waves) * c.threads * (c.rounds + (c.rounds + 2) / 3)) << c.threads;
        EXPECT_EQ(overlaps, 0) << c.threads;
        EXPECT_EQ(gLockWaiters.load(), 0) << c.threads;
    }
}

TEST(GlobalLockTest, AWatchCountsEveryTakeFreeOrQueued)
{
    // The player's quiet test compares two counts: a take it missed would let a script go on while a
    // process still ran. A take of the free lock and one after a queue both count.
    const tGlobalLock::tTakeWatch watch(globalLock());
    const uint64_t before = watch.takes();
    std::thread([] {
        globalLock().enter();
        globalLock().leave();
    }).join();
    EXPECT_EQ(watch.takes(), before + 1);
    globalLock().enter();
    std::thread queued = queuedThread([] {});
    globalLock().leave();
    queued.join();
    EXPECT_EQ(watch.takes(), before + 3);
}
