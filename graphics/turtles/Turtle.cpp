/*
 * Keeps a turtle's drawing state (position, heading, pen, shape, range) in a record tied to a
 * drawing surface, and draws its moves into that surface's bitmap. A move works in stages: moveTo
 * works out the walk for the range style, drawSegments paints the segments, the position and
 * heading are updated, refresh picks the picture and bounds, and other turtles are tested for
 * collision. Most record methods expect the surface's canvas lock to be held, and events from a
 * move are fired with fireMoveEvents after that lock is released, as goHome does. Mouse calls pass
 * to the record's mouse object under m_mouseLock, and while the pointer is being followed they
 * become fenced moves.
 */
#include "graphics/turtles/Turtle.h"

#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/process/StopCheck.h"
#include "graphics/drawing/DrawingList.h"
#include "graphics/images/DefaultShapes.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/images/LogoImage.h"
#include "graphics/surfaces/Pages.h"
#include "runtime/events/EventProcesses.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zembrio {

namespace {

// The default shapes without touching their reference count: the animation thread reads them too.
const tLogoImage& defaultShape()
{
    // The pointer is fetched once, on the first call; later calls return the same image with no
    // reference counting.
    static const tLogoImage* const shape = defaultTurtleImage().get();
    return *shape;
}

// The pixels where drawing may land: the range (right and bottom included) inside the bitmap.
tPixelRect clipRect(const tLogoTurtleParams& t, const QImage& image)
{
    tPixelRect r{0, 0, image.width(), image.height()};
    if (t.hasRange) {
        r.left = std::max(r.left, roundHalfAway(t.range.minX));
        r.top = std::max(r.top, roundHalfAway(t.range.minY));
        // Right and bottom are exclusive, so an inclusive max of 99.5 rounds to 100 and gives
        // right 101; the cast to int64_t keeps the +1 from overflowing int.
        r.right = std::min<int64_t>(r.right, int64_t(roundHalfAway(t.range.maxX)) + 1);
        r.bottom = std::min<int64_t>(r.bottom, int64_t(roundHalfAway(t.range.maxY)) + 1);
    }
    return r;
}

tPixelRect grown(tPixelRect r, int by)
{
    // Each side moves out by `by` pixels: a 2×3 rect grown by 1 becomes 4×5.
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Pictures with every pixel of one colour replaced by another (the shape's recolouring).
tPictureRef recoloured(const tLogoPicture& p, tColour from, tColour to)
{
    QImage image = p.image().copy();
    // Only the RGB bits are compared, so a pixel matches whatever its alpha; a replaced pixel gets
    // the full pixel value of `to`.
    const QRgb a = colourToPixel(from) & 0xFFFFFF, b = colourToPixel(to);
    for (int yy = 0; yy < image.height(); ++yy) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = 0; xx < image.width(); ++xx)
            if ((row[xx] & 0xFFFFFF) == a)
                row[xx] = b;
    }
    // Mask, hot spot and delay are carried over, so the recoloured picture lines up with the
    // original.
    return std::make_shared<const tLogoPicture>(image, p.mask(), p.hotX(), p.hotY(), p.delay());
}

} // namespace

// --- the record ---

tLogoTurtleParams::tLogoTurtleParams(tTurtle* turtle, std::shared_ptr<tSurface> surface)
    : m_turtle(turtle), m_surface(surface)
{
    // Home starts at the bitmap's centre by integer division: width 641 gives 320.
    x = homeX = surface->width() / 2;
    y = homeY = surface->height() / 2;
    m_mouse = std::make_shared<tLogoGrObject>(turtle, plainGrEventSink(), nullptr);
}

tLogoTurtleParams::~tLogoTurtleParams() = default;

void tLogoTurtleParams::release()
{
    // Off the list first: no paint reaches the record afterwards to schedule it again.
    if (std::shared_ptr<tSurface> s = surface()) {
        s->objects().remove(this);
        // Clearing m_turtle under the canvas lock waits for any paint or move holding it, so none
        // of them sees the turtle half released.
        std::lock_guard canvas(s->canvasLock());
        m_turtle = nullptr;
    } else {
        m_turtle = nullptr;
    }
    shapeAnimation().remove(this);
    std::lock_guard lock(m_mouseLock);
    m_mouse.reset();
}

