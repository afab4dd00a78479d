// The counters the benchmarks of processes report, threads and contexts alike, so that their rows compare.
#pragma once

#include "bench/ResidentMemory.h"
#include "bench/TurtleSegmentModel.h"

#include <benchmark/benchmark.h>

namespace zembrio {

// One iteration is a round in which each of the processes had a turn: "hand-over" is the time of one.
inline void countHandOvers(benchmark::State& state, int processes)
{
    state.SetItemsProcessed(state.iterations() * processes);
    state.counters["hand-over"] =
        benchmark::Counter(processes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One iteration started the processes: the time, address space and resident memory of one.
inline void countStarts(benchmark::State& state, int processes, const tMemoryUse& grown)
{
    state.counters["per process"] =
        benchmark::Counter(processes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["virtual KiB/process"] = double(grown.virtualKiB) / processes;
    state.counters["resident KiB/process"] = double(grown.residentKiB) / processes;
}

// One iteration drew kTurtleSegments: the time of one.
inline void countSegments(benchmark::State& state)
{
    state.counters["segment"] = benchmark::Counter(
        kTurtleSegments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace zembrio
