// The one-level undo of background drawing: one saved bitmap for the whole program and the surface it
// was taken from. Undoing exchanges the two, so a second undo takes the first one back.
#pragma once

#include "graphics/surfaces/Surface.h"

#include <memory>

namespace zembrio {

// Copies the surface's background into the undo bitmap (any thread).
void saveForUndo(const std::shared_ptr<tSurface>& surface);
// Exchanges the surface's background with the undo bitmap when that was taken from this surface; false
// (and nothing changes) otherwise.
bool undoDrawing(tSurface& surface);
// The surface goes away: the undo bitmap forgets it (and its pixels) when it was taken from it.
void forgetUndo(const tSurface* surface);

} // namespace zembrio