tlogoobject* tLogoTurtleParams::object() const
{
    return m_turtle;
}

std::string tLogoTurtleParams::name() const
{
    return m_turtle ? m_turtle->name() : std::string();
}

bool tLogoTurtleParams::placed() const
{
    return m_turtle && m_turtle->container();
}

std::string tLogoTurtleParams::hint() const
{
    return m_turtle ? m_turtle->state().hint : std::string();
}

void tLogoTurtleParams::detach()
{
    m_surface.reset();
}

void tLogoTurtleParams::setShown(bool on)
{
    if (m_shown == on)
        return;
    m_shown = on;
    if (std::shared_ptr<tSurface> s = surface())
        s->invalidate(m_bounds);
}

tRangeBox tLogoTurtleParams::effectiveRange() const
{
    // With no surface, the box collapses to the current point, so clamping into it leaves the
    // position as it is.
    if (hasRange)
        return range;
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return {x, x, y, y};
    // The whole bitmap with inclusive max edges: a 640×480 surface gives 0..639 and 0..479.
    return {0, double(s->width() - 1), 0, double(s->height() - 1)};
}

void tLogoTurtleParams::setShapeImage(tRef<tLogoImage> image)
{
    // Setting one shape source clears the other and restarts at the first picture, so the index
    // never points past the new shape's pictures.
    m_list.reset();
    m_image = std::move(image);
    m_pictureIndex = 0;
    refresh();
}

void tLogoTurtleParams::setShapeList(std::shared_ptr<tDrawingList> list)
{
    m_list = std::move(list);
    m_image = tRef<tLogoImage>();
    m_pictureIndex = 0;
    refresh();
}

void tLogoTurtleParams::refresh()
{
    const tPixelRect old = m_bounds;
    tPictureRef picture;
    if (m_list) {
        try {
            // In frame mode the list is drawn at heading 0, so the picture does not turn.
            picture = m_list->pictureAt(frameMode ? 0 : heading, scaleX, scaleY);
        } catch (const eLogoException&) {
            picture = nullptr; // larger than a picture may be: nothing to show
        }
    } else {
        const tLogoImage& image = m_image ? *m_image : defaultShape();
        const int f = frameMode || !image.turnWithHeading ? frame : frameForHeading(image, heading);
        // m_pictureIndex counts from zero, and pictureAt is given one more.
        const tLogoPicture* p = pictureAt(image, f, m_pictureIndex + 1);
        if (p) {
            if (scaleX != 1 || scaleY != 1) {
                // Scaled sizes never fall below one pixel: width 10 at scale 0.04 rounds 0.4 to 0,
                // then becomes 1.
                const int w = std::max(1, roundHalfAway(p->width() * scaleX));
                const int h = std::max(1, roundHalfAway(p->height() * scaleY));
                picture = scaledPicture(*p, w, h);
            } else {
                // Unscaled, m_picture shares the reference that holds p. If no frame holds p,
                // picture stays null.
                for (const tLogoFrame& each : image.frames)
                    for (const tPictureRef& candidate : each.pictures)
                        if (candidate.get() == p)
                            picture = candidate;
            }
            // Recolouring comes after scaling and uses the current pen colour.
            if (recolour)
                picture = recoloured(*picture, recolourFrom, pen.colour);
        }
    }
    m_picture = picture;
    // Far outside every bitmap a window-style turtle is simply not seen; its bounds stay computable.
    constexpr double kFar = 1 << 29;
    // Clamping to ±2^29 keeps the rounded position inside int: x = 1e12 becomes 536870912.
    const int px = roundHalfAway(std::clamp(x, -kFar, kFar)), py = roundHalfAway(std::clamp(y, -kFar, kFar));
    // The picture's hot spot is placed on the turtle's position.
    if (picture)
        m_bounds = {px - picture->hotX(), py - picture->hotY(), px - picture->hotX() + picture->width(),
                    py - picture->hotY() + picture->height()};
    else
        m_bounds = {px, py, px, py};
    if (m_shown)
        if (std::shared_ptr<tSurface> s = surface()) {
            // The union covers both the old spot, which must be cleared, and the new one.
            tPixelRect both = old;
            both.unite(m_bounds);
            s->invalidate(both);
        }
}

