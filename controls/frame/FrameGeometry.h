// Where a framed control stands and what the mouse does to its frame, without a widget: the size clamp,
// the normal rectangle kept while the control is maximised, which part of the frame a point is on, and
// the rectangle a drag on that part gives. Plain arithmetic with no Qt, so that tables test it.
#pragma once

#include "controls/frame/FrameStyle.h"

#include <cstdint>

namespace zembrio {

inline constexpr int kFrameMinSide = 1;
inline constexpr int kFrameMaxSide = 16384;
// Along each edge of a sizing frame, this far from a corner the grip sizes both ways.
inline constexpr int kFrameGripLength = 16;

// Each side of a framed control is clamped into 1 … 16384 before anything is resized, so that no size a
// project gives makes the window system allocate what it cannot.
int clampFrameSide(int64_t side);

struct tFrameRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const tFrameRect&, const tFrameRect&) = default;
};

// Maximised, the control fills its container's client area and keeps the normal rectangle for the
// restore; a move or a size given meanwhile changes that normal rectangle.
class tFramePlacement {
public:
    bool maximised() const { return m_maximised; }
    void setMaximised(bool on) { m_maximised = on; }
    const tFrameRect& normal() const { return m_normal; }
    // The sides are clamped.
    void setNormal(const tFrameRect& rect);
    // The rectangle the control takes in a container whose client area is given.
    tFrameRect shown(const tFrameRect& area) const { return m_maximised ? area : m_normal; }

private:
    bool m_maximised = false;
    tFrameRect m_normal{0, 0, kFrameMinSide, kFrameMinSide};
};

// The part of a control's frame under a point (in the control's own pixels). The edges and corners are
// parts of the sizing frame, so only a control with one has them.
enum class tFramePart : uint8_t {
    outside, content, caption, border,
    left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight,
};
tFramePart framePartAt(const tFrameStyle& style, int width, int height, int x, int y);

// The normal rectangle after the pointer travelled (dx, dy) since a press on the part: the caption moves
// the control, an edge or a corner moves that edge or corner; the opposite edges stay where they were,
// and no side gets below the frame's own width or beyond the clamp. Other parts leave it unchanged.
tFrameRect draggedRect(const tFrameStyle& style, tFramePart part, const tFrameRect& start, int dx, int dy);

} // namespace zembrio
