// Arbitrary bytes read as a project file (a plain text, in UTF-8 or in the code page, or a container) and
// loaded by the real runtime (English dictionary, the main object with its primitive families) under a
// step budget: every input must end in a result, an error or the budget's stop, never a crash or a hang.
// Processes and waiting are left out: they outlive the input.
#include "core/errors/LogoException.h"
#include "core/names/MethodTable.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/ProcessStack.h"
#include "runtime/MainObj.h"
#include "runtime/processes/GlobalLock.h"
#include "shell/ProjectSource.h"
#include "shell/ProjectText.h"
#include "shell/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace zembrio;

namespace {

constexpr int32_t kStepBudget = 2000;
thread_local int32_t tStepsLeft = 0;

void countStep(tProcessState&)
{
    if (--tStepsLeft < 0)
        throw eTerminateException(0);
}

tMainLogoObject& runtime()
{
    static tRuntime* runtime = [] {
        auto* r = new tRuntime("english"); // lives for the whole fuzzing run
        for (const char* key : {"launch", "forever", "every", "after", "wait", "cancel", "stopall", "pauseall",
                                "runcritical"})
            for (tNameCode code : Aliases(key))
                r->main().methodTable->RemoveIfPresent(code);
        return r;
    }();
    return runtime->main();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tMainLogoObject& main = runtime();
    // One process at a time, so the budget stands in for the lock's hand-over.
    setYieldHandler(countStep);
    runOnProcessStack([&] {
        tProcessState ps;
        tProcessScope scope(ps);
        ps.currentObject = &main;
        ps.attention.fetch_or(kAttentionHook);
        tStepsLeft = kStepBudget;
        globalLock().enter();
        try {
            const tProjectSource source = readProjectSource({data, size});
            // Small pieces, so that long instructions are cut wherever they may be.
            LoadProjectText(ps, source.text, 1 + static_cast<int32_t>(size % 3));
        } catch (const eLogoException&) {
        } catch (const eTerminateException&) {
        }
        globalLock().leave();
    });
    main.Reset(); // what one input defined does not reach the next
    return 0;
}
