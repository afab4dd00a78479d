// A picture as a mouse cursor: cursors are 32 x 32, so a larger picture is scaled down to that size (its
// hotspot with it) and a smaller one sits at the top-left corner. In colour the picture is drawn on black
// with its mask as the transparent part; in monochrome its dark pixels are black and the others white.
#pragma once

#include "graphics/images/Picture.h"

#include <QCursor>

namespace zembrio {

inline constexpr int kCursorSize = 32;

// GUI thread (a cursor is a pixmap).
QCursor cursorOfPicture(const tLogoPicture& picture, bool colour);

} // namespace zembrio
