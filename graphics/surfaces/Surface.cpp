/*
 * Keeps the surface's background bitmap and draws into it. Each primitive reads the pen from the
 * atomics, takes the canvas mutex, and writes pixels either directly or through QPainter. It then
 * calls touched, which widens the rectangle by the pen and clips it, and invalidate merges it into
 * the changed rectangle under a second lock. Only the first invalidate after a takeChanged calls
 * the repaint request, so a window gets one request for each batch of changes. The image budget is
 * charged before every bitmap allocation.
 */
#include "graphics/surfaces/Surface.h"

#include "graphics/images/ImageMemory.h"

#include "graphics/surfaces/ObjectList.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace zembrio {

namespace {

// i * d / n rounded half away from zero (n > 0); wide enough for coordinates at both ends of int.
int64_t roundDiv(int64_t i, int64_t d, int64_t n)
{
    // The product can exceed 64 bits, so it is formed in __int128. Adding n to 2a before dividing
    // by 2n rounds halves up, and the negative branch mirrors this. Example: i=1, d=3, n=2 gives
    // (6+2)/4 = 2 for 1.5, and d=-3 gives -2.
    const __int128 a = __int128(i) * d;
    return int64_t(a >= 0 ? (2 * a + n) / (2 * n) : -((-2 * a + n) / (2 * n)));
}

} // namespace

