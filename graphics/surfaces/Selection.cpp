/*
 * Keeps the program's single selection in one global shared pointer guarded by its own mutex, and
 * implements the selection itself as a surface record that paints a stretched picture with a
 * dashed frame and eight handles. Left-button drags are turned into a new rectangle, measured from
 * the press, which setRect stores and then redraws by invalidating the old and new bounds.
 * makeSelection and the drop, delete, copy and cut functions move the global pointer in or out
 * under its lock and then call end, which paints the picture onto the background when dropping and
 * removes the record from the surface's object list. Two surface primitives, added through a
 * surface class extension, cut part of a background into a selection or show a picture value as
 * one.
 */
#include "graphics/surfaces/Selection.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "graphics/surfaces/BackgroundPictures.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceInputs.h"

#include <QPainter>

#include <algorithm>

namespace zembrio {

namespace {

std::mutex gSelectionLock; // never held while a surface's locks are taken
// Taken out of here with takeSelection before it is ended, so when two callers race only one of
// them gets the selection to end.
std::shared_ptr<tSizeableTurtle> gSelection;

// The program's selection leaves it (nullptr when there was none or another took its place).
std::shared_ptr<tSizeableTurtle> takeSelection()
{
    std::lock_guard lock(gSelectionLock);
    // Moving out leaves gSelection empty, so a second caller gets nullptr.
    return std::move(gSelection);
}

// Handle centres lie on the frame, which runs just outside the picture.
void handleCentres(const tPixelRect& r, int xs[3], int ys[3])
{
    // For r = {10, 20, 30, 40}: xs are 9, 19, 30 and ys are 19, 29, 40, which are the frame's left
    // and right lines, the middle, and its top and bottom lines.
    xs[0] = r.left - 1;
    xs[1] = (r.left + r.right - 1) / 2;
    xs[2] = r.right;
    ys[0] = r.top - 1;
    ys[1] = (r.top + r.bottom - 1) / 2;
    ys[2] = r.bottom;
}

// Column and row of each grip among the handle centres, in grip order.
constexpr int kGripColumn[8] = {0, 1, 2, 2, 2, 1, 0, 0};
// Indexed by tGrip 0..7: gripRight, value 3, is column 2 and row 1, the middle of the right edge.
constexpr int kGripRow[8] = {0, 0, 0, 1, 2, 2, 2, 1};

void end(const std::shared_ptr<tSizeableTurtle>& selection, bool drop)
{
    const std::shared_ptr<tSurface> s = selection->surface();
    // A surface that is already gone leaves nothing to paint onto or remove from.
    if (!s)
        return;
    if (drop) {
        // Stretched as it was shown, so that what lands is what the user saw.
        tPlacement placement;
        placement.style = psStretch;
        placement.target = selection->rect();
        s->paint([&](QImage& bitmap) { return drawPlaced(bitmap, *selection->picture(), placement); });
    }
    // The record leaves the list before hover is rechecked, so the recheck no longer finds it.
    s->objects().remove(selection.get());
    s->objects().recheckHover();
}

} // namespace

// The surface is held weakly, so the selection does not keep its surface alive.
tSizeableTurtle::tSizeableTurtle(const std::shared_ptr<tSurface>& surface, tPictureRef picture, tPixelRect at)
    : m_surface(surface), m_picture(std::move(picture)), m_rect(at)
{
}

tPixelRect tSizeableTurtle::boundsOf(tPixelRect r)
{
    // With kHandle 5 the reach is 3: r = {10, 20, 30, 40} gives bounds {7, 17, 33, 43}, enough for
    // handles centred at 9 and 30 that reach 2 pixels either way.
    const int reach = kHandle / 2 + 1;
    return {r.left - reach, r.top - reach, r.right + reach, r.bottom + reach};
}

tPixelRect tSizeableTurtle::rect() const
{
    std::lock_guard lock(m_lock);
    return m_rect;
}

void tSizeableTurtle::setRect(tPixelRect r)
{
    const std::shared_ptr<tSurface> s = m_surface.lock();
    // An expired surface, an empty rectangle or an oversized one is ignored without error, and the
    // rectangle stays as it was.
    if (!s || r.empty())
        return;
    // No larger than a background could be: copying it must stay possible.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    if (w > kMaxSurfaceSide || h > kMaxSurfaceSide || w * h > kMaxSurfaceArea)
        return;
    tPixelRect touched;
    {
        std::lock_guard canvas(s->canvasLock()); // bounds change under it
        std::lock_guard lock(m_lock);
        touched = boundsOf(m_rect);
        m_rect = r;
        touched.unite(boundsOf(m_rect));
    }
    // Invalidation comes after both locks are released and covers the old and new bounds, so the
    // area left behind is redrawn as well.
    s->invalidate(touched);
}

tPictureRef tSizeableTurtle::shownPicture() const
{
    const tPixelRect r = rect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // At the picture's own size the stored picture is answered; any other size gets a scaled copy.
    if (w == m_picture->width() && h == m_picture->height())
        return m_picture;
    return scaledPicture(*m_picture, w, h);
}

tPixelRect tSizeableTurtle::bounds() const
{
    return boundsOf(rect());
}

// The caller holds m_lock. Handles are tested before the body, so a pixel that lies on both is a
// handle; the body reaches one pixel beyond the picture to include the frame.
tSizeableTurtle::tGrip tSizeableTurtle::gripAtLocked(int px, int py) const
{
    int xs[3], ys[3];
    handleCentres(m_rect, xs, ys);
    const int half = kHandle / 2;
    for (int g = 0; g < 8; ++g) {
        const int cx = xs[kGripColumn[g]], cy = ys[kGripRow[g]];
        if (px >= cx - half && px <= cx + half && py >= cy - half && py <= cy + half)
            return tGrip(g);
    }
    if (px >= m_rect.left - 1 && px <= m_rect.right && py >= m_rect.top - 1 && py <= m_rect.bottom)
        return gripBody;
    return gripNone;
}

tSizeableTurtle::tGrip tSizeableTurtle::gripAt(int px, int py) const
{
    std::lock_guard lock(m_lock);
    return gripAtLocked(px, py);
}

void tSizeableTurtle::paint(QImage& dest, int originX, int originY)
{
    const tPixelRect r = rect();
    tPlacement placement;
    placement.style = psStretch;
    // dest starts at surface pixel (originX, originY), so the target is shifted by it, and the
    // painter is translated the same way so that frame and handles can use surface coordinates.
    placement.target = {r.left - originX, r.top - originY, r.right - originX, r.bottom - originY};
    drawPlaced(dest, *m_picture, placement);
    QPainter p(&dest);
    p.translate(-originX, -originY);
    // The frame, dashed black on white so it shows on any picture.
    const QRect frame(r.left - 1, r.top - 1, r.right - r.left + 1, r.bottom - r.top + 1);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(frame);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(frame);
    int xs[3], ys[3];
    handleCentres(r, xs, ys);
    const int half = kHandle / 2;
    for (int g = 0; g < 8; ++g) {
        const QRect handle(xs[kGripColumn[g]] - half, ys[kGripRow[g]] - half, kHandle, kHandle);
        // Black square, then white inside it: a 5-pixel handle is a 3 by 3 white square with a
        // black border.
        p.fillRect(handle, Qt::black);
        p.fillRect(handle.adjusted(1, 1, -1, -1), Qt::white);
    }
}

bool tSizeableTurtle::hitTest(int x, int y) const
{
    std::lock_guard lock(m_lock);
    const tPixelRect b = boundsOf(m_rect);
    // x and y count from the top-left corner of the bounds; the body counts as a hit as well as
    // the handles.
    return gripAtLocked(b.left + x, b.top + y) != gripNone;
}

// Only the left button starts a drag: the press point in surface coordinates, the rectangle at
// that moment and the grip under it are kept, and a press outside every grip stores gripNone so
// later moves do nothing.
void tSizeableTurtle::mousePress(int button, int x, int y, int)
{
    if (button != 1)
        return;
    std::lock_guard lock(m_lock);
    const tPixelRect b = boundsOf(m_rect);
    m_fromX = b.left + x;
    m_fromY = b.top + y;
    m_fromRect = m_rect;
    m_grip = gripAtLocked(m_fromX, m_fromY);
}

void tSizeableTurtle::mouseMove(int x, int y, int)
{
    tPixelRect r;
    {
        std::lock_guard lock(m_lock);
        if (m_grip == gripNone)
            return;
        const tPixelRect b = boundsOf(m_rect);
        // The offset is measured from the press and applied to the rectangle as it was then, so
        // moves do not build on each other; x and y are relative to the current bounds, which is
        // why these use m_rect.
        const int dx = b.left + x - m_fromX, dy = b.top + y - m_fromY;
        r = m_fromRect;
        if (m_grip == gripBody) {
            r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        } else {
            // Each grip moves the edges it lies on; an edge stops one pixel short of the opposite one.
            const int column = kGripColumn[m_grip], row = kGripRow[m_grip];
            // Dragging the left grip of {10, 20, 30, 40} by 25 pixels gives min(35, 29), so left
            // stops at 29 and the picture is one pixel wide.
            if (column == 0)
                r.left = std::min(r.left + dx, r.right - 1);
            if (column == 2)
                r.right = std::max(r.right + dx, r.left + 1);
            if (row == 0)
                r.top = std::min(r.top + dy, r.bottom - 1);
            if (row == 2)
                r.bottom = std::max(r.bottom + dy, r.top + 1);
        }
    }
    // setRect runs after m_lock is released, since it takes the canvas lock first and m_lock
    // inside it.
    setRect(r);
}

void tSizeableTurtle::mouseRelease(int button, int, int, int)
{
    if (button != 1)
        return;
    std::lock_guard lock(m_lock);
    // Clearing the grip ends the drag, so moves without a new press change nothing.
    m_grip = gripNone;
}

void tSizeableTurtle::detach()
{
    // Called under the surface's list lock: the program's selection goes with its surface (whose weak
    // reference has expired already).
    std::lock_guard lock(gSelectionLock);
    // Only a global that still points at this record is cleared; a newer selection is left alone.
    if (gSelection.get() == this)
        gSelection.reset();
}

std::shared_ptr<tSizeableTurtle> currentSelection()
{
    std::lock_guard lock(gSelectionLock);
    // Answers a copy of the pointer; the selection stays the program's one.
    return gSelection;
}

std::shared_ptr<tSizeableTurtle> makeSelection(const std::shared_ptr<tSurface>& surface, tPictureRef picture,
                                               tPixelRect r)
{
    // The earlier selection is painted onto its background before the new record exists.
    dropSelection();
    auto selection = std::make_shared<tSizeableTurtle>(surface, std::move(picture), r);
    std::shared_ptr<tSizeableTurtle> earlier;
    {
        std::lock_guard lock(gSelectionLock);
        earlier = std::exchange(gSelection, selection);
    }
    // Another process made one in between: only one stays.
    if (earlier)
        end(earlier, true);
    // The record joins the surface's list only after it is the program's selection.
    surface->objects().add(selection);
    surface->objects().recheckHover();
    return selection;
}

bool dropSelection()
{
    const std::shared_ptr<tSizeableTurtle> selection = takeSelection();
    if (selection)
        end(selection, true);
    return selection != nullptr;
}

bool deleteSelection()
{
    const std::shared_ptr<tSizeableTurtle> selection = takeSelection();
    if (selection)
        end(selection, false);
    return selection != nullptr;
}

bool copySelection()
{
    const std::shared_ptr<tSizeableTurtle> selection = currentSelection();
    // Copying leaves the selection in place; only cut and delete take it.
    if (selection)
        putPictureOnClipboard(selection->shownPicture());
    return selection != nullptr;
}

bool cutSelection()
{
    const std::shared_ptr<tSizeableTurtle> selection = takeSelection();
    if (!selection)
        return false;
    // The picture goes to the clipboard at its shown size before the record is removed without
    // being painted.
    putPictureOnClipboard(selection->shownPicture());
    end(selection, false);
    return true;
}

bool selectionKey(tSurface& surface, int key, int shift)
{
    const std::shared_ptr<tSizeableTurtle> selection = currentSelection();
    // Only the selection on this surface answers; keys over another surface are left for others.
    if (!selection || selection->surface().get() != &surface)
        return false;
    constexpr int ctrl = 1, shiftKey = 2;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Modifiers must match exactly: Return, Enter or Escape drop only with no modifier, so
        // Ctrl+Return is not taken.
        return shift == 0 && dropSelection();
    case Qt::Key_Delete:
        if (shift == 0)
            return deleteSelection();
        // Delete alone deletes, Shift+Delete cuts; Ctrl+Shift+Delete, shift 3, is not taken.
        return shift == shiftKey && cutSelection();
    case Qt::Key_Insert:
        return shift == ctrl && copySelection();
    case Qt::Key_C:
        // Ctrl+Insert and Ctrl+C copy, Ctrl+X cuts; Ctrl+Shift+C, shift 3, is not taken.
        return shift == ctrl && copySelection();
    case Qt::Key_X:
        return shift == ctrl && cutSelection();
    default:
        return false;
    }
}

