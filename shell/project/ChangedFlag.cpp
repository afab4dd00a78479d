// The project's changed flag as Logo sees it: ".changed?" answers "false" (the runtime never asks to save
// a project when it ends), ".setchanged" sets the flag and the calling process's copy of it.
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

tlogoobject* isChanged(tArgs&)
{
    return makeBool(false);
}

tlogoobject* setChanged(tArgs& a)
{
    const bool changed = a[0]->AsBool();
    gProjectChanged.store(changed, std::memory_order_relaxed);
    a.ps.changedCopy = changed;
    return nullptr;
}

constexpr tPrimitiveEntry kChangedFlag[] = {
    {".changed?", 0, false, isChanged},
    {".setchanged", 1, false, setChanged},
};

const tPrimitiveFamily family(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kChangedFlag);
});

} // namespace

} // namespace zembrio
