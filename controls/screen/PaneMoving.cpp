// Panes moved by the user at the program's asking. "startMove": the pane follows the pointer until a
// mouse button goes down or up. "startDrag", while the left button is held: the pane is grabbed by its
// top-left corner, and every move of the mouse runs "@drag", which puts that corner under the pointer and
// runs the pane's "onDrag", until the button is let go.
#include "controls/ControlHosts.h"
#include "controls/MouseFollower.h"
#include "controls/screen/Screen.h"
#include "controls/windows/Windows.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/ProcessState.h"
#include "graphics/surfaces/Pages.h"
#include "platform/GuiThread.h"
#include "runtime/events/GrObjectEvents.h"

#include <QCursor>
#include <QGuiApplication>

namespace zembrio {

namespace {

// The widget of a pane lives no longer than the pane: what its moves report finds the pane alive.
tlogoobject* startMove(tArgs& a)
{
    tlogopane* pane = &currentPane(a);
    if (frozenWithHolders(pane) || !canShowWindows())
        return nullptr;
    runInGuiThread([pane] {
        tMouseFollower::start(childHostOf(pane), [pane](QPoint to) {
            pane->change([&](tControlState& s) {
                s.left = to.x();
                s.top = to.y();
            });
        });
    });
    return nullptr;
}

tlogoobject* startDrag(tArgs& a)
{
    tlogopane* pane = &currentPane(a);
    if (frozenWithHolders(pane) || !canShowWindows())
        return nullptr;
    runInGuiThread([pane] {
        auto* screen = dynamic_cast<tgrScreen*>(childHostOf(pane));
        if (!screen || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        // "@drag" reads the grip as the pane's click position, and the pointer where the page saw it last.
        pane->change([](tControlState& s) { s.clickX = s.clickY = 0; });
        screen->showPointerToHolder(QCursor::pos(), QGuiApplication::mouseButtons());
        if (tLogoGrObject* record = screen->record())
            record->startDrag({0, 0});
    });
    return nullptr;
}

constexpr tSurfacePrimitive kPanePrimitives[] = {
    {"startMove", 0, startMove},
    {"startDrag", 0, startDrag},
};

const tSurfaceClassExtension paneMoving([](tmultiobject* cls) {
    if (cls->name() == primaryName("class", "pane"))
        addSurfacePrimitives(cls, kPanePrimitives);
});

} // namespace

} // namespace zembrio