int selectionCursorAt(tSurface& surface, int px, int py)
{
    const std::shared_ptr<tSizeableTurtle> selection = currentSelection();
    if (!selection || selection->surface().get() != &surface)
        return -1;
    // Corners get diagonal cursors and edge midpoints vertical or horizontal ones; the body and
    // pixels outside answer -1.
    switch (selection->gripAt(px, py)) {
    case tSizeableTurtle::gripTopLeft:
    case tSizeableTurtle::gripBottomRight: return Qt::SizeFDiagCursor;
    case tSizeableTurtle::gripTopRight:
    case tSizeableTurtle::gripBottomLeft: return Qt::SizeBDiagCursor;
    case tSizeableTurtle::gripTop:
    case tSizeableTurtle::gripBottom: return Qt::SizeVerCursor;
    case tSizeableTurtle::gripLeft:
    case tSizeableTurtle::gripRight: return Qt::SizeHorCursor;
    default: return -1;
    }
}

namespace {

// --- primitives ---

std::shared_ptr<tSurface> surfaceHere(tArgs& a)
{
    auto* owner = dynamic_cast<tSurfaceOwner*>(a.ps.currentObject);
    // A surface owner without a surface is refused like any other object; the shared pointer keeps
    // the surface alive while the primitive runs.
    if (!owner || !owner->surface)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    return owner->surface;
}

tlogoobject* createSelectionPrimitive(tArgs& a)
{
    const std::shared_ptr<tSurface> s = surfaceHere(a);
    // The rectangle from the input is clipped to the surface; an empty result, after the earlier
    // selection is dropped, selects the whole surface.
    tPixelRect r = clippedToSurface(*s, pictureRect(*s, a[0], true));
    // The earlier selection lands first, so that what is cut now may hold it.
    dropSelection();
    if (r.empty())
        r = {0, 0, s->width(), s->height()};
    const tRef<tLogoImage> image = takePicture(*s, r, false, true);
    const QRgb hole = colourToPixel(s->bgColour.load());
    s->paint([&](QImage& bitmap) {
        // The bitmap may have been resized meanwhile.
        r = {r.left, r.top, std::min(r.right, bitmap.width()), std::min(r.bottom, bitmap.height())};
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bitmap.scanLine(y)) + r.left, r.right - r.left, hole);
        return r;
    });
    makeSelection(s, image->frames.front().pictures.front(), r);
    return nullptr;
}

tlogoobject* createFileSelectionPrimitive(tArgs& a)
{
    const std::shared_ptr<tSurface> s = surfaceHere(a);
    // Only a word is accepted.
    if (!a[0]->IsWord())
        throw eLogoException(erExpectWord, a[0]);
    const tPictureRef picture = pictureOfValue(a[0], true);
    // It comes centred on the surface.
    const int left = (s->width() - picture->width()) / 2, top = (s->height() - picture->height()) / 2;
    makeSelection(s, picture, {left, top, left + picture->width(), top + picture->height()});
    return nullptr;
}

constexpr tSurfacePrimitive kSelectionPrimitives[] = {
    {"createselection", 1, createSelectionPrimitive},
    {"createfileselection", 1, createFileSelectionPrimitive},
};

// The extension adds both primitives to each surface class while registerSurfaceClass makes it.
const tSurfaceClassExtension selections([](tmultiobject* cls) { addSurfacePrimitives(cls, kSelectionPrimitives); });

} // namespace

} // namespace zembrio
