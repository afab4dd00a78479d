// Where a turtle's move ends and which segments it draws, inside a range whose edges wrap, fence or
// bounce. Pure geometry in pixel reals (y down): no locks, no bitmaps.
#pragma once

#include <cstddef>
#include <vector>

namespace zembrio {

struct tRangeBox {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct tSegment {
    double x1, y1, x2, y2;
};

struct tWalk {
    double x = 0, y = 0;          // where the move ends
    std::vector<tSegment> segments;
    bool reflected = false;       // bounce: at least one edge was met
    double bx = 0, by = 0;        // bounce: the last point where an edge was met
};

// Crossings (or reflections) drawn at most per axis: a move far longer than the range draws only its
// last part, which covers the range many times over; where it ends is computed exactly all the same.
inline constexpr long kMaxDrawnCrossings = 1024;

// Into the box on both axes.
void clampInto(const tRangeBox& r, double& x, double& y);

// Wrap: leaving at one edge, the walk comes back at the opposite one while the target moves by the
// distance between the edges less one pixel. An axis at most 2 pixels wide cannot wrap and fences.
tWalk walkWrap(double px, double py, double tx, double ty, const tRangeBox& r,
               long maxCrossings = kMaxDrawnCrossings);
// Bounce: the target is mirrored at every edge it lies beyond. A zero-wide axis keeps its coordinate.
tWalk walkBounce(double px, double py, double tx, double ty, const tRangeBox& r,
                 long maxCrossings = kMaxDrawnCrossings);

// Whether a round-capped stroke of that width along the segment paints every pixel of the box (whose max
// edges are excluded). Erring on the side of no: the rasteriser's flattened caps and the rounded ends take
// a little off the ideal stroke.
bool strokeCoversBox(const tSegment& s, double width, const tRangeBox& box);

// The heading (degrees, 0 up, clockwise) from (fromX, fromY) towards (toX, toY), pixels y down;
// 0 when they coincide.
double headingTowards(double fromX, double fromY, double toX, double toY);

} // namespace zembrio
