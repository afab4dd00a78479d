// The main object's reset, which every "loadproject" and every input of the project and evaluator fuzz
// targets pays: after a project that left the built-in classes alone, and after one that changed one.
#include "runtime/MainObj.h"
#include "tests/support/RuntimeWorld.h"

#include <benchmark/benchmark.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

void resetAfter(benchmark::State& state, const char* project)
{
    tRuntimeWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        if (w.run(project).error)
            state.SkipWithError("the project failed");
        state.ResumeTiming();
        w.main().Reset();
    }
}

void BM_ResetAfterAPlainProject(benchmark::State& state)
{
    resetAfter(state, "new \"page [name p]\n\nask \"p [new \"turtle [name t]]\n\nmake \"v 1\n\nto f\nend");
}
BENCHMARK(BM_ResetAfterAPlainProject)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ResetAfterAProjectThatChangedAClass(benchmark::State& state)
{
    resetAfter(state, "ask \"turtle [haveown \"speed 5]");
}
BENCHMARK(BM_ResetAfterAProjectThatChangedAClass)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
