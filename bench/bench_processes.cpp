// The interpreter lock's costs with processes as the runtime runs them (user-space contexts on the
// scheduler's thread): a yield point when nobody waits, a hand-over while 1 to 1,000 other processes wait
// their turn, the launch of busy processes, a blocking wait, and turtles drawing in processes of their
// own. BM_WakeRing is the system's price of the thread wake-ups that processes cost before.
#include "bench/AnsweringThread.h"
#include "bench/ProcessCounters.h"
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/Event.h"
#include "platform/ProcessContexts.h"
#include "platform/WaitWord.h"
#include "runtime/processes/GlobalLock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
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

// A busy "forever" process: it yields at every step, and counts itself out when it ends.
void runBusyProcess(const std::atomic<bool>& running, std::atomic<int>& ended)
{
    tProcessState ps;
    globalLock().enter();
    while (running.load(std::memory_order_relaxed))
        yieldPoint(ps);
    globalLock().leave();
    ended.fetch_add(1);
}

// Runs body in a process of its own, holding the lock, and waits until the process has ended.
void runInProcess(const std::function<void(tProcessState&)>& body)
{
    awaitContextEnd(spawnContext([&body] {
        tProcessState ps;
        const tProcessScope scope(ps);
        globalLock().enter();
        body(ps);
        globalLock().leave();
    }));
}

// Stops the busy processes and lets them end, from a process that holds the lock.
void endBusyProcesses(tProcessState& ps, std::atomic<bool>& running, const std::atomic<int>& ended, int processes)
{
    running.store(false);
    while (ended.load() < processes)
        yieldPoint(ps);
}

// Every process yields at every step, like busy "forever" processes, so every step is a hand-over to the
// longest-ready one. The benchmark runs in a process of its own behind the K waiting ones; one iteration
// is one round: each process once. The hand-over counter is the time of one hand-over; "items" are
// hand-overs.
void BM_HandOver(benchmark::State& state)
{
    installGlobalLock();
    const auto waiting = static_cast<int>(state.range(0));
    std::atomic<bool> running{true};
    std::atomic<int> ended{0};
    for (int i = 0; i < waiting; ++i)
        spawnContext([&] { runBusyProcess(running, ended); });
    runInProcess([&](tProcessState& ps) {
        for (auto _ : state)
            yieldPoint(ps);
        endBusyProcesses(ps, running, ended, waiting);
    });
    countHandOvers(state, waiting + 1);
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
    countHandOvers(state, threads);
}
BENCHMARK(BM_WakeRing)->ArgName("threads")->Arg(2)->Arg(11)->Arg(101)->Arg(1001)->UseRealTime();

// "repeat N [forever [make "x 1]]": the main process starts a busy process at each step, and each step is
// a yield point that lets every process started so far take a turn first (N²/2 hand-overs). The counters:
// time, address space and resident memory per process; stopping them is not timed.
void BM_LaunchBusy(benchmark::State& state)
{
    installGlobalLock();
    const auto processes = static_cast<int>(state.range(0));
    tLargestGrowth growth;
    for (auto _ : state) {
        const tMemoryUse before = tMemoryUse::now();
        std::atomic<bool> running{true};
        std::atomic<int> ended{0};
        runInProcess([&](tProcessState& ps) {
            for (int i = 0; i < processes; ++i) {
                spawnContext([&] { runBusyProcess(running, ended); });
                yieldPoint(ps);
            }
            state.PauseTiming();
            growth.since(before);
            endBusyProcesses(ps, running, ended, processes);
        });
        state.ResumeTiming();
    }
    countStarts(state, processes, growth.grown);
}
BENCHMARK(BM_LaunchBusy)->ArgName("processes")->Arg(10)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// A blocking wait ("wait", a key, a dialog's answer): the process asks another thread (the GUI thread, a
// timer) for something and waits for it with the lock released, while 0 or 10 busy processes run. One
// iteration is one wait, from the question to the process's next step.
void BM_BlockingWait(benchmark::State& state)
{
    installGlobalLock();
    const auto busy = static_cast<int>(state.range(0));
    tEvent answered(tEvent::tReset::automatic, false);
    tAnsweringThread gui([&answered] { answered.signal(); });
    std::atomic<bool> running{true};
    std::atomic<int> ended{0};
    for (int i = 0; i < busy; ++i)
        spawnContext([&] { runBusyProcess(running, ended); });
    runInProcess([&](tProcessState& ps) {
        for (auto _ : state) {
            gui.ask();
            const tLockReleased released(ps);
            answered.wait();
        }
        endBusyProcesses(ps, running, ended, busy);
    });
}
BENCHMARK(BM_BlockingWait)->ArgName("busy")->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// bench/turtles without the interpreter: 20,000 segments drawn by one turtle, or by ten turtles in a
// process each, with a yield point before every segment as "repeat" makes. The counter is the time of one
// segment.
void BM_TurtleSegments(benchmark::State& state)
{
    installGlobalLock();
    const auto turtles = static_cast<int>(state.range(0));
    tModelCanvas canvas;
    for (auto _ : state) {
        std::vector<tContextEnd> processes;
        for (int i = 0; i < turtles; ++i)
            processes.push_back(spawnContext([&canvas, i, turtles] {
                tProcessState ps;
                tModelTurtle turtle(36.0 * i);
                globalLock().enter();
                for (int s = 0; s < kTurtleSegments / turtles; ++s) {
                    yieldPoint(ps);
                    turtle.drawSegment(canvas);
                }
                globalLock().leave();
            }));
        for (const tContextEnd& p : processes)
            awaitContextEnd(p);
    }
    countSegments(state);
}
BENCHMARK(BM_TurtleSegments)->ArgName("turtles")->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
