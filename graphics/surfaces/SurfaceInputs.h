// How the background primitives read their inputs: points and rectangles in pixels or in turtle
// coordinates, and the word "any" wherever a coordinate, an angle, a pen width or a pattern is expected.
// Every reader raises the error that names the fault of the input's shape.
#pragma once

#include "core/errors/ErrorConst.h"
#include "core/values/LogoObject.h"
#include "graphics/surfaces/Surface.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrio {

// --- random values for "any" ---

// A random pixel along an axis of that length, kept off the edges by the margin that the variable
// "anypos" gives (a number for both axes or [mx my]; 10 without it). axis: 0 for x, 1 for y.
int anyPixel(int length, int axis);
// A random angle in the range of the variable "anyangle" (n: 0..|n|, [a b]: |a|..|b|; 0..359 without it).
int anyAngle();
// A random pen width in the range of "anypenwidth" (the same rule, 1..20 without it).
int anyPenWidth();
// A random line pattern: 0..5 (never "no line").
int anyLinePattern();

// The value of a setting variable that the program may set (by its name in the language, section
// "name", else the key itself), seen from the running process; nullptr when it has none.
tlogoobject* settingValue(std::string_view key);

// --- inputs ---

std::vector<tlogoobject*> itemsOf(tlogoobject* list);

// A pixel coordinate along an axis of the surface: an integer or "any".
int pixelCoordinate(tSurface& s, tlogoobject* v, int axis);
// [x y] in pixels; error for a non-list or another length (both "any"-aware).
std::pair<int, int> pixelPoint(tSurface& s, tlogoobject* v, errorConst error);
// [x y] in turtle coordinates, as a pixel (erExpectList2 unless a two-element list).
std::pair<int, int> turtlePoint(tSurface& s, tlogoobject* v);

// [[x1 y1] [x2 y2]] or [x y w h] in pixels, corners as given; nothing for []. erExpectList for a
// non-list, erExpectRect for another length, erExpectPoint for a corner that is not [x y].
std::optional<tPixelRect> pixelCorners(tSurface& s, tlogoobject* v);
// The same with the corners put in order (left <= right, top <= bottom).
std::optional<tPixelRect> orderedRect(tSurface& s, tlogoobject* v);

// A picture rectangle: [], or a first corner ([x y] or two numbers) followed by a second corner ([x y])
// or by two numbers w h (right = left + w, bottom = top + h in pixels). Corners are turtle coordinates
// when turtleCorners is set, pixels otherwise. A zero width or height becomes the bitmap's; the corners
// come out in order. erExpectList for a non-list, erBadStructure for anything left over, erExpectRect for
// a rectangle that stops half-way.
tPixelRect pictureRect(tSurface& s, tlogoobject* v, bool turtleCorners);

// A rectangle filled in: no width means the bitmap's width, no height its height; corners in order.
tPixelRect filledIn(const tSurface& s, tPixelRect r);

// The part of the rectangle inside the bitmap (may be empty).
tPixelRect clippedToSurface(const tSurface& s, tPixelRect r);

tlogoobject* intPair(int a, int b);

// Exactly two numbers, as integers (screen and background pixels); erExpectList2 otherwise.
std::pair<int, int> integerPoint(tlogoobject* v);

} // namespace zembrio
