// A surface's mouse input, as its window hands it over (in pixels of the background). While an
// interactive painting tool runs it takes every event; otherwise the records that float above the
// background get them, the topmost under the pointer first. The tools and the object list install their
// handlers; the window only delivers.
#pragma once

namespace zembrio {

class tSurface;

struct tSurfaceMouse {
    enum tKind { press, move, release, click, leave } kind = move;
    int x = 0, y = 0; // pixels of the background
    int buttons = 0;  // held after the event: left 1 + right 2 + middle 4
    int shift = 0;    // Ctrl 1 + Shift 2 + Alt 4
    int button = 0;   // the button that was pressed or released (1, 2 or 4), else 0
    bool doubleClick = false; // a press that is the second of a double click
};

// A handler answers whether it took the event. Each setter answers the handler it replaces, so that a
// stand-in can put the real one back.
using tSurfaceMouseHandler = bool (*)(tSurface& surface, const tSurfaceMouse& event);
tSurfaceMouseHandler setToolMouseHandler(tSurfaceMouseHandler handler);
tSurfaceMouseHandler setRecordMouseHandler(tSurfaceMouseHandler handler);

// GUI thread. Remembers the event as the surface's mouse state, then offers it to the tools and, when they
// do not take it, to the records. False when nobody took it (a click of the surface itself).
bool deliverSurfaceMouse(tSurface& surface, const tSurfaceMouse& event);

} // namespace zembrio
