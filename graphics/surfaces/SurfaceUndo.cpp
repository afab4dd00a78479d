/*
 * Keeps one undo bitmap for the whole program, with a weak reference to the surface it came from,
 * all behind one mutex. saveForUndo fills it, undoDrawing swaps it with that surface's background,
 * and forgetUndo drops it.
 */
#include "graphics/surfaces/SurfaceUndo.h"

#include <mutex>

namespace zembrio {

namespace {

struct tUndoBitmap {
    std::mutex lock; // before any canvas lock
    QImage bitmap;
    std::weak_ptr<tSurface> from; // a surface that has gone never matches, even at the same address

    bool takenFrom(const tSurface* surface) const { return surface && from.lock().get() == surface; }
    void clear()
    {
        bitmap = QImage();
        from.reset();
    }
};

tUndoBitmap& undoBitmap()
{
    static tUndoBitmap undo;
    return undo;
}

} // namespace

void saveForUndo(const std::shared_ptr<tSurface>& surface)
{
    // Copied before the lock is taken; the old bitmap swapped into copy is freed after lock_guard
    // releases, because locals are destroyed in reverse order.
    QImage copy = surface->copy();
    tUndoBitmap& undo = undoBitmap();
    std::lock_guard lock(undo.lock);
    undo.bitmap.swap(copy);
    undo.from = surface;
}

bool undoDrawing(tSurface& surface)
{
    tUndoBitmap& undo = undoBitmap();
    std::lock_guard lock(undo.lock);
    if (!undo.takenFrom(&surface) || undo.bitmap.isNull())
        return false;
    surface.exchange(undo.bitmap);
    return true;
}

void forgetUndo(const tSurface* surface)
{
    tUndoBitmap& undo = undoBitmap();
    std::lock_guard lock(undo.lock);
    // Also clears a bitmap whose surface is already gone, which frees its pixels.
    if (undo.takenFrom(surface) || undo.from.expired())
        undo.clear();
}

} // namespace zembrio
