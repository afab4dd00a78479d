/*
 * Keeps the two mouse handlers in atomics, so the GUI thread can read them while another thread
 * swaps one in, and hands each event to the tool handler first and to the record handler only when
 * the tools leave it.
 */
#include "graphics/surfaces/SurfaceMouse.h"

#include "graphics/surfaces/Surface.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tSurfaceMouseHandler> gTools{nullptr};
std::atomic<tSurfaceMouseHandler> gRecords{nullptr};
}

tSurfaceMouseHandler setToolMouseHandler(tSurfaceMouseHandler handler) { return gTools.exchange(handler); }
tSurfaceMouseHandler setRecordMouseHandler(tSurfaceMouseHandler handler) { return gRecords.exchange(handler); }

bool deliverSurfaceMouse(tSurface& surface, const tSurfaceMouse& event)
{
    // Stored before any handler runs, so a handler that reads the surface's mouse state already
    // sees this event.
    surface.setMouse(event);
    if (const tSurfaceMouseHandler tools = gTools.load(); tools && tools(surface, event))
        return true;
    const tSurfaceMouseHandler records = gRecords.load();
    return records && records(surface, event);
}

} // namespace zembrio
