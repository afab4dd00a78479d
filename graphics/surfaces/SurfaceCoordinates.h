// Where pages and panes lie on the screen, and the mouse pointer. A surface has turtle coordinates (from
// its origin, y up), pixels of its background and, once a widget shows it, screen pixels; the conversions
// between them are here, with the pointer that "mousepos" and "setmousepos" read and move.
// The controls install the widget side. Without it, or while no widget shows a surface, the surface's own
// pixel frame stands in for the screen and the pointer is a point the runtime keeps, so that every
// conversion still answers (headless runs, small test worlds).
#pragma once

#include <cstdint>

namespace zembrio {

class tlogoobject;
class tSurfaceOwner;

struct tScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const tScreenPoint&, const tScreenPoint&) = default;
};

// Called from processes; each hook does its widget work in the GUI thread and answers false when it has
// no widget to ask (then the fallback above is used).
struct tScreenHooks {
    // The screen position of the top-left pixel of the surface's background.
    bool (*surfaceTopLeft)(tlogoobject* owner, tScreenPoint& at) = nullptr;
    bool (*pointer)(tScreenPoint& at) = nullptr;
    bool (*movePointer)(tScreenPoint to) = nullptr;
};
void setScreenHooks(tScreenHooks hooks);

// The pointer in screen pixels, and moving it.
tScreenPoint pointerPosition();
void movePointerTo(tScreenPoint to);

// The screen position of a background pixel of the surface and back.
tScreenPoint pixelToScreen(tSurfaceOwner& owner, int px, int py);
tScreenPoint screenToPixel(tSurfaceOwner& owner, int sx, int sy);

// The page or pane nearest to the object: the object itself or the first container that is one.
tSurfaceOwner* nearestSurfaceOwner(tlogoobject* object);

} // namespace zembrio
