// Panes go in front of or behind the other controls of what holds them.
#include "controls/ControlHosts.h"
#include "controls/windows/Windows.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/ProcessState.h"
#include "graphics/surfaces/Pages.h"
#include "platform/GuiThread.h"

#include <QWidget>

namespace zembrio {

namespace {

template <bool front>
tlogoobject* restack(tArgs& a)
{
    tlogopane* pane = &currentPane(a);
    if (canShowWindows())
        runInGuiThread([pane] {
            if (QWidget* widget = childHostOf(pane))
                front ? widget->raise() : widget->lower();
        });
    return nullptr;
}

constexpr tSurfacePrimitive kPanePrimitives[] = {
    {"toFront", 0, restack<true>},
    {"toBack", 0, restack<false>},
};

// Pages are not stacked: only the pane class takes them.
const tSurfaceClassExtension paneStacking([](tmultiobject* cls) {
    if (cls->name() == primaryName("class", "pane"))
        addSurfacePrimitives(cls, kPanePrimitives);
});

} // namespace

} // namespace zembrio
