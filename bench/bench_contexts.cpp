// Logo processes as user-space contexts on one OS thread (ContextScheduler.h), measured the way
// bench_processes.cpp measures today's threads under the interpreter lock. This program holds both (the
// build links bench_processes.cpp in), so that one run can interleave them:
//   bench_contexts --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include "bench/AnsweringThread.h"
#include "bench/ContextScheduler.h"
#include "bench/ProcessCounters.h"
#include "platform/ProcessStack.h"

#include <benchmark/benchmark.h>
#include <boost/context/fixedsize_stack.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <atomic>
#include <vector>

using namespace zembrio;

namespace {

// A busy "forever" process: a yield point at every step.
void runBusyContext(tContextScheduler& scheduler, const std::atomic<bool>& running)
{
    while (running.load(std::memory_order_relaxed))
        scheduler.yieldPoint();
}

// A small stack (malloc'd, no guard page) against the reservation the runtime gives a process thread
// (mapped, with a guard page, committed as it is used); the argument is its size in KiB.
constexpr int64_t kSmallStackKiB = 64;
constexpr int64_t kProcessStackKiB = kProcessStackSize / 1024;

template <class tBody>
void spawnWithStack(tContextScheduler& scheduler, int64_t stackKiB, tBody body)
{
    const auto bytes = static_cast<size_t>(stackKiB) * 1024;
    if (stackKiB == kSmallStackKiB)
        scheduler.spawn(boost::context::fixedsize_stack(bytes), std::move(body));
    else
        scheduler.spawn(boost::context::protected_fixedsize_stack(bytes), std::move(body));
}

// BM_HandOver with contexts: K contexts ready behind the benchmark's own, every one yielding at every step.
void BM_ContextHandOver(benchmark::State& state)
{
    const auto waiting = static_cast<int>(state.range(0));
    tContextScheduler scheduler;
    std::atomic<bool> running{true};
    std::vector<int64_t> turns(waiting);
    for (int i = 0; i < waiting; ++i)
        spawnWithStack(scheduler, kSmallStackKiB, [&, i] {
            for (; running.load(std::memory_order_relaxed); ++turns[i])
                scheduler.yieldPoint();
        });
    for (auto _ : state)
        scheduler.yieldPoint();
    running.store(false);
    scheduler.runUntilAlone();
    // First come, first served: every context had a turn at each of the benchmark's steps.
    for (int64_t t : turns)
        if (t < static_cast<int64_t>(state.iterations()))
            state.SkipWithError("a context missed turns");
    countHandOvers(state, waiting + 1);
}
BENCHMARK(BM_ContextHandOver)->ArgName("waiting")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();

// BM_LaunchBusy with contexts, on either stack.
void BM_ContextLaunchBusy(benchmark::State& state)
{
    const auto processes = static_cast<int>(state.range(0));
    const int64_t stackKiB = state.range(1);
    tLargestGrowth growth;
    for (auto _ : state) {
        const tMemoryUse before = tMemoryUse::now();
        tContextScheduler scheduler;
        std::atomic<bool> running{true};
        for (int i = 0; i < processes; ++i) {
            spawnWithStack(scheduler, stackKiB, [&] { runBusyContext(scheduler, running); });
            scheduler.yieldPoint();
        }
        state.PauseTiming();
        growth.since(before);
        running.store(false);
        scheduler.runUntilAlone();
        state.ResumeTiming();
    }
    countStarts(state, processes, growth.grown);
}
BENCHMARK(BM_ContextLaunchBusy)
    ->ArgNames({"processes", "stack_KiB"})
    ->ArgsProduct({{10, 1000}, {kSmallStackKiB, kProcessStackKiB}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// BM_BlockingWait with contexts: the benchmark's context parks until the other thread hands it back.
// With nothing else ready the scheduler's thread sleeps meanwhile, and the hand-back wakes it; with busy
// contexts it is awake, and the context comes back at a yield point.
void BM_ContextBlockingWait(benchmark::State& state)
{
    const auto busy = static_cast<int>(state.range(0));
    tContextScheduler scheduler;
    tContextScheduler::tContext& waiter = scheduler.current();
    tAnsweringThread gui([&scheduler, &waiter] { scheduler.handBack(waiter); });
    std::atomic<bool> running{true};
    for (int i = 0; i < busy; ++i)
        spawnWithStack(scheduler, kSmallStackKiB, [&] { runBusyContext(scheduler, running); });
    for (auto _ : state) {
        gui.ask();
        scheduler.park();
    }
    running.store(false);
    scheduler.runUntilAlone();
}
BENCHMARK(BM_ContextBlockingWait)->ArgName("busy")->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// BM_TurtleSegments with contexts.
void BM_ContextTurtleSegments(benchmark::State& state)
{
    const auto turtles = static_cast<int>(state.range(0));
    tModelCanvas canvas;
    for (auto _ : state) {
        tContextScheduler scheduler;
        for (int i = 0; i < turtles; ++i)
            spawnWithStack(scheduler, kSmallStackKiB, [&scheduler, &canvas, i, turtles] {
                tModelTurtle turtle(36.0 * i);
                for (int s = 0; s < kTurtleSegments / turtles; ++s) {
                    scheduler.yieldPoint();
                    turtle.drawSegment(canvas);
                }
            });
        scheduler.runUntilAlone();
    }
    countSegments(state);
}
BENCHMARK(BM_ContextTurtleSegments)->ArgName("turtles")->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
