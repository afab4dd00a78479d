// What a surface shows: its background with the objects that float above it composed on top. The window
// composes the part it repaints; snapshots compose the whole surface.
#pragma once

#include "graphics/surfaces/Surface.h"

#include <QImage>

namespace zembrio {

// The picture of the rectangle (clipped to the bitmap; empty image when nothing is left), its top-left
// pixel at (r.left, r.top) of the surface. Any thread; takes the canvas lock, then the object list's.
QImage composeSurface(tSurface& surface, tPixelRect r);
// The whole surface.
QImage composeSurface(tSurface& surface);

} // namespace zembrio
