// Pictures and the background: pictures put into it (placed, centred, tiled or stretched), parts of it
// taken out as images, the background as a picture property, elliptic arcs, and the background colour
// rules of pages and panes.
#pragma once

#include "core/primitives/Colours.h"
#include "graphics/images/LogoImage.h"
#include "graphics/surfaces/Surface.h"

#include <functional>

namespace zembrio {

class tmultiobject;
class tlogopane;

// The picture a value stands for: a file name (its first picture; only that is read with firstOnly), a
// drawing list drawn into a picture, or an image's first picture. erExpectImage for an empty value or
// any other kind, erEmptyImage when the source holds no picture.
tPictureRef pictureOfValue(tlogoobject* v, bool firstOnly = false);

enum tPutStyle { psUpperLeft = 0, psCentre = 1, psTile = 2, psStretch = 3 };

struct tPlacement {
    tPutStyle style = psCentre;
    tPixelRect target;        // in order, filled in (no zero width or height)
    double scaleX = 1, scaleY = 1; // of the picture's natural size (not for stretching)
};

// Draws the picture into the bitmap as the placement says, clipped to the target and the bitmap;
// transparent pixels leave the bitmap as it was. stop, asked now and then, ends a long drawing early.
// Answers the rectangle it touched.
tPixelRect drawPlaced(QImage& bitmap, const tLogoPicture& picture, const tPlacement& placement,
                      const std::function<bool()>& stop = {});

// Part of the background as a new image (the rectangle clipped to the bitmap; nothing left: all of it).
// opaque: a plain copy; otherwise the background colour becomes transparent. topLeftHotspot: the
// hotspot at (0, 0) rather than the centre.
tRef<tLogoImage> takePicture(tSurface& surface, tPixelRect r, bool opaque, bool topLeftHotspot);

// An elliptic arc in the box r (in order), counter-clockwise from where the line from the centre through
// start meets the ellipse to where the one through end does; the whole ellipse when both meet at the same
// place. Drawn with the surface's pen.
void ellipseArc(tSurface& surface, tPixelRect r, int startX, int startY, int endX, int endY);

// The nearest colour a display of that depth (bits per pixel) shows without dithering: 16 colours up to
// 8 bits, 5-6-5 bits at 15 and 16, every colour above.
tColour solidColour(tColour colour, int depth);
// The background colour an object gets for the colour asked: solid when its variable "solidBGColour"
// (or "solidBGColor") is true.
tColour backgroundColourFor(tmultiobject* object, tColour colour);
// A new pane's background: "bgcolour1" of its class, or "bgcolour2" when the first is the colour of the
// surface it is placed on, unless its creation list gave one; then cleaned in that colour.
void applyPaneBackground(tlogopane* pane);

} // namespace zembrio
