// Arbitrary bytes loaded as a project file the way "load" loads one: the container's chunks (language,
// text, images), the text's instructions under a step budget, the "onLoad" pass, and what the text may
// do with the clipboard ("save" and a nested "load" of it). Every input must end in a result or an
// error, never a crash or a hang. Each input runs in a Logo process of its own; the processes it starts
// (its "onLoad" handlers) stop at their first step.
#include "core/errors/LogoException.h"
#include "core/names/MethodTable.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "runtime/MainObj.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/Runtime.h"
#include "shell/project/ProjectLoader.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

using namespace zembrio;

namespace {

constexpr int32_t kStepBudget = 2000;
thread_local int32_t tStepsLeft = 0; // threads that the input starts have none

void countStep(tProcessState&)
{
    if (--tStepsLeft < 0)
        throw eTerminateException(0);
}

tRuntime& runtime()
{
    static tRuntime* runtime = [] {
        auto* r = new tRuntime("english"); // lives for the whole fuzzing run
        // What would outlive an input: processes that wait, and a cleaning process of its own.
        for (const char* key : {"launch", "forever", "every", "after", "wait", "cancel", "stopall", "pauseall",
                                "runcritical", "loadproject"})
            for (tNameCode code : Aliases(key))
                r->main().methodTable->RemoveIfPresent(code);
        setYieldHandler(countStep);
        return r;
    }();
    return *runtime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tRuntime& r = runtime();
    const std::span<const uint8_t> bytes(data, size);
    auto loader = r.startProcess(ipLoadFile, "@fuzz", [&r, bytes](tProcessState& ps) {
        tStepsLeft = kStepBudget;
        try {
            loadProjectBytes(ps, bytes, "fuzz.zbp", nullptr, false);
        } catch (const eLogoException&) {
        } catch (const eTerminateException&) {
        }
        r.main().Reset(); // nothing reaches the next input; the processes the input started end here
    });
    r.waitForProcesses(std::chrono::seconds(20));
    // The loader leaves the registry's list before its thread has ended, and its thread-local caches (the
    // names of variables, the life-cycle procedures) go only when the thread ends: it is joined before the
    // leak check can look, which otherwise now and then reports them.
    loader->waitUntilFinished();
    processRegistry().reapFinished();
    return 0;
}
