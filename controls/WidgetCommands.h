// toFront, toBack and startMove of the kinds of controls that are widgets of their own (buttons, sliders).
// self gives the object a command runs in; its control() is the GUI side, whose widget is raised, lowered
// or made to follow the pointer.
#pragma once

#include "platform/GuiThread.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/VisibleObjects.h"

namespace zembrio {

template <auto self, bool front>
tlogoobject* restackWidget(tArgs& a)
{
    auto c = self(a).control();
    runInGuiThread([c] {
        if (c->widget)
            front ? c->widget->raise() : c->widget->lower();
    });
    return nullptr;
}

// The pointer goes to the centre of the control, which then follows the mouse until a button is pressed
// or released.
template <auto self>
tlogoobject* startWidgetMove(tArgs& a)
{
    auto& object = self(a);
    if (frozenWithHolders(&object))
        return nullptr;
    auto c = object.control();
    runInGuiThread([c] {
        if (c->widget)
            c->widget->beginMove();
    });
    return nullptr;
}

template <auto self>
constexpr tClassCommand kWidgetCommands[] = {
    {"toFront", 0, restackWidget<self, true>},
    {"toBack", 0, restackWidget<self, false>},
    {"startMove", 0, startWidgetMove<self>},
};

} // namespace zembrio
