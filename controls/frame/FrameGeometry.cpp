/*
 * Implements the widget-free frame arithmetic: the side clamp behind the placement's normal
 * rectangle, the hit test of a point against the style's margins, and the rectangle a drag on a
 * part gives. framePartAt and draggedRect read the same margins, so the edges and corners a press
 * finds are the ones a drag moves.
 */
#include "controls/frame/FrameGeometry.h"

#include <algorithm>

namespace zembrio {

int clampFrameSide(int64_t side)
{
    // The clamp runs in 64 bits, so a side beyond int range cannot wrap before it; for example,
    // 20000 gives 16384, and 0 or any negative gives 1.
    return static_cast<int>(std::clamp<int64_t>(side, kFrameMinSide, kFrameMaxSide));
}

void tFramePlacement::setNormal(const tFrameRect& rect)
{
    // Only the sides are clamped; left and top are kept as given, negative ones included.
    m_normal = {rect.left, rect.top, clampFrameSide(rect.width), clampFrameSide(rect.height)};
}

tFramePart framePartAt(const tFrameStyle& style, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return tFramePart::outside;
    const tFrameMargins m = style.margins();
    if (style.has(tFrameStyle::bSizing)) {
        // The sizing band is 4 pixels, or 5 when the thin border lies outside it.
        const int edge = kFrameSizingWidth + (style.has(tFrameStyle::bBorder) ? kFrameBorderWidth : 0);
        const bool left = x < edge, right = x >= width - edge, top = y < edge, bottom = y >= height - edge;
        if (left || right || top || bottom) {
            // Near a corner an edge sizes both ways, as the grips show.
            const bool nearLeft = x < kFrameGripLength, nearRight = x >= width - kFrameGripLength;
            const bool nearTop = y < kFrameGripLength, nearBottom = y >= height - kFrameGripLength;
            // With width 100 and a 5-pixel band, the point (3, 10) is left, and since 10 < 16 it
            // is nearTop, so it gives topLeft. West and north are tested first, so on a control
            // too small for both bands they win over east and south.
            const bool west = left || ((top || bottom) && nearLeft);
            const bool east = !west && (right || ((top || bottom) && nearRight));
            const bool north = top || ((left || right) && nearTop);
            const bool south = !north && (bottom || ((left || right) && nearBottom));
            if (north)
                return west ? tFramePart::topLeft : east ? tFramePart::topRight : tFramePart::top;
            if (south)
                return west ? tFramePart::bottomLeft : east ? tFramePart::bottomRight : tFramePart::bottom;
            return west ? tFramePart::left : tFramePart::right;
        }
    }
    // The caption is the 18 rows just above the content's top margin, between the side margins;
    // with a title bar and no sizing frame, the top margin is 19 and the caption rows are 1 to 18.
    if (style.titleBar() && y >= m.top - kFrameCaptionHeight && y < m.top && x >= m.left && x < width - m.right)
        return tFramePart::caption;
    // Whatever else lies within the margins is border.
    if (x < m.left || y < m.top || x >= width - m.right || y >= height - m.bottom)
        return tFramePart::border;
    return tFramePart::content;
}

tFrameRect draggedRect(const tFrameStyle& style, tFramePart part, const tFrameRect& start, int dx, int dy)
{
    if (part == tFramePart::caption)
        return {start.left + dx, start.top + dy, start.width, start.height};
    const bool west = part == tFramePart::left || part == tFramePart::topLeft || part == tFramePart::bottomLeft;
    const bool east = part == tFramePart::right || part == tFramePart::topRight || part == tFramePart::bottomRight;
    const bool north = part == tFramePart::top || part == tFramePart::topLeft || part == tFramePart::topRight;
    const bool south =
        part == tFramePart::bottom || part == tFramePart::bottomLeft || part == tFramePart::bottomRight;
    // Content, border and outside leave the rectangle as it was.
    if (!(west || east || north || south))
        return start;
    // The frame itself stays whole: the content may shrink to nothing, the frame may not.
    const tFrameMargins m = style.margins();
    // With a sizing frame, a border and a title bar, this gives a minimum width of 10 and a
    // minimum height of 5 + 23 + 5 = 33.
    const int minWidth = std::max(kFrameMinSide, m.left + m.right);
    const int minHeight = std::max(kFrameMinSide, m.top + m.bottom);
    const auto side = [](int64_t wanted, int least) { return std::clamp<int64_t>(wanted, least, kFrameMaxSide); };
    tFrameRect r = start;
    if (east)
        r.width = int(side(int64_t(start.width) + dx, minWidth));
    if (west) {
        r.width = int(side(int64_t(start.width) - dx, minWidth));
        // The right edge stays fixed; from left 10, width 100 and dx 200, the width clamps to 10
        // and the left becomes 100.
        r.left = start.left + start.width - r.width;
    }
    if (south)
        r.height = int(side(int64_t(start.height) + dy, minHeight));
    if (north) {
        r.height = int(side(int64_t(start.height) - dy, minHeight));
        r.top = start.top + start.height - r.height;
    }
    return r;
}

} // namespace zembrio
