// The interactive painting tools: a Logo process starts one on a surface and waits while the user draws
// with the mouse (freehand, spray, and lines, rectangles and ellipses pulled out from an anchor). While
// a tool runs it takes every mouse event of its surface; the shape being pulled is drawn over the
// composed picture only, and lands on the background when the left button is released.
#pragma once

#include "graphics/surfaces/Surface.h"

#include <QImage>

#include <functional>
#include <memory>

namespace zembrio {

// ORDER: the tool modes keep their numbers.
enum tToolMode : uint8_t {
    tmNone = 0,
    tmFreehand = 1,
    tmLine = 2,
    tmFilledRectangle = 3,
    tmFilledEllipse = 4,
    tmRectangle = 5,
    tmEllipse = 6,
    tmSpray = 8,
};

struct tToolOutcome {
    bool started = false; // false: another tool was running on the surface
    bool stopped = false; // the wait was told to stop; nothing was drawn
    bool cancelled = false; // the user cancelled the tool (Esc); nothing was drawn, the caller goes on
    int anchorX = 0, anchorY = 0, currentX = 0, currentY = 0; // pixels, as the user left them
};

// Starts the tool with the anchor at the pointer and waits (any thread but the GUI thread) until the user
// releases the left button or stopRequested says so. Spray paints every 55 ms while the button is held.
tToolOutcome runTool(const std::shared_ptr<tSurface>& surface, tToolMode mode,
                     const std::function<bool()>& stopRequested);
// The user cancels every painting tool at work (GUI thread): nothing is drawn, the rubber shape goes and
// each waiting runTool returns with cancelled set. False when no tool was running.
bool cancelPaintingTools();
// The tool running on the surface (tmNone when none).
tToolMode toolMode(const tSurface& surface);

// Draws the shape being pulled over a composed picture of the surface whose top-left pixel is (r.left,
// r.top). Called last by the composition.
void paintToolOverlay(const tSurface& surface, QImage& composed, tPixelRect r);

// The point a line is pulled to with Shift held: horizontal, diagonal or vertical, whichever is nearest.
void snapLine(int& dx, int& dy);

} // namespace zembrio
