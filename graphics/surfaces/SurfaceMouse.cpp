#include "graphics/surfaces/SurfaceMouse.h"

#include "graphics/surfaces/Surface.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tSurfaceMouseHandler> gTools{nullptr};
std::atomic<tSurfaceMouseHandler> gRecords{nullptr};
}

void setToolMouseHandler(tSurfaceMouseHandler handler) { gTools.store(handler); }
void setRecordMouseHandler(tSurfaceMouseHandler handler) { gRecords.store(handler); }

bool deliverSurfaceMouse(tSurface& surface, const tSurfaceMouse& event)
{
    surface.setMouse(event);
    if (const tSurfaceMouseHandler tools = gTools.load(); tools && tools(surface, event))
        return true;
    const tSurfaceMouseHandler records = gRecords.load();
    return records && records(surface, event);
}

} // namespace zembrio
