#include "graphics/turtles/RangeWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace zembrio {

namespace {

bool outside(const tRangeBox& r, double x, double y)
{
    return x < r.minX || x > r.maxX || y < r.minY || y > r.maxY;
}

// a modulo m in [0, m); exact at any magnitude.
double positiveRemainder(double a, double m)
{
    double r = std::fmod(a, m);
    if (r < 0)
        r += m;
    return r >= m ? 0 : r;
}

// Moves the target so that at most keep crossings are left. Every crossing dropped would have moved it
// by the same shift, so it ends where it would have ended: at lo + ((t - lo) mod shift) on the left,
// hi - ((hi - t) mod shift) on the right.
void dropWrapCrossings(double& t, double lo, double hi, double shift, long keep)
{
    if (shift <= 0)
        return;
    const double span = double(keep) * shift;
    if (t < lo && lo - t > span)
        t = lo + positiveRemainder(t - lo, shift) - span;
    else if (t > hi && t - hi > span)
        t = hi - positiveRemainder(hi - t, shift) + span;
}

// One axis of a bounce, unfolded: the walk is a straight line from u0 to u1 and every multiple of the
// axis's width past lo is a mirror.
struct tMirrorAxis {
    double lo, hi, width, u0, u1;

    bool flat() const { return width <= 0; }
    double fold(double u) const
    {
        if (flat())
            return lo;
        const double r = positiveRemainder(u - lo, 2 * width);
        return std::clamp(r < width ? lo + r : hi - (r - width), lo, hi);
    }
    // A walk of more than a million mirrors ends where a walk a whole number of periods shorter ends:
    // the mirrors are then counted in numbers a double still tells apart.
    void shorten()
    {
        constexpr double kPeriods = 1 << 20;
        if (flat() || std::fabs(u1 - u0) <= 2 * width * kPeriods)
            return;
        const double base = lo + positiveRemainder(u1 - lo, 2 * width);
        u1 = u1 > u0 ? base + 2 * width * kPeriods : base - 2 * width * kPeriods;
    }
    // The piece the walk ends in (an end on a mirror belongs to the piece it arrives from).
    double endPiece() const
    {
        const double q = (u1 - lo) / width;
        double m = std::floor(q);
        if (m == q && u1 > u0)
            m -= 1;
        return m;
    }
    // The parameters (0 <= tau < 1) of the last count mirrors the walk meets, in order.
    void lastMirrors(long count, std::vector<double>& out) const
    {
        if (flat() || u1 == u0)
            return;
        const double e = endPiece();
        if (u1 > u0) {
            for (double j = std::max(1.0, e - double(count) + 1); j <= e; ++j)
                out.push_back((lo + j * width - u0) / (u1 - u0));
        } else {
            for (double j = std::min(0.0, e + double(count)); j >= e + 1; --j)
                out.push_back((lo + j * width - u0) / (u1 - u0));
        }
    }
};

} // namespace

void clampInto(const tRangeBox& r, double& x, double& y)
{
    x = std::clamp(x, r.minX, std::max(r.minX, r.maxX));
    y = std::clamp(y, r.minY, std::max(r.minY, r.maxY));
}