void tLogoTurtleParams::paint(QImage& dest, int originX, int originY)
{
    if (!m_picture)
        return;
    // The clip is the shown range with inclusive max edges, moved into dest's coordinates; 0..99
    // gives a width of 100.
    if (hasShownRange) {
        QPainter p(&dest);
        p.setClipRect(QRect(roundHalfAway(shownRange.minX) - originX, roundHalfAway(shownRange.minY) - originY,
                            roundHalfAway(shownRange.maxX - shownRange.minX) + 1,
                            roundHalfAway(shownRange.maxY - shownRange.minY) + 1));
        p.drawImage(m_bounds.left - originX, m_bounds.top - originY, m_picture->sprite());
    } else {
        drawMasked(dest, *m_picture, m_bounds.left - originX, m_bounds.top - originY);
    }
    // Each paint schedules the next animation step: drawing lists every 100 × delayScale, images
    // only when the current frame has at least two pictures.
    if (!animation || !m_turtle)
        return;
    if (m_list) {
        shapeAnimation().schedule(this, m_turtle, 100 * delayScale);
        return;
    }
    const tLogoImage& image = m_image ? *m_image : defaultShape();
    const int f = frameMode || !image.turnWithHeading ? frame : frameForHeading(image, heading);
    if (f >= 1 && f <= int(image.frames.size()) && image.frames[f - 1].pictures.size() >= 2)
        shapeAnimation().schedule(this, m_turtle, m_picture->delay() * delayScale);
}

void tLogoTurtleParams::advance()
{
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return;
    // The canvas lock guards the index and the refresh, like a move does.
    std::lock_guard canvas(s->canvasLock());
    if (!m_turtle || m_list)
        return; // drawing lists have a single picture per frame
    const tLogoImage& image = m_image ? *m_image : defaultShape();
    const int f = frameMode || !image.turnWithHeading ? frame : frameForHeading(image, heading);
    if (f < 1 || f > int(image.frames.size()))
        return;
    const int n = int(image.frames[f - 1].pictures.size());
    // At the last picture the index stays put, unless the image loops back to the first.
    if (m_pictureIndex + 1 < n)
        ++m_pictureIndex;
    else if (image.loop)
        m_pictureIndex = 0;
    try {
        refresh();
    } catch (const std::bad_alloc&) {
        // No memory for the next picture (a scaled one): the animation stays where it is.
    }
}

// hx and hy are relative to the bounds' top-left corner.
bool tLogoTurtleParams::hitTest(int hx, int hy) const
{
    if (hasShownRange) {
        const double ax = m_bounds.left + hx, ay = m_bounds.top + hy;
        if (ax < shownRange.minX || ax > shownRange.maxX || ay < shownRange.minY || ay > shownRange.maxY)
            return false;
    }
    // With transparentClick, any point that passes the shown-range test is a hit, even one outside
    // the picture.
    if (transparentClick)
        return true;
    return m_picture && hx >= 0 && hy >= 0 && hx < m_picture->width() && hy < m_picture->height() &&
           !m_picture->transparentAt(hx, hy);
}

void tLogoTurtleParams::mousePress(int button, int mx, int my, int shift)
{
    std::shared_ptr<tLogoGrObject> m;
    {
        std::lock_guard lock(m_mouseLock);
        // The mouse object is copied under the lock and called outside it, so the lock is not held
        // during the call.
        m = m_mouse;
        // The press that ends following the pointer is not the object's.
        if (std::exchange(m_following, false))
            return;
    }
    if (m)
        m->buttonPress(grButton(button), {mx, my}, grShift(shift));
}

void tLogoTurtleParams::mouseMove(int mx, int my, int shift)
{
    std::unique_lock lock(m_mouseLock);
    if (m_following) {
        // The mouse lock is released before following, so it is not held while the move takes the
        // canvas lock.
        lock.unlock();
        followPointer(mx, my);
        return;
    }
    if (m_mouse)
        m_mouse->mouseMove({mx, my}, grShift(shift));
}

void tLogoTurtleParams::mouseRelease(int button, int mx, int my, int shift)
{
    std::lock_guard lock(m_mouseLock);
    // The release that ends following the pointer is not passed on.
    if (std::exchange(m_following, false))
        return;
    if (m_mouse)
        m_mouse->buttonRelease(grButton(button), {mx, my}, grShift(shift));
}

