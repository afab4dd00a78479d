// The interpreter lock's costs: a yield point when nobody waits, and a hand-over while 1 to 1,000 other
// threads wait their turn.
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/WaitWord.h"
#include "runtime/processes/GlobalLock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zembrio;

namespace {

void BM_YieldPointAlone(benchmark::State& state)
{
    installGlobalLock();
    tProcessState ps;
    globalLock().enter();
    for (auto _ : state)
        yieldPoint(ps);
    globalLock().leave();
}
BENCHMARK(BM_YieldPointAlone);

// Every thread yields at every step, like busy "forever" processes, so every step is a hand-over to the
// longest waiter. One iteration is one round: the benchmark's thread and each waiting thread once. The
// hand-over counter is the time of one hand-over; "items" are hand-overs.
void BM_HandOver(benchmark::State& state)
{
    installGlobalLock();
    const auto waiting = static_cast<int>(state.range(0));
    std::atomic<bool> running{true};
    std::vector<std::thread> others;
    globalLock().enter();
    for (int i = 0; i < waiting; ++i)
        others.emplace_back([&] {
            tProcessState ps;
            globalLock().enter();
            while (running.load(std::memory_order_relaxed))
                yieldPoint(ps);
            globalLock().leave();
        });
    // Every other thread queued before the clock starts.
    while (gLockWaiters.load() < waiting)
        std::this_thread::yield();
    tProcessState ps;
    for (auto _ : state)
        yieldPoint(ps);
    running.store(false);
    globalLock().leave();
    for (auto& t : others)
        t.join();
    state.SetItemsProcessed(state.iterations() * (waiting + 1));
    state.counters["hand-over"] =
        benchmark::Counter(waiting + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandOver)->ArgName("waiting")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();

// The floor under BM_HandOver: the same number of threads pass a turn round a ring, each asleep on a word
// of its own, with no lock at all. What this costs as the ring grows is the system's price of switching
// to a thread that has not run for a while (its stacks and state are no longer in the caches).
void BM_WakeRing(benchmark::State& state)
{
    const auto threads = static_cast<int>(state.range(0));
    struct alignas(64) tTurn {
        std::atomic<uint32_t> word{0}; // 1: this thread's turn
    };
    std::vector<tTurn> turns(threads);
    std::atomic<bool> running{true};
    auto passOn = [&](int from) {
        tTurn& next = turns[(from + 1) % threads];
        next.word.store(1, std::memory_order_release);
        wakeOneSleeper(next.word);
    };
    auto awaitTurn = [&](int at) {
        while (turns[at].word.load(std::memory_order_acquire) == 0)
            sleepWhileEqual(turns[at].word, 0);
        turns[at].word.store(0, std::memory_order_relaxed);
    };
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i)
        others.emplace_back([&, i] {
            for (;;) {
                awaitTurn(i);
                const bool last = !running.load(std::memory_order_relaxed);
                passOn(i);
                if (last)
                    return;
            }
        });
    for (auto _ : state) {
        passOn(0);
        awaitTurn(0);
    }
    running.store(false);
    passOn(0);
    awaitTurn(0);
    for (auto& t : others)
        t.join();
    state.SetItemsProcessed(state.iterations() * threads);
    state.counters["hand-over"] =
        benchmark::Counter(threads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WakeRing)->ArgName("threads")->Arg(2)->Arg(11)->Arg(101)->Arg(1001)->UseRealTime();

} // namespace
