#include "graphics/surfaces/Composition.h"

#include "graphics/surfaces/SurfaceTools.h"

#include <algorithm>

namespace zembrio {

QImage composeSurface(tSurface& surface, tPixelRect r)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, surface.width());
    r.bottom = std::min(r.bottom, surface.height());
    if (r.empty())
        return {};
    QImage composed = surface.copy(r);
    // The shape a painting tool is pulling goes over everything.
    paintToolOverlay(surface, composed, r);
    return composed;
}

QImage composeSurface(tSurface& surface)
{
    return composeSurface(surface, {0, 0, surface.width(), surface.height()});
}

} // namespace zembrio