void tLogoTurtleParams::startMove()
{
    {
        std::lock_guard lock(m_mouseLock);
        if (!m_mouse)
            return;
        m_following = true;
    }
    if (std::shared_ptr<tSurface> s = surface())
        s->objects().capture(this, true);
}

// GUI thread: the turtle goes to the pointer (given from its bounds' top-left) as a drag moves it.
void tLogoTurtleParams::followPointer(int mx, int my)
{
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return;
    std::lock_guard canvas(s->canvasLock());
    if (!m_turtle)
        return;
    // mx is relative to the bounds, so the target is the point under the pointer. A window turtle
    // stays unbounded, and any other style is fenced; nothing is drawn and no collisions are
    // tested.
    moveTo(m_bounds.left + mx, m_bounds.top + my, rangeStyle == rsWindow ? rsWindow : rsFence, {false, false, false});
}

void tLogoTurtleParams::mouseClick()
{
    std::lock_guard lock(m_mouseLock);
    if (m_mouse)
        m_mouse->click();
}

void tLogoTurtleParams::mouseEnter()
{
    std::lock_guard lock(m_mouseLock);
    if (m_mouse)
        m_mouse->mouseEnter();
}

void tLogoTurtleParams::mouseLeave()
{
    std::lock_guard lock(m_mouseLock);
    if (m_mouse)
        m_mouse->mouseLeave();
}

void tLogoTurtleParams::setFrozen(bool on)
{
    std::lock_guard lock(m_mouseLock);
    if (m_mouse)
        m_mouse->setFrozen(on);
}

void tLogoTurtleParams::setAutoDrag(bool on)
{
    std::lock_guard lock(m_mouseLock);
    m_autoDrag = on;
    if (m_mouse)
        m_mouse->setAutoDrag(on);
}

void tLogoTurtleParams::startDrag(tPoint clickAt)
{
    std::shared_ptr<tLogoGrObject> m;
    {
        std::lock_guard lock(m_mouseLock);
        m = m_mouse;
    }
    // The moves that follow reach the turtle wherever the pointer goes, until the button is let go.
    if (m && m->startDrag(clickAt))
        if (std::shared_ptr<tSurface> s = surface())
            s->objects().capture(this);
}

bool tLogoTurtleParams::autoDrag() const
{
    std::lock_guard lock(m_mouseLock);
    return m_autoDrag;
}

tPoint tLogoTurtleParams::clickedPos() const
{
    std::lock_guard lock(m_mouseLock);
    return m_mouse ? m_mouse->clickedPos() : tPoint{};
}

uint32_t tLogoTurtleParams::penPixel() const
{
    std::shared_ptr<tSurface> s = surface();
    // An erasing pen paints with the surface's background colour when there is a surface.
    return colourToPixel(penMode == pmErase && s ? s->bgColour.load() : pen.colour);
}

void tLogoTurtleParams::drawSegments(QImage& image, const std::vector<tSegment>& segments, tPixelRect& touched)
{
    const tPixelRect clip = clipRect(*this, image);
    if (penMode == pmUp || pen.pattern == kPatternNone || clip.empty())
        return;
    // A solid pen that copies one colour paints the union of its strokes: once one stroke covers all that
    // the range shows, no other can be seen, and filling the range spares stroking a thousand page-wide
    // segments of a long wrapping move.
    const bool solidCopy = penMode != pmReverse && (pen.pattern == kPatternInsideFrame || pen.pattern == kPatternSolid);
    // The clip's right and bottom are exclusive, matching the excluded max edges that
    // strokeCoversBox expects.
    const tRangeBox shown{double(clip.left), double(clip.right), double(clip.top), double(clip.bottom)};
    if (solidCopy && std::any_of(segments.begin(), segments.end(),
                                 [&](const tSegment& s) { return strokeCoversBox(s, pen.width, shown); })) {
        const uint32_t argb = penPixel();
        for (int yy = clip.top; yy < clip.bottom; ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(yy));
            std::fill(row + clip.left, row + clip.right, argb);
        }
        touched.unite(clip);
        return;
    }
    for (const tSegment& segment : segments) {
        // Each segment may cover the page: a process asked to stop draws no more, and ends once the
        // canvas lock is released.
        if (stopRequestedHere())
            return;
        drawSegment(image, segment, clip, touched);
    }
}

