#include "runtime/objects/ActiveTool.h"

#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

#include <atomic>

namespace zembrio {

namespace {

std::atomic<tmultiobject*> gActiveTool{nullptr};

tlogoobject* isToolActive(tArgs&)
{
    return makeBool(activeToolButton() != nullptr);
}

constexpr tPrimitiveEntry kToolPrimitives[] = {
    {"activetoolbutton?", 0, false, isToolActive},
};

const tPrimitiveFamily toolPrimitives(tCatalogueSection::popupMediaAndDiagnostics,
                                      [](tPrimitiveRegistrar& r) { r.add(kToolPrimitives); });

} // namespace

tmultiobject* activeToolButton() { return gActiveTool.load(); }
void setActiveToolButton(tmultiobject* button) { gActiveTool.store(button); }

bool clearActiveToolButton(tmultiobject* button)
{
    tmultiobject* expected = button;
    return button && gActiveTool.compare_exchange_strong(expected, nullptr);
}

} // namespace zembrio
