// Counters that a project can read to see how often the graphics screen paints.
#pragma once

#include <cstdint>

namespace zembrio {

// Called by the screen's paint handling once per paint pass (any thread).
void countPaint();

struct tPaintCounts {
    int64_t paints;
    int64_t second; // nothing but a reset writes it
};
tPaintCounts paintCounts();
void clearPaintCounts();

} // namespace zembrio