void tLogoTurtleParams::drawSegment(QImage& image, const tSegment& segment, const tPixelRect& clip, tPixelRect& touched)
{
    const uint32_t argb = penPixel();
    const int width = std::max(pen.width, 1);
    tSegment c = segment;
    const double margin = width + 2.0;
    // The margin keeps the parts of a segment that lie just outside the clip but whose stroke
    // still reaches into it.
    if (!clipSegment(c.x1, c.y1, c.x2, c.y2, clip.left - margin, clip.top - margin, clip.right + margin, clip.bottom + margin))
        return;
    const int x1 = roundHalfAway(c.x1), y1 = roundHalfAway(c.y1);
    const int x2 = roundHalfAway(c.x2), y2 = roundHalfAway(c.y2);
    const bool xorPen = penMode == pmReverse;
    // Only a one-pixel pen with pattern 0 or 5 takes this path.
    if (width == 1 && (pen.pattern == 0 || pen.pattern == 5)) {
        // Our own line: copy pens set both ends; a reversing pen leaves the end out, so that the joints
        // of a path are not reversed twice.
        const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
        const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
        // For a reversing pen, a zero-length line (n = 0) gives last = -1 and draws nothing.
        const int64_t last = xorPen ? n - 1 : n;
        const uint32_t bits = argb & 0xFFFFFF;
        for (int64_t i = 0; i <= last; ++i) {
            // Point i lies at x1 + i·dx/n, rounded half away from zero. With dx = 3 and n = 5, the
            // x offsets are 0, 1, 1, 2, 2, 3.
            const int64_t px = n == 0 ? x1 : x1 + (2 * i * dx + (dx >= 0 ? n : -n)) / (2 * n);
            const int64_t py = n == 0 ? y1 : y1 + (2 * i * dy + (dy >= 0 ? n : -n)) / (2 * n);
            if (px < clip.left || py < clip.top || px >= clip.right || py >= clip.bottom)
                continue;
            auto* p = reinterpret_cast<uint32_t*>(image.scanLine(int(py))) + px;
            *p = xorPen ? (*p ^ bits) | 0xFF000000u : argb;
        }
    } else if (!xorPen) {
        QPainter p(&image);
        // Without antialiasing, every painted pixel has exactly the pen's colour.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        p.setPen(QPen(QColor::fromRgb(argb), width, penStyleOfPattern(pen.pattern), Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    } else {
        // The painter draws the line's shape into a mask; every pixel of it is reversed once.
        tPixelRect box = grown({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}, width);
        box = {std::max(box.left, clip.left), std::max(box.top, clip.top), std::min(box.right, clip.right),
               std::min(box.bottom, clip.bottom)};
        if (box.empty())
            return;
        QImage mask = newImage(box.right - box.left, box.bottom - box.top, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.translate(-box.left, -box.top);
            p.setPen(QPen(QColor(0, 0, 0, 255), width, penStyleOfPattern(pen.pattern), Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        }
        const uint32_t bits = argb & 0xFFFFFF;
        for (int yy = box.top; yy < box.bottom; ++yy) {
            const uchar* m = mask.constScanLine(yy - box.top);
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(yy));
            for (int xx = box.left; xx < box.right; ++xx)
                if (m[xx - box.left])
                    row[xx] ^= bits;
        }
    }
    // The dirty area grows by half the width plus 3: a width-5 pen adds 5 pixels on each side.
    touched.unite(grown({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}, width / 2 + 3));
}

tLogoTurtleParams::tMoveResult tLogoTurtleParams::moveTo(double tx, double ty, uint8_t style, tMoveSwitches sw)
{
    tMoveResult result;
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return result;
    const tRangeBox r = effectiveRange();
    double px = x, py = y;
    // A position left outside the range, for example after the range changed, starts from its
    // nearest point in the range.
    if (style != rsWindow)
        clampInto(r, px, py);
    tWalk walk;
    switch (style) {
    // A window move has no range: one straight segment ending exactly at the target.
    case rsWindow: walk.segments.push_back({px, py, tx, ty}); walk.x = tx; walk.y = ty; break;
    case rsFence:
        clampInto(r, tx, ty);
        walk.segments.push_back({px, py, tx, ty});
        walk.x = tx;
        walk.y = ty;
        break;
    case rsBounce: walk = walkBounce(px, py, tx, ty, r); break;
    // Every style other than window, fence or bounce wraps.
    default: walk = walkWrap(px, py, tx, ty, r); break;
    }
    if (sw.draw && penMode != pmUp) {
        tPixelRect touched;
        drawSegments(s->imageLocked(), walk.segments, touched);
        s->invalidate(touched);
    }
    x = walk.x;
    y = walk.y;
    if (walk.reflected && (walk.x != walk.bx || walk.y != walk.by)) {
        // The direction from the end back to the last reflection point, plus 180, is the heading
        // the turtle travels after its last bounce. If the move ends on that point, the heading is
        // kept.
        heading = normalisedAngle(headingTowards(walk.x, walk.y, walk.bx, walk.by) + 180);
        result.bounced = true;
    }
    // Bounds must be current before the collision test below reads them.
    refresh();
    if (sw.collisions && collide && m_shown) {
        // The object list's lock is held while walking other records. The first colliding shown
        // turtle ends the search.
        std::lock_guard list(s->objects().lock());
        for (const tRecordRef& other : s->objects().recordsLocked()) {
            auto* t = dynamic_cast<tLogoTurtleParams*>(other.get());
            if (!t || t == this || !t->collide || !t->m_shown)
                continue;
            if (collidesWith(t->m_bounds)) {
                result.collided = true;
                break;
            }
        }
    }
    return result;
}

void tLogoTurtleParams::bringInside()
{
    if (rangeStyle == rsWindow)
        return;
    const uint8_t mode = penMode;
    // The pen goes up and the move fences, so the turtle ends at the nearest point of its range
    // with nothing drawn. The mode is then restored.
    penMode = pmUp;
    moveTo(x, y, rsFence, {false, false, false});
    penMode = mode;
}

namespace {

struct tCircle {
    double x, y, r;
};

// A rectangle as one circle or the two circles whose lens it is (right and bottom excluded).
std::vector<tCircle> circlesOf(const tPixelRect& r)
{
    // b and e are half the width and height. A rect less than 2 pixels wide or tall gives no
    // circles, so it never collides by shape.
    const int b = (r.right - r.left) / 2, e = (r.bottom - r.top) / 2;
    if (b == 0 || e == 0)
        return {};
    const double cx = r.left + b, cy = r.top + e;
    if (b == e)
        return {{cx, cy, double(b)}};
    if (e < b) {
        // The two circles of radius g = (b²+e²)/2e meet to form a lens the width of the rect. For
        // 20×10: b = 10, e = 5, g = round(12.5) = 13, with centres 13 below the top and 13 above
        // the bottom row.
        const double g = roundHalfAway((double(b) * b + double(e) * e) / 2 / e);
        return {{cx, r.top + g, g}, {cx, r.bottom - 1 - g, g}};
    }
    const double g = roundHalfAway((double(b) * b + double(e) * e) / 2 / b);
    return {{r.left + g, cy, g}, {r.right - 1 - g, cy, g}};
}

} // namespace

bool tLogoTurtleParams::collidesWith(const tPixelRect& other) const
{
    if (!m_shown)
        return false;
    const tPixelRect& a = m_bounds;
    // Bounds that do not overlap never collide; right and bottom are exclusive.
    if (!(a.left < other.right && other.left < a.right && a.top < other.bottom && other.top < a.bottom))
        return false;
    // A nonzero number in the global overlapmode makes bounds overlap enough.
    if (tlogoobject* mode = globalVariables().PeekValue(Intern("overlapmode")))
        if (mode->IsNumber() && mode->AsReal() != 0)
            return true;
    const std::vector<tCircle> ca = circlesOf(a), cb = circlesOf(other);
    if (ca.empty() || cb.empty())
        return false;
    for (const tCircle& c1 : ca)
        for (const tCircle& c2 : cb) {
            const double dx = c1.x - c2.x, dy = c1.y - c2.y;
            // Every pair of circles must overlap, with 5 square pixels of slack; a single
            // separated pair means no collision.
            if (!(dx * dx + dy * dy < (c1.r + c2.r) * (c1.r + c2.r) + 5))
                return false;
        }
    return true;
}

void tLogoTurtleParams::goHome()
{
    std::shared_ptr<tSurface> s = surface();
    if (!s || !m_turtle)
        return;
    tMoveResult moved;
    {
        std::lock_guard canvas(s->canvasLock());
        // The heading is set before the move, so the refresh inside it already shows the home
        // heading.
        heading = normalisedAngle(homeHeading);
        const uint8_t mode = penMode;
        penMode = pmUp;
        moved = moveTo(homeX, homeY, rangeStyle, {true, true, false});
        penMode = mode;
        // Home becomes where the turtle actually landed, which may differ from the stored home
        // after fencing or wrapping.
        homeX = x;
        homeY = y;
    }
    // Events fire after the canvas lock is released.
    fireMoveEvents(m_turtle, moved);
}

void tLogoTurtleParams::surfaceResized()
{
    std::shared_ptr<tSurface> s = surface();
    if (!s)
        return;
    std::lock_guard canvas(s->canvasLock());
    bringInside();
}

void fireMoveEvents(tTurtle* turtle, const tLogoTurtleParams::tMoveResult& moved)
{
    if (!turtle)
        return;
    // A bounce event fires before a collision event when a move did both.
    if (moved.bounced) {
        tEventStart start;
        start.object = turtle;
        start.event = Intern("\xB7onBounce");
        fireEvent(std::move(start));
    }
    if (moved.collided) {
        tEventStart start;
        start.object = turtle;
        start.event = Intern("\xB7onCollide");
        fireEvent(std::move(start));
    }
}

// --- the object ---

tTurtle::tTurtle()
{
    tProcessState* ps = currentProcess();
    // A record exists only when the current process's object owns a surface; otherwise record()
    // throws.
    auto* owner = ps ? dynamic_cast<tSurfaceOwner*>(ps->currentObject) : nullptr;
    if (owner && owner->surface) {
        m_record = std::make_shared<tLogoTurtleParams>(this, owner->surface);
        owner->surface->objects().add(m_record);
        std::lock_guard canvas(owner->surface->canvasLock());
        // The record is already on the object list when its first picture and bounds are computed
        // under the canvas lock.
        m_record->refresh();
    }
}

tTurtle::~tTurtle()
{
    if (m_record)
        m_record->release();
}

tLogoTurtleParams& tTurtle::record()
{
    // Instances get erInvalidPlace, anything else gets erInitTurtle, when there is no record or
    // the record has lost its surface.
    if (!m_record || !m_record->surface())
        throw eLogoException(isInstance() ? erInvalidPlace : erInitTurtle, this);
    return *m_record;
}

void tTurtle::AfterCreation()
{
    // Only instances keep a record.
    if (!isInstance()) {
        if (m_record)
            m_record->release();
        m_record.reset();
        return;
    }
    tLogoTurtleParams& r = record();
    std::shared_ptr<tSurface> s = r.surface();
    {
        std::lock_guard canvas(s->canvasLock());
        // Home given without a position starts the turtle at home. With no home given, the current
        // position and heading become home.
        if (homeGiven && !posGiven) {
            r.x = r.homeX;
            r.y = r.homeY;
        }
        if (homeGiven && !headingGiven)
            r.heading = r.homeHeading;
        if (!homeGiven) {
            r.homeX = r.x;
            r.homeY = r.y;
            r.homeHeading = r.heading;
        }
        r.refresh();
    }
    creating = false;
    change([&](tControlState& st) { st.shown = shown; });
    {
        std::lock_guard canvas(s->canvasLock());
        r.setShown(shown);
    }
    adoptNewTurtle(this);
}

void tTurtle::KindCleanUp()
{
    if (m_record)
        m_record->release();
}

void tTurtle::controlChanged()
{
    if (!m_record)
        return;
    std::shared_ptr<tSurface> s = m_record->surface();
    if (!s)
        return;
    // Frozen is set before the canvas lock is taken; setFrozen takes only the mouse lock.
    m_record->setFrozen(state().frozen);
    std::lock_guard canvas(s->canvasLock());
    m_record->setShown(state().shown);
}

tTurtle* turtleCast(tlogoobject* object)
{
    // Null for any object that is not a tTurtle.
    return dynamic_cast<tTurtle*>(object);
}

} // namespace zembrio
