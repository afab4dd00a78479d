/*
 * Turns Logo values into pixel points and rectangles for the surface primitives, and picks random
 * values where the any-word is given. A coordinate may be in pixels or turtle units. One for which
 * IsAnyWord holds becomes a random pixel whose margin comes from the "anypos" setting. Settings
 * are read through settingValue from the current process's locals or else from the globals.
 * Rectangles are two corners, or a corner with a width and height. filledIn turns zero extents
 * into the surface's size and orders the corners. Malformed lists throw eLogoException with the
 * matching error code.
 */
#include "graphics/surfaces/SurfaceInputs.h"

#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"

#include <algorithm>
#include <cstdlib>

namespace zembrio {

namespace {

// random(n): 0..n-1, and 0 for n <= 0.
int randomBelow(int64_t n)
{
    // n is capped at INT32_MAX before subtracting 1, so the int32 bound cannot overflow; n=1 asks
    // randomRange(0, 0).
    return n <= 0 ? 0 : int(randomRange(0, int32_t(std::min<int64_t>(n, INT32_MAX) - 1)));
}

int numberOr(tlogoobject* v, int fallback)
{
    // A null or non-numeric value gives the fallback; numbers are rounded half away from zero.
    return v && v->IsNumber() ? roundHalfAway(double(v->AsReal())) : fallback;
}

// The range rule of "anyangle" and "anypenwidth".
int anyInRange(std::string_view variable, int low, int high)
{
    // A number N sets the range 0..|N|. A list sets low and then high from its first two items, as
    // absolute values, and missing items keep the defaults. Example: anyangle [90 45] swaps to
    // 45..90 and gives 45 + randomBelow(46).
    if (tlogoobject* v = settingValue(variable)) {
        if (v->IsNumber()) {
            low = 0;
            high = std::abs(numberOr(v, 0));
        } else if (v->IsList()) {
            const std::vector<tlogoobject*> items = itemsOf(v);
            if (items.size() >= 1)
                low = std::abs(numberOr(items[0], low));
            if (items.size() >= 2)
                high = std::abs(numberOr(items[1], high));
        }
    }
    if (low > high)
        std::swap(low, high);
    // The width of the range is formed in int64, so high - low + 1 cannot overflow.
    return low + randomBelow(int64_t(high) - low + 1);
}

int clampedSum(int a, int64_t b)
{
    return int(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

} // namespace

tlogoobject* settingValue(std::string_view key)
{
    // The key goes through projectTextOr, with itself as the fallback, and only the text before
    // the first space is interned.
    std::string name = projectTextOr("name", key, key);
    name = name.substr(0, name.find(' '));
    const tNameCode code = Intern(name);
    // When the current process has a locals table, only that table is consulted, even if the name
    // is not found there.
    if (tProcessState* ps = currentProcess(); ps && ps->locals)
        return ps->locals->PeekValue(code);
    return globalVariables().PeekValue(code);
}

int anyPixel(int length, int axis)
{
    int margin = 10;
    if (tlogoobject* v = settingValue("anypos")) {
        if (v->IsNumber()) {
            margin = numberOr(v, 10);
        } else if (v->IsList()) {
            const std::vector<tlogoobject*> items = itemsOf(v);
            if (size_t(axis) < items.size())
                margin = numberOr(items[axis], 10);
        }
    }
    // Example: length 100 with the default margin 10 gives 10 + randomBelow(80), that is 10..89.
    // When the margins overlap, e.g. length 15 with margin 10, the answer is the centre, 7.
    int64_t range = int64_t(length) - 2 * int64_t(margin);
    if (range < 0) {
        margin = length / 2;
        range = 0;
    }
    return margin + randomBelow(range);
}

int anyAngle()
{
    return anyInRange("anyangle", 0, 359);
}

int anyPenWidth()
{
    return anyInRange("anypenwidth", 1, 20);
}

int anyLinePattern()
{
    // The result is 0..5, so pattern 6 (no line) is never chosen.
    return randomBelow(6);
}

std::vector<tlogoobject*> itemsOf(tlogoobject* list)
{
    // The cast assumes a list, so callers test IsList first.
    return listItems(static_cast<tLogoList*>(list));
}

tlogoobject* intPair(int a, int b)
{
    tListBuilder out;
    out.append(tValue(makeInt(a)).get());
    out.append(tValue(makeInt(b)).get());
    return freshList(out);
}

int pixelCoordinate(tSurface& s, tlogoobject* v, int axis)
{
    // Any other value is taken by AsInteger.
    if (v->IsAnyWord())
        return anyPixel(axis == 0 ? s.width() : s.height(), axis);
    return v->AsInteger();
}

std::pair<int, int> pixelPoint(tSurface& s, tlogoobject* v, errorConst error)
{
    // The caller picks the error code that bad input raises.
    if (!v->IsList())
        throw eLogoException(error, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(error, v);
    return {pixelCoordinate(s, items[0], 0), pixelCoordinate(s, items[1], 1)};
}

namespace {

// One coordinate of a turtle point as a pixel: "any" is a pixel already.
int turtleAxis(tSurface& s, tlogoobject* v, int axis)
{
    // The any-word gives a pixel directly. Otherwise only this axis is converted by passing 0 for
    // the other, since turtleToPixel converts both at once.
    if (v->IsAnyWord())
        return anyPixel(axis == 0 ? s.width() : s.height(), axis);
    int px = 0, py = 0;
    const double t = double(v->AsReal());
    s.turtleToPixel(axis == 0 ? t : 0, axis == 1 ? t : 0, px, py);
    return axis == 0 ? px : py;
}

std::pair<int, int> cornerOf(tSurface& s, tlogoobject* x, tlogoobject* y, bool turtle)
{
    if (turtle)
        return {turtleAxis(s, x, 0), turtleAxis(s, y, 1)};
    return {pixelCoordinate(s, x, 0), pixelCoordinate(s, y, 1)};
}

} // namespace

std::pair<int, int> integerPoint(tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    return {items[0]->AsInteger(), items[1]->AsInteger()};
}

std::pair<int, int> turtlePoint(tSurface& s, tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    // Both items are turtle coordinates, or the any-word.
    return cornerOf(s, items[0], items[1], true);
}

std::optional<tPixelRect> pixelCorners(tSurface& s, tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    // An empty list means no rectangle at all; the caller decides what that implies.
    if (items.empty())
        return std::nullopt;
    if (items.size() == 2) {
        const auto [x1, y1] = pixelPoint(s, items[0], erExpectPoint);
        const auto [x2, y2] = pixelPoint(s, items[1], erExpectPoint);
        return tPixelRect{x1, y1, x2, y2};
    }
    // Four items are x, y, width and height. Example: [10 20 30 40] gives 10,20,40,60, clamped to
    // int.
    if (items.size() == 4) {
        const int x = pixelCoordinate(s, items[0], 0), y = pixelCoordinate(s, items[1], 1);
        return tPixelRect{x, y, clampedSum(x, pixelCoordinate(s, items[2], 0)),
                          clampedSum(y, pixelCoordinate(s, items[3], 1))};
    }
    throw eLogoException(erExpectRect, v);
}

std::optional<tPixelRect> orderedRect(tSurface& s, tlogoobject* v)
{
    std::optional<tPixelRect> r = pixelCorners(s, v);
    if (r) {
        // Corners given in either order end up with left ≤ right and top ≤ bottom.
        if (r->left > r->right)
            std::swap(r->left, r->right);
        if (r->top > r->bottom)
            std::swap(r->top, r->bottom);
    }
    return r;
}

tPixelRect pictureRect(tSurface& s, tlogoobject* v, bool turtleCorners)
{
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    tPixelRect r;
    if (!items.empty()) {
        size_t next = 0;
        // The first corner: [x y] or two numbers.
        if (items[0]->IsList()) {
            const std::vector<tlogoobject*> p = itemsOf(items[0]);
            if (p.size() != 2)
                throw eLogoException(erExpectList2, items[0]);
            std::tie(r.left, r.top) = cornerOf(s, p[0], p[1], turtleCorners);
            next = 1;
        } else {
            if (items.size() < 2)
                throw eLogoException(erExpectRect, v);
            std::tie(r.left, r.top) = cornerOf(s, items[0], items[1], turtleCorners);
            next = 2;
        }
        // The rectangle starts with zero extent, so a corner given alone is filled out to the
        // surface's size by filledIn.
        r.right = r.left;
        r.bottom = r.top;
        // The second corner, or a width and a height counted right and down.
        if (next < items.size()) {
            if (items[next]->IsList()) {
                const std::vector<tlogoobject*> p = itemsOf(items[next]);
                if (p.size() != 2)
                    throw eLogoException(erExpectList2, items[next]);
                std::tie(r.right, r.bottom) = cornerOf(s, p[0], p[1], turtleCorners);
                next += 1;
            } else {
                if (next + 1 >= items.size())
                    throw eLogoException(erExpectRect, v);
                r.right = clampedSum(r.left, pixelCoordinate(s, items[next], 0));
                r.bottom = clampedSum(r.top, pixelCoordinate(s, items[next + 1], 1));
                next += 2;
            }
        }
        // Items left over after the second corner or the size are a structure error.
        if (next < items.size())
            throw eLogoException(erBadStructure, v);
    }
    // An empty list leaves r all zero, which filledIn turns into the whole surface
    // 0,0,width,height.
    return filledIn(s, r);
}

tPixelRect filledIn(const tSurface& s, tPixelRect r)
{
    // A zero extent becomes the surface's full size counted from the corner. Example: left 10 on a
    // surface 640 wide gives right 650, which is not clipped here.
    if (r.right == r.left)
        r.right = clampedSum(r.left, s.width());
    if (r.bottom == r.top)
        r.bottom = clampedSum(r.top, s.height());
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

tPixelRect clippedToSurface(const tSurface& s, tPixelRect r)
{
    // The rectangle is only clamped to the bitmap, not reordered, so an inverted input stays
    // empty.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s.width());
    r.bottom = std::min(r.bottom, s.height());
    return r;
}

} // namespace zembrio