// Patterns 1 to 4 are the broken styles and 6 means no pen; 0, 5 and any other number are solid.
Qt::PenStyle penStyleOfPattern(int pattern)
{
    switch (pattern) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case kPatternNone: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

bool clipSegment(double& x1, double& y1, double& x2, double& y2, double minX, double minY, double maxX,
                 double maxY)
{
    // t0 and t1 bound the part of the segment, as a fraction from start to end, that lies inside
    // the box. p holds the rate toward the left, right, top and bottom edges, and q holds the
    // start's distance from each.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - minX, maxX - x1, y1 - minY, maxY - y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge is either wholly outside that edge (q < 0) or not limited
        // by it at all.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Edges the segment enters raise t0 and edges it leaves lower t1. Example: (-10,0) to
        // (10,0) in the box 0..5 gives t0 = 0.5 and t1 = 0.75, which clips it to (0,0) to (5,0).
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The start is saved because x1 and y1 are overwritten before the end point is computed from
    // them.
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

int roundHalfAway(double x)
{
    // Adding or subtracting 0.5 before truncating rounds halves away from zero: 2.5 becomes 3,
    // -2.5 becomes -3 and 2.4 becomes 2.
    const double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // The negated test also catches NaN, which yields INT_MIN like any value at or below -2^31.
    if (!(r > -2147483648.0)) // NaN too
        return std::numeric_limits<int>::min();
    if (r > 2147483647.0)
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

void tPixelRect::unite(const tPixelRect& o)
{
    // Empty rectangles add nothing. An empty accumulator adopts the first non-empty one, so the
    // union never stretches back to (0,0).
    if (o.empty())
        return;
    if (empty()) {
        *this = o;
        return;
    }
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

bool validSurfaceSize(int64_t width, int64_t height)
{
    // The product is reached only after both sides pass the 32768 bound. 32768×32768 fails the
    // area limit, while 8192×8192 (exactly 64 M) passes.
    return width >= kMinSurfaceSide && height >= kMinSurfaceSide && width <= kMaxSurfaceSide &&
           height <= kMaxSurfaceSide && width * height <= kMaxSurfaceArea;
}

uint32_t colourToPixel(tColour colour)
{
    const tColour c = systemColourToRgb(colour);
    // Alpha is forced to 0xFF, as Format_RGB32 stores it. The colour first goes through
    // systemColourToRgb.
    return 0xFF000000u | uint32_t(redOf(c)) << 16 | uint32_t(greenOf(c)) << 8 | blueOf(c);
}

tColour pixelToColour(uint32_t pixel)
{
    // The alpha byte is dropped.
    return rgbColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// m_charge is declared before m_image, so the budget is charged before the QImage allocates. The
// origin is the centre by integer division, so 5×3 gives (2,1).
tSurface::tSurface(int width, int height)
    : m_charge(imageBytes(width, height, QImage::Format_RGB32)), m_image(width, height, QImage::Format_RGB32),
      m_width(width), m_height(height), m_originX(width / 2), m_originY(height / 2),
      m_objects(std::make_shared<tObjectList>(*this))
{
    requireImage(m_image); // counted above, before it was allocated
    m_image.fill(colourToPixel(bgColour.load()));
}

void tSurface::setOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void tSurface::turtleToPixel(double x, double y, int& px, int& py) const
{
    // Turtle y points up and pixel y points down. The sums are done in int64 and clamped so that
    // far points don't wrap. Example: origin (100,50) and turtle (3.5,-2) give pixel (104,52).
    px = static_cast<int>(std::clamp<int64_t>(int64_t(roundHalfAway(x)) + originX(), INT32_MIN, INT32_MAX));
    py = static_cast<int>(std::clamp<int64_t>(int64_t(originY()) - roundHalfAway(y), INT32_MIN, INT32_MAX));
}

void tSurface::pixelToTurtle(int px, int py, double& x, double& y) const
{
    // This is the exact inverse offset, with no rounding.
    x = double(px) - originX();
    y = double(originY()) - py;
}

void tSurface::touched(tPixelRect r)
{
    // The margin covers half the pen width plus 3 pixels for caps and rasterisation, so width 5
    // grows each side by 5. The int64 arithmetic stops INT_MIN - grow from wrapping before the
    // clip to the bitmap.
    const int grow = lineWidth.load() / 2 + 3;
    r.left = int(std::max<int64_t>(int64_t(r.left) - grow, 0));
    r.top = int(std::max<int64_t>(int64_t(r.top) - grow, 0));
    r.right = int(std::min<int64_t>(int64_t(r.right) + grow, m_image.width()));
    r.bottom = int(std::min<int64_t>(int64_t(r.bottom) + grow, m_image.height()));
    invalidate(r);
}

void tSurface::invalidate(tPixelRect r)
{
    if (r.empty())
        return;
    std::function<void()> request;
    {
        std::lock_guard lock(m_changedLock);
        // Only the move from empty to non-empty fetches the request. It runs after the lock is
        // released, so the callback may call takeChanged or invalidate without deadlocking on the
        // non-recursive mutex.
        if (m_changed.empty())
            request = m_repaintRequest;
        m_changed.unite(r);
    }
    if (request)
        request();
}

void tSurface::setRepaintRequest(std::function<void()> request)
{
    std::lock_guard lock(m_changedLock);
    m_repaintRequest = std::move(request);
}

void tSurface::setMouse(const tSurfaceMouse& event)
{
    std::lock_guard lock(m_mouseLock);
    m_mouse = event;
}

tSurfaceMouse tSurface::mouse() const
{
    std::lock_guard lock(m_mouseLock);
    return m_mouse;
}

tPixelRect tSurface::takeChanged()
{
    std::lock_guard lock(m_changedLock);
    // Leaving m_changed empty makes the next invalidate send a new repaint request.
    return std::exchange(m_changed, tPixelRect{});
}

void tSurface::clean()
{
    std::lock_guard lock(m_canvas);
    m_image.fill(colourToPixel(bgColour.load()));
    touched({0, 0, m_image.width(), m_image.height()});
}

void tSurface::resize(int width, int height)
{
    // The new bitmap is counted beside the old one until they change places.
    tImageCharge charge(imageBytes(width, height, QImage::Format_RGB32));
    // The new bitmap is allocated and filled outside the canvas lock, so drawing is not held up
    // meanwhile. The old picture is then drawn at the top-left under the lock, cut off if the new
    // size is smaller.
    QImage fresh(width, height, QImage::Format_RGB32);
    requireImage(fresh);
    fresh.fill(colourToPixel(bgColour.load()));
    {
        std::lock_guard lock(m_canvas);
        QPainter p(&fresh);
        p.drawImage(0, 0, m_image);
        p.end();
        m_image.swap(fresh);
        // The new charge replaces the old one right after the swap, so the charge matches the
        // bitmap m_image now holds.
        m_charge = std::move(charge);
        m_width = width;
        m_height = height;
        touched({0, 0, width, height});
    }
}

tColour tSurface::pixelAt(int px, int py)
{
    std::lock_guard lock(m_canvas);
    // Points outside the bitmap answer the background colour, not an error.
    if (px < 0 || py < 0 || px >= m_image.width() || py >= m_image.height())
        return bgColour.load();
    return pixelToColour(reinterpret_cast<const uint32_t*>(m_image.constScanLine(py))[px]);
}

void tSurface::setPixel(int x, int y, uint32_t argb)
{
    // The caller holds the canvas lock. Writes outside the bitmap are silently dropped.
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        reinterpret_cast<uint32_t*>(m_image.scanLine(y))[x] = argb;
}

// Both end pixels are drawn; only the steps inside the bitmap along the major axis are walked.
void tSurface::thinLine(int x1, int y1, int x2, int y2, uint32_t argb)
{
    // This walks n steps along the major axis and places the minor coordinate by rounded division.
    // Only the index range [lo, hi] that keeps the major coordinate within 0..limit is visited, so
    // a line from far outside costs at most one step per pixel of the bitmap side.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) {
        setPixel(x1, y1, argb);
        return;
    }
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t start = alongX ? x1 : y1;
    const int64_t step = (alongX ? dx : dy) > 0 ? 1 : -1;
    const int64_t limit = (alongX ? m_image.width() : m_image.height()) - 1;
    int64_t lo = 0, hi = n;
    if (step > 0) {
        lo = std::max<int64_t>(lo, -start);
        hi = std::min<int64_t>(hi, limit - start);
    } else {
        // Going down, the major coordinate is start - i, which lies in 0..limit when start-limit ≤
        // i ≤ start. If lo > hi the loop draws nothing. Example: x1=-100, x2=10 on a width of 50
        // walks i from 100 to 110, which is x from 0 to 10.
        lo = std::max<int64_t>(lo, start - limit);
        hi = std::min<int64_t>(hi, start);
    }
    const int w = m_image.width(), h = m_image.height();
    for (int64_t i = lo; i <= hi; ++i) {
        // roundDiv gives exactly dx and dy at i = n, so both end pixels are hit.
        const int64_t x = x1 + roundDiv(i, dx, n);
        const int64_t y = y1 + roundDiv(i, dy, n);
        // The minor axis is only checked here because the range above bounds just the major axis.
        if (x >= 0 && y >= 0 && x < w && y < h)
            reinterpret_cast<uint32_t*>(m_image.scanLine(int(y)))[x] = argb;
    }
}

void tSurface::fillRect(tPixelRect r, uint32_t argb)
{
    // The rectangle is clamped to the bitmap first, so any input is acceptable.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_image.width());
    r.bottom = std::min(r.bottom, m_image.height());
    if (r.empty())
        return;
    for (int y = r.top; y < r.bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        std::fill(row + r.left, row + r.right, argb);
    }
}

void tSurface::line(int x1, int y1, int x2, int y2)
{
    const int pattern = linePattern.load();
    // No pattern returns before touched, so the changed rectangle is not extended.
    if (pattern == kPatternNone)
        return;
    const int width = std::max(lineWidth.load(), 1);
    const uint32_t argb = colourToPixel(lineColour.load());
    std::lock_guard lock(m_canvas);
    // A 1-pixel solid line takes the exact integer path. Wider or patterned lines go through
    // QPainter without antialiasing.
    if (width == 1 && (pattern == kPatternInsideFrame || pattern == kPatternSolid)) {
        thinLine(x1, y1, x2, y2, argb);
    } else {
        double ax = x1, ay = y1, bx = x2, by = y2;
        // Clipping to the bitmap plus a margin of width+2 keeps huge coordinates out of QPainter,
        // and the round caps and dashes just outside the edge stay in place.
        const double margin = width + 2.0;
        if (clipSegment(ax, ay, bx, by, -margin, -margin, m_image.width() + margin, m_image.height() + margin)) {
            QPainter p(&m_image);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor::fromRgb(argb), width, penStyleOfPattern(pattern), Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(ax, ay), QPointF(bx, by));
        }
    }
    // The box's right and bottom are exclusive, so max+1 is computed in int64 and capped at
    // INT32_MAX.
    touched({std::min(x1, x2), std::min(y1, y2), int(std::min<int64_t>(int64_t(std::max(x1, x2)) + 1, INT32_MAX)),
             int(std::min<int64_t>(int64_t(std::max(y1, y2)) + 1, INT32_MAX))});
}

void tSurface::rectangle(tPixelRect r, bool filled)
{
    const int pattern = linePattern.load();
    const int w = std::max(lineWidth.load(), 1);
    const uint32_t argb = colourToPixel(lineColour.load());
    std::lock_guard lock(m_canvas);
    // A filled rectangle ignores the pattern and uses the line colour.
    if (filled) {
        fillRect(r, argb);
    } else if (pattern == kPatternInsideFrame || pattern == kPatternSolid) {
        // The pen stays inside the frame.
        auto plus = [](int a, int64_t b) { return int(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); };
        // These are four bands of the pen width, each capped at the opposite edge. Example: r =
        // 0,0,10,10 with w=3 fills rows 0–2 and 7–9 and columns 0–2 and 7–9. With w ≥ half a side,
        // the whole rectangle ends up filled.
        fillRect({r.left, r.top, r.right, std::min(plus(r.top, w), r.bottom)}, argb);
        fillRect({r.left, std::max(plus(r.bottom, -w), r.top), r.right, r.bottom}, argb);
        fillRect({r.left, r.top, std::min(plus(r.left, w), r.right), r.bottom}, argb);
        fillRect({std::max(plus(r.right, -w), r.left), r.top, r.right, r.bottom}, argb);
    } else if (pattern != kPatternNone && !r.empty()) {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgb(argb), w, penStyleOfPattern(pattern), Qt::SquareCap, Qt::MiterJoin));
        // The stroke is centred w/2 inside r so that it stays within the frame, as the solid bands
        // do.
        p.drawRect(QRectF(r.left + w / 2.0, r.top + w / 2.0, double(r.right) - r.left - w, double(r.bottom) - r.top - w));
    }
    touched(r);
}

void tSurface::ellipse(tPixelRect r, bool filled)
{
    const int pattern = linePattern.load();
    const int w = std::max(lineWidth.load(), 1);
    const uint32_t argb = colourToPixel(lineColour.load());
    // An empty rectangle returns before locking and does not extend the changed rectangle.
    if (r.empty())
        return;
    std::lock_guard lock(m_canvas);
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(argb));
        p.drawEllipse(QRectF(r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top));
    } else if (pattern != kPatternNone) {
        p.setPen(QPen(QColor::fromRgb(argb), w, penStyleOfPattern(pattern), Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by half the pen, as for the rectangle.
        p.drawEllipse(QRectF(r.left + w / 2.0, r.top + w / 2.0, double(r.right) - r.left - w, double(r.bottom) - r.top - w));
    }
    // Painting is finished while the canvas lock is still held, before touched reports the area.
    p.end();
    touched(r);
}

// Scanline flood fill of the 4-connected pixels of the seed's colour; its stack holds at most a few
// entries per row span, so memory stays within the bitmap's size.
void tSurface::fill(int px, int py)
{
    const uint32_t argb = colourToPixel(lineColour.load());
    std::lock_guard lock(m_canvas);
    const int w = m_image.width(), h = m_image.height();
    if (px < 0 || py < 0 || px >= w || py >= h)
        return;
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(m_image.scanLine(y)); };
    const uint32_t target = row(py)[px];
    // Without this test the filled pixels would still equal target and the loop would never end.
    if (target == argb)
        return;
    tPixelRect box{px, py, px + 1, py + 1};
    std::vector<std::pair<int, int>> seeds{{px, py}};
    while (!seeds.empty()) {
        auto [x, y] = seeds.back();
        seeds.pop_back();
        uint32_t* line = row(y);
        // A seed may already have been filled as part of another span.
        if (line[x] != target)
            continue;
        int l = x, r = x;
        while (l > 0 && line[l - 1] == target)
            --l;
        while (r + 1 < w && line[r + 1] == target)
            ++r;
        std::fill(line + l, line + r + 1, argb);
        box.unite({l, y, r + 1, y + 1});
        // Only the first pixel of each run of target pixels on the neighbouring rows is pushed,
        // which is what keeps the stack small.
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const uint32_t* next = row(ny);
            bool inSpan = false;
            for (int i = l; i <= r; ++i) {
                const bool match = next[i] == target;
                if (match && !inSpan)
                    seeds.emplace_back(i, ny);
                inSpan = match;
            }
        }
    }
    touched(box);
}

