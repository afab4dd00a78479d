// What every visible object (pages, panes, and the controls to come) shares: the common properties and
// commands on its class, answered from a mirror of its window control. The mirror is what processes read:
// a widget's own answers about visibility and enabling include its ancestors and are false before a
// window is shown (always, headless). Setters change the mirror, then tell the kind, which hands the
// change to the GUI thread when it has a widget.
#pragma once

#include "core/values/LogoObject.h"

#include <mutex>
#include <string>

namespace zembrio {

class tmultiobject;

struct tControlState {
    int left = 0, top = 0;        // in pixels, in the window that holds the control
    int width = 0, height = 0;
    std::string hint;
    bool enabled = true, shown = true, frozen = false;
    int clickX = 0, clickY = 0;   // the last left press, from the control's top-left corner
};

class tVisibleObject {
public:
    virtual ~tVisibleObject() = default;

    // A copy of the state, taken under the mirror's lock (any thread).
    tControlState state() const;
    // Changes the state under the mirror's lock.
    template <class Change>
    void change(Change&& c)
    {
        std::lock_guard lock(m_lock);
        c(m_state);
    }

    // The kind's control follows the mirror; called in the process after the mirror changed. A kind may
    // refuse a size by throwing (before the mirror changes: resizeTo runs first).
    virtual void resizeTo(int width, int height);
    virtual void controlChanged() {}

private:
    mutable std::mutex m_lock;
    tControlState m_state;
};

// The visible object behind an object, or nullptr.
tVisibleObject* visibleObject(tlogoobject* object);
// Whether the object or anything that holds it is frozen ("isfrozen?"): the mouse moves no such object.
bool frozenWithHolders(tmultiobject* object);

// Converts between a control's pixel position and the logical coordinates of the drawing destination of
// its container (the object itself when none can convert). Installed by the surfaces.
struct tDestinationConversion {
    bool (*toLogical)(tmultiobject* container, int px, int py, double& x, double& y) = nullptr;
    bool (*toPixel)(tmultiobject* container, double x, double y, int& px, int& py) = nullptr;
};
void setDestinationConversion(tDestinationConversion conversion);

} // namespace zembrio
