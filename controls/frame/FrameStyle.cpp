/*
 * Maps the project's frame style (0 to 2) and the title bar onto the three style bits, and the
 * bits onto margins.
 */
#include "controls/frame/FrameStyle.h"

namespace zembrio {

int tFrameStyle::style() const
{
    return has(bSizing) ? 2 : has(bBorder) ? 1 : 0;
}

void tFrameStyle::setStyle(int style)
{
    const bool titleBarBefore = titleBar();
    m_bits &= uint8_t(~(bBorder | bSizing));
    if (style == 1)
        m_bits |= bBorder;
    else if (style == 2)
        m_bits |= bSizing;
    // Clearing the border drops a title bar, so one shown before is set again, along with its
    // border.
    if (titleBarBefore)
        setTitleBar(true);
}

void tFrameStyle::setTitleBar(bool shown)
{
    if (shown)
        m_bits |= bBorder | bCaption;
    else
        m_bits &= uint8_t(~(bBorder | bCaption));
}

tFrameMargins tFrameStyle::margins() const
{
    const int side = (has(bBorder) ? kFrameBorderWidth : 0) + (has(bSizing) ? kFrameSizingWidth : 0);
    // For example, a sizing frame plus a title bar gives sides of 5 and a top of 23.
    return {side, side + (titleBar() ? kFrameCaptionHeight : 0), side, side};
}

} // namespace zembrio