void tSurface::dots(int cx, int cy, int64_t count, int radius, const std::function<int(int)>& random,
                    const std::function<bool()>& stop)
{
    // A disc far larger than any bitmap only wastes tries.
    const int r = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(radius)), 1 << 20));
    const int width = std::max(lineWidth.load(), 1);
    const uint32_t argb = colourToPixel(lineColour.load());
    constexpr int64_t kChunk = 4096;
    // Work goes in chunks of 4096 dots. Between chunks stop is polled and the canvas lock is
    // released, so other processes can draw.
    for (int64_t done = 0; done < count;) {
        if (stop && stop())
            break;
        const int64_t n = std::min(kChunk, count - done);
        std::lock_guard lock(m_canvas);
        QPainter p;
        // The painter is only begun for pens wider than one pixel. Single pixels are written
        // directly.
        if (width > 1) {
            p.begin(&m_image);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor::fromRgb(argb), width, Qt::SolidLine, Qt::RoundCap));
        }
        for (int64_t i = 0; i < n; ++i) {
            int64_t dx, dy;
            // Rejection sampling: points are drawn from the square -r..r and kept only inside the
            // disc. With r=0 every dot lands on the centre.
            do {
                dx = int64_t(random(2 * r + 1)) - r;
                dy = int64_t(random(2 * r + 1)) - r;
            } while (dx * dx + dy * dy > int64_t(r) * r);
            const int64_t x = cx + dx, y = cy + dy;
            if (width == 1) {
                if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
                    setPixel(int(x), int(y), argb);
            } else if (x > -width && y > -width && x < m_image.width() + width && y < m_image.height() + width) {
                p.drawPoint(QPointF(double(x), double(y)));
            }
        }
        done += n;
    }
    // The whole disc's bounding box is reported, even when stop ended the spray early or few dots
    // landed inside.
    const int64_t l = int64_t(cx) - r, t = int64_t(cy) - r;
    touched({int(std::clamp<int64_t>(l, INT32_MIN, INT32_MAX)), int(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)),
             int(std::clamp<int64_t>(int64_t(cx) + r + 1, INT32_MIN, INT32_MAX)),
             int(std::clamp<int64_t>(int64_t(cy) + r + 1, INT32_MIN, INT32_MAX))});
}

