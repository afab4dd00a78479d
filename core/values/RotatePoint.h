// Turning a point about the origin, as turtles, drawing lists and controls turn their corners.
#pragma once

#include <cstdint>

namespace zembrio {

struct tIntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const tIntPoint&) const = default;
};

// (x, y) turned by degrees clockwise (y up): x' = round(c·x + s·y), y' = round(c·y − s·x), rounded half
// away from zero. Quarter turns are exact: when the cosine is exactly ±1 the sine counts as 0 and the
// other way round, so (10, 0) by 90 degrees is exactly (0, -10). erMinMax when a result leaves 32 bits.
tIntPoint rotatePoint(double x, double y, double degrees);

} // namespace zembrio
