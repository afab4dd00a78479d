/*
 * Holds the hooks installed by the window code and an atomic hint lookup; surfaceHintAt answers an
 * empty string while no lookup is installed.
 */
#include "graphics/surfaces/SurfaceWindow.h"

#include <atomic>

namespace zembrio {

namespace {
tSurfaceWindowHooks gHooks;
std::atomic<tSurfaceHintLookup> gHints{nullptr};
} // namespace

void setSurfaceWindowHooks(tSurfaceWindowHooks hooks) { gHooks = hooks; }
const tSurfaceWindowHooks& surfaceWindowHooks() { return gHooks; }

void setSurfaceHintLookup(tSurfaceHintLookup lookup) { gHints.store(lookup); }

std::string surfaceHintAt(tSurface& surface, int x, int y)
{
    const tSurfaceHintLookup lookup = gHints.load();
    return lookup ? lookup(surface, x, y) : std::string();
}

} // namespace zembrio