void tSurface::paint(const std::function<tPixelRect(QImage& bitmap)>& draw)
{
    std::lock_guard lock(m_canvas);
    // The rectangle that draw returns still goes through touched, so it is widened by the pen and
    // clipped.
    touched(draw(m_image));
}

void tSurface::exchange(QImage& other)
{
    std::lock_guard lock(m_canvas);
    // A picture of another size or format is redrawn onto a background-filled bitmap of this size,
    // kept at its top-left.
    if (other.size() != m_image.size() || other.format() != m_image.format()) {
        QImage fitted = newImage(m_image.width(), m_image.height(), QImage::Format_RGB32);
        fitted.fill(colourToPixel(bgColour.load()));
        QPainter p(&fitted);
        p.drawImage(0, 0, other);
        p.end();
        other.swap(fitted);
    }
    // After the swap, other holds the old bitmap.
    m_image.swap(other);
    touched({0, 0, m_image.width(), m_image.height()});
}

QImage tSurface::copy()
{
    std::lock_guard lock(m_canvas);
    // The budget is checked with the bitmap's byte size before QImage::copy allocates.
    checkImageMemory(m_image.sizeInBytes());
    QImage out = m_image.copy();
    requireImage(out);
    return out;
}

QImage tSurface::copy(tPixelRect r)
{
    std::lock_guard lock(m_canvas);
    checkImageMemory(imageBytes(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32));
    QImage out = m_image.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // requireImage is skipped for an empty rectangle.
    if (!r.empty())
        requireImage(out);
    return out;
}

} // namespace zembrio
