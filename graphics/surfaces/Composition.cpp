/*
 * Builds the picture a surface shows for a rectangle. Under the canvas lock it clips the rectangle
 * to the background and copies that part. It then paints the floating objects and the tool overlay
 * onto the copy, positioned relative to the rectangle's top-left.
 */
#include "graphics/surfaces/Composition.h"

#include "graphics/surfaces/ObjectList.h"
#include "graphics/surfaces/SurfaceTools.h"

#include <algorithm>
#include <mutex>

namespace zembrio {

QImage composeSurface(tSurface& surface, tPixelRect r)
{
    std::lock_guard canvas(surface.canvasLock());
    const QImage& background = surface.imageLocked();
    // Clipping example: r = {-5, 0, 50, 20} on a 40-pixel-wide bitmap becomes {0, 0, 40, 20},
    // giving a 40x20 copy.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, background.width());
    r.bottom = std::min(r.bottom, background.height());
    if (r.empty())
        return {};
    QImage picture = background.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
    surface.objects().paint(picture, r);
    // The shape a painting tool is pulling goes over everything.
    paintToolOverlay(surface, picture, r);
    return picture;
}

QImage composeSurface(tSurface& surface)
{
    return composeSurface(surface, {0, 0, surface.width(), surface.height()});
}

} // namespace zembrio