tWalk walkWrap(double px, double py, double tx, double ty, const tRangeBox& r, long maxCrossings)
{
    tWalk w;
    const double sx = r.maxX - r.minX - 1, sy = r.maxY - r.minY - 1;
    if (sx <= 0)
        tx = std::clamp(tx, r.minX, r.maxX);
    if (sy <= 0)
        ty = std::clamp(ty, r.minY, r.maxY);
    dropWrapCrossings(tx, r.minX, r.maxX, sx, maxCrossings);
    dropWrapCrossings(ty, r.minY, r.maxY, sy, maxCrossings);
    const double cornerX[4] = {r.minX, r.maxX, r.maxX, r.minX};
    const double cornerY[4] = {r.minY, r.minY, r.maxY, r.maxY};
    // Every step crosses an edge or turns a corner; corners never come twice in a row.
    long steps = 4 * maxCrossings + 16;
    while (outside(r, tx, ty) && steps-- > 0) {
        const double dx = tx - px, dy = ty - py;
        double tauX = 2, tauY = 2, edgeX = 0, edgeY = 0;
        if (tx < r.minX || tx > r.maxX) {
            edgeX = tx < r.minX ? r.minX : r.maxX;
            tauX = (edgeX - px) / dx;
        }
        if (ty < r.minY || ty > r.maxY) {
            edgeY = ty < r.minY ? r.minY : r.maxY;
            tauY = (edgeY - py) / dy;
        }
        const double tau = std::clamp(std::min(tauX, tauY), 0.0, 1.0);
        const bool hitX = tauX <= tauY, hitY = tauY <= tauX;
        const double ex = hitX ? edgeX : px + tau * dx;
        const double ey = hitY ? edgeY : py + tau * dy;
        w.segments.push_back({px, py, ex, ey});
        if (hitX && hitY && (ex != px || ey != py)) {
            int corner = 0;
            while (corner < 3 && (cornerX[corner] != ex || cornerY[corner] != ey))
                ++corner;
            const int next = (corner + 1) % 4;
            tx += cornerX[next] - ex;
            ty += cornerY[next] - ey;
            px = cornerX[next];
            py = cornerY[next];
        } else if (hitX) {
            tx += edgeX == r.minX ? sx : -sx;
            px = edgeX == r.minX ? r.maxX : r.minX;
            py = ey;
        } else {
            ty += edgeY == r.minY ? sy : -sy;
            py = edgeY == r.minY ? r.maxY : r.minY;
            px = ex;
        }
    }
    clampInto(r, tx, ty);
    w.segments.push_back({px, py, tx, ty});
    w.x = tx;
    w.y = ty;
    return w;
}

tWalk walkBounce(double px, double py, double tx, double ty, const tRangeBox& r, long maxCrossings)
{
    tWalk w;
    tMirrorAxis ax{r.minX, r.maxX, r.maxX - r.minX, px, tx};
    tMirrorAxis ay{r.minY, r.maxY, r.maxY - r.minY, py, ty};
    ax.shorten();
    ay.shorten();
    tx = ax.u1;
    ty = ay.u1;
    std::vector<double> taus;
    // One more than drawn: the mirror before the first drawn one is where the drawing starts.
    ax.lastMirrors(maxCrossings + 1, taus);
    ay.lastMirrors(maxCrossings + 1, taus);
    std::sort(taus.begin(), taus.end());
    taus.erase(std::unique(taus.begin(), taus.end()), taus.end());
    auto at = [&](double tau) {
        return std::pair{ax.fold(px + tau * (tx - px)), ay.fold(py + tau * (ty - py))};
    };
    size_t first = 0;
    double sx = px, sy = py;
    if (taus.size() > size_t(maxCrossings)) {
        first = taus.size() - size_t(maxCrossings);
        std::tie(sx, sy) = at(taus[first - 1]);
    }
    for (size_t i = first; i < taus.size(); ++i) {
        const auto [ex, ey] = at(taus[i]);
        w.segments.push_back({sx, sy, ex, ey});
        sx = ex;
        sy = ey;
        w.reflected = true;
        w.bx = ex;
        w.by = ey;
    }
    w.x = ax.fold(tx);
    w.y = ay.fold(ty);
    w.segments.push_back({sx, sy, w.x, w.y});
    return w;
}

bool strokeCoversBox(const tSegment& s, double width, const tRangeBox& box)
{
    const double reach = width / 2 * 0.99 - 2;
    if (reach <= 0)
        return false;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length2 = dx * dx + dy * dy;
    auto within = [&](double x, double y) {
        const double tau = length2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(x - (s.x1 + tau * dx), y - (s.y1 + tau * dy)) <= reach;
    };
    // The stroke is convex: holding the corners, it holds the box.
    return within(box.minX, box.minY) && within(box.maxX, box.minY) && within(box.minX, box.maxY)
           && within(box.maxX, box.maxY);
}

double headingTowards(double fromX, double fromY, double toX, double toY)
{
    const double dx = toX - fromX, dy = fromY - toY;
    constexpr double deg = 180 / std::numbers::pi;
    if (dy == 0)
        return dx == 0 ? 0 : dx > 0 ? 90 : 270;
    if (dy > 0) {
        const double a = std::atan(dx / dy) * deg;
        return dx < 0 ? a + 360 : a;
    }
    return 180 + std::atan(dx / dy) * deg;
}

} // namespace zembrio
