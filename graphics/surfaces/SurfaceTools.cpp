/*
 * Runs the interactive painting tools. A Logo primitive calls runTool, which registers a
 * tToolSession for the surface in gSessions and waits on the session's done event, while
 * toolMouse, installed as the tool mouse handler, feeds it the GUI thread's mouse events. Each
 * event updates the anchor, current point and freehand points under the session lock, then
 * repaints the old and new rubber-shape area, which paintToolOverlay draws over the composed
 * picture. Releasing the left button draws the shape onto the background, drops the session and
 * signals done; cancelPaintingTools and a stop request end a session without drawing. Spray is
 * painted by the waiting thread itself, one sprayTick per tick while the button is held.
 */
#include "graphics/surfaces/SurfaceTools.h"

#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/surfaces/SurfaceMouse.h"
#include "platform/Event.h"

#include <QPainter>
#include <QPolygon>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <random>

namespace zembrio {

namespace {

using namespace std::chrono_literals;

// Spray cadence: one sprayTick per 55 ms of steady-clock time while the left button is held.
constexpr auto kSprayTick = 55ms;
// How long runTool waits on done before it looks at stopRequested and the spray clock again, so a
// stop is noticed within about this time.
constexpr auto kStopPoll = 10ms;

// One running tool on one surface, shared between the waiting runTool thread and the GUI thread's
// toolMouse; once the session is registered, the fields below lock are changed under it.
struct tToolSession {
    std::mutex lock; // after the registry's; never held with the canvas lock
    tToolMode mode = tmNone;
    int anchorX = 0, anchorY = 0, currentX = 0, currentY = 0;
    std::vector<QPoint> points; // freehand
    bool dragging = false;      // the left button is held
    bool finished = false;
    bool cancelled = false;
    // Manual-reset event, signalled when the session ends by a release or a cancel; runTool's wait
    // loop ends on it.
    tEvent done{tEvent::tReset::manual, false};
};

std::mutex gRegistryLock;
// At most one session per surface, keyed by the surface's address; entries leave through
// endSession when a tool finishes, is cancelled or is stopped.
std::map<const tSurface*, std::shared_ptr<tToolSession>> gSessions; // under gRegistryLock

// Answers a shared copy, so the caller can go on using the session after endSession erases it from
// the map.
std::shared_ptr<tToolSession> sessionOf(const tSurface* surface)
{
    std::lock_guard lock(gRegistryLock);
    auto it = gSessions.find(surface);
    return it == gSessions.end() ? nullptr : it->second;
}

void endSession(const tSurface* surface)
{
    std::lock_guard lock(gRegistryLock);
    gSessions.erase(surface);
}

bool isRectangle(tToolMode m)
{
    return m == tmRectangle || m == tmFilledRectangle;
}

bool isEllipse(tToolMode m)
{
    return m == tmEllipse || m == tmFilledEllipse;
}

// The box of the shape pulled out from the anchor, right and bottom excluded.
tPixelRect boxOf(const tToolSession& t)
{
    // Example: an anchor at (30,40) pulled to (10,50) gives {10,40,30,50}.
    return {std::min(t.anchorX, t.currentX), std::min(t.anchorY, t.currentY), std::max(t.anchorX, t.currentX),
            std::max(t.anchorY, t.currentY)};
}

// What the rubber shape covers on the window, with room for the pen.
tPixelRect overlayBounds(const tToolSession& t, int penWidth)
{
    // Nothing is drawn over the picture before a drag starts or for spray, whose dots go straight
    // onto the background.
    if (!t.dragging || t.mode == tmSpray)
        return {};
    tPixelRect r = boxOf(t);
    for (const QPoint& p : t.points)
        r.unite({p.x(), p.y(), p.x() + 1, p.y() + 1});
    // Example: anchor (10,10), current (20,15), pen width 4: grow is 5, giving {5,5,26,21}; the
    // extra 1 takes in the right and bottom pixels that boxOf excludes.
    const int grow = penWidth / 2 + 3;
    return {r.left - grow, r.top - grow, r.right + 1 + grow, r.bottom + 1 + grow};
}

// Shift makes squares and circles of the smaller side, keeping the direction of the pull.
void snapSquare(int& dx, int& dy)
{
    // Example: a pull of (-12, 5) becomes (-5, 5).
    const int side = std::min(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -side : side;
    dy = dy < 0 ? -side : side;
}

void follow(tToolSession& t, const tSurfaceMouse& e)
{
    int dx = e.x - t.anchorX, dy = e.y - t.anchorY;
    // Shift is bit 2 of the modifier mask: lines snap by angle, boxes become squares, and the
    // other modes ignore it.
    if (e.shift & 2) {
        if (t.mode == tmLine)
            snapLine(dx, dy);
        else if (isRectangle(t.mode) || isEllipse(t.mode))
            snapSquare(dx, dy);
    }
    t.currentX = t.anchorX + dx;
    t.currentY = t.anchorY + dy;
    // Freehand points are added only while dragging, and a repeat of the last point is skipped, so
    // a still pointer adds nothing.
    if (t.mode == tmFreehand && t.dragging && (t.points.empty() || t.points.back() != QPoint(e.x, e.y)))
        t.points.emplace_back(e.x, e.y);
}

// The shape lands on the background with the surface's pen.
void drawFinal(tSurface& s, const tToolSession& t)
{
    const tPixelRect box = boxOf(t);
    switch (t.mode) {
    case tmFreehand:
        // The first step joins the first point to itself; after that, each point joins its
        // predecessor, so the path is drawn as consecutive segments.
        for (size_t i = 0; i < t.points.size(); ++i) {
            const QPoint& from = t.points[i == 0 ? 0 : i - 1];
            s.line(from.x(), from.y(), t.points[i].x(), t.points[i].y());
        }
        break;
    case tmLine:
        // A line with no length is not drawn; empty boxes are skipped the same way below.
        if (t.anchorX != t.currentX || t.anchorY != t.currentY)
            s.line(t.anchorX, t.anchorY, t.currentX, t.currentY);
        break;
    case tmRectangle:
    case tmFilledRectangle:
        if (!box.empty())
            s.rectangle(box, t.mode == tmFilledRectangle);
        break;
    case tmEllipse:
    case tmFilledEllipse:
        if (!box.empty())
            s.ellipse(box, t.mode == tmFilledEllipse);
        break;
    default:
        break;
    }
}

// The tools' share of a surface's mouse events (GUI thread): every event while a tool runs.
bool toolMouse(tSurface& s, const tSurfaceMouse& e)
{
    // No session means no tool on this surface, so the event goes on to the records.
    const std::shared_ptr<tToolSession> session = sessionOf(&s);
    if (!session)
        return false;
    tToolSession& t = *session;
    // Read once, so the old and the new overlay bounds are grown by the same width.
    const int width = s.lineWidth.load();
    tPixelRect repaint;
    bool finish = false;
    {
        std::lock_guard lock(t.lock);
        // A finished session still takes events until endSession removes it, so the records never
        // see the tail of the drag.
        if (t.finished)
            return true;
        // The bounds before the change: repainting them clears the previous rubber shape.
        repaint = overlayBounds(t, width);
        // Only the left button starts a shape; presses and releases of the other buttons are taken
        // but change nothing.
        if (e.kind == tSurfaceMouse::press && e.button == 1) {
            // The shape starts where the user presses.
            t.anchorX = t.currentX = e.x;
            t.anchorY = t.currentY = e.y;
            t.points.assign(1, QPoint(e.x, e.y));
            t.dragging = true;
        } else if (e.kind == tSurfaceMouse::move) {
            // Dragging is read afresh from the held buttons on every move.
            t.dragging = e.buttons & 1;
            // Spray follows the pointer even without a drag, so its dots start where the button
            // goes down.
            if (t.dragging || t.mode == tmSpray)
                follow(t, e);
        } else if (e.kind == tSurfaceMouse::release && e.button == 1) {
            follow(t, e);
            // The release point is followed first, so Shift snapping applies to the final shape as
            // well.
            t.finished = finish = true;
        }
        // The old and new bounds together: one repaint wipes the previous shape and shows the
        // current one.
        repaint.unite(overlayBounds(t, width));
        // Cleared only after the bounds were taken, so the repaint still covers the area where the
        // rubber shape was shown, and the overlay stops drawing it.
        if (finish)
            t.dragging = false;
    }
    // Drawn after the session lock is left; the shape lands before endSession and the signal, so
    // runTool returns only once the background holds it.
    if (finish) {
        drawFinal(s, t);
        endSession(&s);
        t.done.signal();
    }
    s.invalidate(repaint);
    // Every event is taken while a session exists for the surface.
    return true;
}

// Installs toolMouse as the tool handler when this file's statics are initialised.
const bool gToolsInstalled = [] {
    setToolMouseHandler(toolMouse);
    return true;
}();

// One tick of the spray: r² pixels (r² / 4 beyond a radius of 2) in the disc of the pen's width.
void sprayTick(tSurface& s, int x, int y, std::minstd_rand& random)
{
    // Example: a pen width of 10 gives r = 10 and n = 25 dots per tick; widths 1, 2 and 3 give 1,
    // 4 and 2 dots.
    const int r = std::clamp(s.lineWidth.load(), 1, 1000);
    const int n = r > 2 ? r * r / 4 : r * r;
    const QRgb colour = colourToPixel(s.lineColour.load());
    s.paint([&](QImage& bitmap) {
        std::uniform_int_distribution<int> offset(-r, r);
        for (int i = 0; i < n; ++i) {
            int dx, dy;
            // Draws offsets in the square of side 2r+1 and retries until they fall inside the disc
            // of radius r.
            do {
                dx = offset(random);
                dy = offset(random);
            } while (dx * dx + dy * dy > r * r);
            const int px = x + dx, py = y + dy;
            // Dots outside the bitmap are dropped; each dot writes the pen's colour straight into
            // its scan line.
            if (px >= 0 && py >= 0 && px < bitmap.width() && py < bitmap.height())
                reinterpret_cast<QRgb*>(bitmap.scanLine(py))[px] = colour;
        }
        // The square around the disc, right and bottom excluded, answered as the area this paint
        // touched.
        return tPixelRect{x - r, y - r, x + r + 1, y + r + 1};
    });
}

} // namespace

void snapLine(int& dx, int& dy)
{
    // alpha is the pull's angle from the horizontal, between 0 and pi/2, because both sides are
    // taken as absolute values.
    const double alpha = std::fabs(std::atan2(double(std::abs(dy)), double(std::abs(dx))));
    // Up to 22.5 degrees snaps to horizontal, up to 67.5 to diagonal, and beyond that to vertical.
    // Example: (10,3) is about 16.7 degrees and becomes (10,0).
    if (alpha <= std::numbers::pi / 8) {
        dy = 0;
    } else if (alpha <= 3 * std::numbers::pi / 8) {
        // The diagonal keeps the pull's length: (10,8) has length sqrt(164), so d =
        // round(sqrt(82)) = 9, giving (9,9).
        const int d = roundHalfAway(std::sqrt((double(dx) * dx + double(dy) * dy) / 2));
        dx = dx < 0 ? -d : d;
        dy = dy < 0 ? -d : d;
    } else {
        dx = 0;
    }
}

bool cancelPaintingTools()
{
    // The sessions are copied out under the registry lock and handled after it is released, so
    // here the registry lock is never held together with a session's lock.
    std::vector<std::pair<const tSurface*, std::shared_ptr<tToolSession>>> running;
    {
        std::lock_guard lock(gRegistryLock);
        running.assign(gSessions.begin(), gSessions.end());
    }
    bool any = false;
    for (const auto& [surface, session] : running) {
        tPixelRect shown;
        {
            std::lock_guard lock(session->lock);
            // A tool that was already released or stopped is left to end its own way and does not
            // count.
            if (session->finished)
                continue;
            // The bounds are taken while dragging is still set, so the invalidation removes the
            // rubber shape that was shown.
            session->finished = session->cancelled = true;
            shown = overlayBounds(*session, surface->lineWidth.load());
            session->dragging = false;
        }
        any = true;
        // The surface lives while its tool runs: runTool's caller holds it until the signal is seen.
        const_cast<tSurface*>(surface)->invalidate(shown);
        // Erased before the signal, so when runTool wakes the surface has no session and a new
        // tool can start on it.
        endSession(surface);
        session->done.signal();
    }
    return any;
}

tToolMode toolMode(const tSurface& surface)
{
    const std::shared_ptr<tToolSession> session = sessionOf(&surface);
    // Between a finish and endSession the session is still registered, which is why finished is
    // checked below as well.
    if (!session)
        return tmNone;
    std::lock_guard lock(session->lock);
    return session->finished ? tmNone : session->mode;
}

tToolOutcome runTool(const std::shared_ptr<tSurface>& surface, tToolMode mode,
                     const std::function<bool()>& stopRequested)
{
    tSurface& s = *surface;
    auto session = std::make_shared<tToolSession>();
    {
        // The tool starts at the pointer's last known position; if the left button is already
        // held, the drag is under way from there.
        const tSurfaceMouse pointer = s.mouse();
        session->mode = mode;
        session->anchorX = session->currentX = pointer.x;
        session->anchorY = session->currentY = pointer.y;
        session->points.assign(1, QPoint(pointer.x, pointer.y));
        session->dragging = pointer.buttons & 1;
        // The session is fully set up before it is published under the registry lock, after which
        // toolMouse can reach it. When the surface already has a session, the default outcome
        // returns with started false.
        std::lock_guard lock(gRegistryLock);
        // Only one tool at a time on a surface.
        if (!gSessions.emplace(&s, session).second)
            return {};
    }
    tToolSession& t = *session;
    // Seeded afresh on each run; used only for the spray dots.
    std::minstd_rand random(std::random_device{}());
    // The spray clock moves forward in fixed steps from the start, so ticks keep a steady rhythm
    // instead of drifting with the poll.
    auto nextSpray = std::chrono::steady_clock::now() + kSprayTick;
    tToolOutcome out;
    out.started = true;
    // Wakes at least every kStopPoll to check for a stop and the spray clock, and ends when done
    // is signalled.
    while (!t.done.wait(kStopPoll)) {
        // The stop is honoured only while the session is unfinished: a release or a cancel that
        // came first wins.
        if (stopRequested && stopRequested()) {
            tPixelRect shown;
            {
                std::lock_guard lock(t.lock);
                if (!t.finished) {
                    t.finished = true;
                    out.stopped = true;
                    shown = overlayBounds(t, s.lineWidth.load());
                }
            }
            // A stopped tool draws nothing; it leaves the registry and clears its rubber shape,
            // and returns with started and stopped set.
            if (out.stopped) {
                endSession(&s);
                s.invalidate(shown);
                return out;
            }
            continue; // the release came first: the shape is being drawn
        }
        // Spray dots are painted by this thread, not the GUI thread, at the pointer position
        // toolMouse last recorded.
        if (mode == tmSpray && std::chrono::steady_clock::now() >= nextSpray) {
            nextSpray += kSprayTick;
            int x = 0, y = 0;
            bool spraying = false;
            {
                std::lock_guard lock(t.lock);
                // The state is copied under the session lock, and sprayTick runs after the lock is
                // released, since the session lock is never held with the canvas lock.
                spraying = t.dragging && !t.finished;
                x = t.currentX;
                y = t.currentY;
            }
            if (spraying)
                sprayTick(s, x, y, random);
        }
    }
    std::lock_guard lock(t.lock);
    // A cancelled outcome carries no coordinates; they stay 0.
    if (t.cancelled) {
        out.cancelled = true;
        return out;
    }
    // After a release: the final anchor and current point, with Shift snapping included.
    out.anchorX = t.anchorX;
    out.anchorY = t.anchorY;
    out.currentX = t.currentX;
    out.currentY = t.currentY;
    return out;
}

void paintToolOverlay(const tSurface& surface, QImage& composed, tPixelRect r)
{
    const std::shared_ptr<tToolSession> session = sessionOf(&surface);
    // There is nothing to draw without a session or into a null image.
    if (!session || composed.isNull())
        return;
    std::lock_guard lock(session->lock);
    const tToolSession& t = *session;
    // Only a live drag is shown; spray has no rubber shape.
    if (t.finished || !t.dragging || t.mode == tmSpray)
        return;
    const int pattern = surface.linePattern.load();
    // A pen width below 1 is drawn as 1.
    const int width = std::max(surface.lineWidth.load(), 1);
    const QColor colour = QColor::fromRgb(colourToPixel(surface.lineColour.load()));
    QPainter p(&composed);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The composed image's top-left pixel is (r.left, r.top), so background pixels are shifted
    // into image coordinates.
    p.translate(-r.left, -r.top);
    // With pattern none no outline is drawn, but filled shapes still get their brush.
    p.setPen(pattern == kPatternNone ? QPen(Qt::NoPen) : QPen(colour, width, penStyleOfPattern(pattern), Qt::RoundCap, Qt::RoundJoin));
    const bool filled = t.mode == tmFilledRectangle || t.mode == tmFilledEllipse;
    p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    const tPixelRect box = boxOf(t);
    // boxOf excludes the right and bottom edges, so the width and height are plain differences.
    const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    switch (t.mode) {
    case tmFreehand:
        p.drawPolyline(QPolygon(QList<QPoint>(t.points.begin(), t.points.end())));
        break;
    case tmLine:
        p.drawLine(t.anchorX, t.anchorY, t.currentX, t.currentY);
        break;
    case tmRectangle:
    case tmFilledRectangle:
        p.drawRect(rect);
        break;
    case tmEllipse:
    case tmFilledEllipse:
        p.drawEllipse(rect);
        break;
    default:
        break;
    }
}

namespace {

// --- primitives ---

tToolOutcome useTool(tArgs& a, tToolMode mode)
{
    // The running object must own a surface; any other caller gets erInvalidParent.
    auto* owner = dynamic_cast<tSurfaceOwner*>(a.ps.currentObject);
    if (!owner || !owner->surface)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    // This copy keeps the surface alive for the whole wait, as cancelPaintingTools requires.
    const std::shared_ptr<tSurface> surface = owner->surface;
    tProcessState& ps = a.ps;
    tToolOutcome out;
    {
        // Other processes run while the user draws.
        tLockReleased released(ps);
        out = runTool(surface, mode, [&ps] { return ps.stopRequested(); });
    }
    // A stop ends the Logo process with eTerminateException; a cancel returns normally with
    // nothing drawn.
    if (out.stopped)
        throw eTerminateException(0);
    return out;
}

template <tToolMode mode>
tlogoobject* paintingTool(tArgs& a)
{
    // The outcome is dropped: freehand and spray answer nothing.
    useTool(a, mode);
    return nullptr;
}

tlogoobject* flexibleLine(tArgs& a)
{
    const tToolOutcome out = useTool(a, tmLine);
    tListBuilder result;
    // Answers [[x1 y1] [x2 y2]] in pixels, or [] when the tool did not start, was cancelled (all
    // coordinates 0) or ended where it began.
    if (out.started && (out.anchorX != out.currentX || out.anchorY != out.currentY)) {
        result.append(tValue(intPair(out.anchorX, out.anchorY)).get());
        result.append(tValue(intPair(out.currentX, out.currentY)).get());
    }
    return freshList(result);
}

template <tToolMode mode>
tlogoobject* flexibleBox(tArgs& a)
{
    const tToolOutcome out = useTool(a, mode);
    tListBuilder result;
    // Example: an anchor at (30,40) released at (10,50) answers [10 40 20 10]; a zero width or
    // height, a cancel, or a tool that did not start answers [].
    const int w = std::abs(out.currentX - out.anchorX), h = std::abs(out.currentY - out.anchorY);
    if (out.started && w > 0 && h > 0)
        for (int v : {std::min(out.anchorX, out.currentX), std::min(out.anchorY, out.currentY), w, h})
            result.append(tValue(makeInt(v)).get());
    return freshList(result);
}

// Ties the primitives' names to their handlers; the middle value is passed on unchanged to
// addSurfacePrimitives.
constexpr tSurfacePrimitive kToolPrimitives[] = {
    {"bgfreehand", 0, paintingTool<tmFreehand>},
    {"bgspray", 0, paintingTool<tmSpray>},
    {"bgflexibleline", 0, flexibleLine},
    {"bgflexiblerectangle", 0, flexibleBox<tmRectangle>},
    {"bgflexiblefilledrectangle", 0, flexibleBox<tmFilledRectangle>},
    {"bgflexibleellipse", 0, flexibleBox<tmEllipse>},
    {"bgflexiblefilledellipse", 0, flexibleBox<tmFilledEllipse>},
};

// Adds the tool primitives to the surface class through a class extension object.
const tSurfaceClassExtension tools([](tmultiobject* cls) { addSurfacePrimitives(cls, kToolPrimitives); });

} // namespace

} // namespace zembrio
