// The frame that a framed control (a web window, a media player) draws around its content, without a
// widget: which parts it has and how wide they are.
// Plain arithmetic with no Qt, so that tables test it; the controls' objects and their frame widget
// share it.
//
// The parts follow three style bits, as a window style would hold them: a thin border, a caption bit (the
// border and the caption bit together make the title bar) and a sizing frame. The frame style a project
// reads and sets (0 none, 1 thin border, 2 sizing frame) and the title bar are views of those bits.
#pragma once

#include <cstdint>

namespace zembrio {

inline constexpr int kFrameBorderWidth = 1;   // the thin border, on every side
inline constexpr int kFrameSizingWidth = 4;   // the sizing frame, on every side, grips included
inline constexpr int kFrameCaptionHeight = 18; // the caption strip, under the top border
struct tFrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const tFrameMargins&, const tFrameMargins&) = default;
};

class tFrameStyle {
public:
    enum tBit : uint8_t { bBorder = 1, bCaption = 2, bSizing = 4 };

    uint8_t bits() const { return m_bits; }
    bool has(tBit bit) const { return (m_bits & bit) != 0; }

    // 2 with a sizing frame, else 1 with a thin border, else 0.
    int style() const;
    // 0: neither border nor sizing frame; 1: a thin border; 2: a sizing frame. A title bar shown before
    // stays shown (it brings its border back). The caller has checked the range.
    void setStyle(int style);

    // Shown when both the border and the caption bit are set.
    bool titleBar() const { return has(bBorder) && has(bCaption); }
    // Showing sets both bits; hiding clears both, which takes a thin border away too.
    void setTitleBar(bool shown);

    // How far the content lies inside the control's outer edge.
    tFrameMargins margins() const;

    friend bool operator==(const tFrameStyle&, const tFrameStyle&) = default;

private:
    uint8_t m_bits = 0; // a new framed control has neither border nor title bar
};

} // namespace zembrio
