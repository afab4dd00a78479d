#include "graphics/surfaces/Composition.h"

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
    return surface.copy(r);
}

QImage composeSurface(tSurface& surface)
{
    return composeSurface(surface, {0, 0, surface.width(), surface.height()});
}

} // namespace zembrio
