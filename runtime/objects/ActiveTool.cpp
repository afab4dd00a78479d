/*
 * Keeps the active tool button and the tool-action starter in atomics, so the GUI thread reads
 * them without the interpreter lock, and adds the "activetoolbutton?" primitive.
 */
#include "runtime/objects/ActiveTool.h"

#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

#include <atomic>

namespace zembrio {

namespace {

std::atomic<tmultiobject*> gActiveTool{nullptr};
std::atomic<tToolActionStarter> gToolActionStarter{nullptr};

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

void setToolActionStarter(tToolActionStarter starter) { gToolActionStarter.store(starter); }

bool startActiveToolAction(tlogoobject* object, std::function<void()> done)
{
    const tToolActionStarter starter = gToolActionStarter.load();
    // Without a starter or an active tool, done still runs, here and at once, so the caller is
    // called back either way.
    if (starter && activeToolButton())
        return starter(object, std::move(done));
    if (done)
        done();
    return false;
}

bool clearActiveToolButton(tmultiobject* button)
{
    tmultiobject* expected = button;
    // Clears only when the reference still holds this button: a tool set since then stays, and a
    // null button clears nothing.
    return button && gActiveTool.compare_exchange_strong(expected, nullptr);
}

} // namespace zembrio
