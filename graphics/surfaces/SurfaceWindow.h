// Where pages and panes meet the windows that show them. The surfaces know nothing of widgets: the
// controls install these hooks, and a page or pane calls them as it is made, changed and erased.
#pragma once

#include <memory>
#include <string>

namespace zembrio {

class tSurface;
class tSurfaceOwner;

struct tSurfaceWindowHooks {
    // In a process, under the interpreter lock: the page or pane is made (its surface is ready), its
    // mirror changed (size, position, shown ...), or it is going (still alive).
    void (*made)(tSurfaceOwner* owner) = nullptr;
    void (*changed)(tSurfaceOwner* owner) = nullptr;
    void (*gone)(tSurfaceOwner* owner) = nullptr;
};
void setSurfaceWindowHooks(tSurfaceWindowHooks hooks);
const tSurfaceWindowHooks& surfaceWindowHooks();

// The hint of what lies under a pixel of the surface (the hovered record's); empty for none. GUI thread.
// Installed by whoever keeps the records; without one there is no hint.
using tSurfaceHintLookup = std::string (*)(tSurface& surface, int x, int y);
void setSurfaceHintLookup(tSurfaceHintLookup lookup);
std::string surfaceHintAt(tSurface& surface, int x, int y);

} // namespace zembrio
