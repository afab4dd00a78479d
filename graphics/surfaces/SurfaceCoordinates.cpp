/*
 * Converts between turtle coordinates, background pixels and screen pixels, and registers the
 * coordinate and pointer primitives. Screen facts come from hooks set by setScreenHooks. Each use
 * copies the hook set under its mutex and calls the hooks unlocked. When a hook is missing or
 * answers false, the surface's pixel frame (top-left at 0,0) stands in for the screen and the
 * pointer is a point kept here. The conversions of a page or pane use that owner. The main
 * object's versions look for the nearest owner of the current object, and otherwise return the
 * point as integers.
 */
#include "graphics/surfaces/SurfaceCoordinates.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "runtime/PrimitiveFamily.h"

#include <algorithm>
#include <mutex>

namespace zembrio {

namespace {

tScreenHooks gHooks;
std::mutex gHooksLock;

// The hooks are copied under the lock so they run without it; a hook may itself call
// setScreenHooks.
tScreenHooks hooks()
{
    std::lock_guard lock(gHooksLock);
    return gHooks;
}

// The pointer while no widget side answers: where it was last put.
std::mutex gKeptPointerLock;
tScreenPoint gKeptPointer;

int clampedInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

tScreenPoint topLeftOnScreen(tSurfaceOwner& owner)
{
    tScreenPoint at;
    const tScreenHooks h = hooks();
    // No hook, or one that answers false, gives (0,0), so screen and pixel coordinates coincide.
    if (h.surfaceTopLeft && h.surfaceTopLeft(dynamic_cast<tlogoobject*>(&owner), at))
        return at;
    return {};
}

// --- inputs and outputs ---

// Turtle coordinates of a background pixel, as whole numbers.
tlogoobject* turtlePair(const tSurface& s, int px, int py)
{
    // This inverts turtleToPixel without rounding, clamped to int. Example: origin (100,50) and
    // pixel (104,52) give [4 -2].
    return intPair(clampedInt(int64_t(px) - s.originX()), clampedInt(int64_t(s.originY()) - py));
}

// Objects on a page or pane find its procedures too: they convert with it.
tSurfaceOwner& ownerHere(tArgs& a)
{
    tSurfaceOwner* owner = nearestSurfaceOwner(a.ps.currentObject);
    // An object with no page or pane above it, or whose owner has no surface, gets
    // erInvalidParent.
    if (!owner || !owner->surface)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    return *owner;
}

// --- the conversions of one page or pane ---

tlogoobject* toScreenOf(tSurfaceOwner& owner, tlogoobject* point)
{
    // The conversion goes turtle point, then background pixel, then screen. toObjectOf below is
    // the reverse.
    const auto [px, py] = turtlePoint(*owner.surface, point);
    const tScreenPoint at = pixelToScreen(owner, px, py);
    return intPair(at.x, at.y);
}

tlogoobject* toObjectOf(tSurfaceOwner& owner, tlogoobject* point)
{
    const auto [sx, sy] = integerPoint(point);
    const tScreenPoint p = screenToPixel(owner, sx, sy);
    return turtlePair(*owner.surface, p.x, p.y);
}

tlogoobject* toAbsoluteOf(tSurfaceOwner& owner, tlogoobject* point)
{
    const auto [px, py] = turtlePoint(*owner.surface, point);
    return intPair(px, py);
}

tlogoobject* toCartesianOf(tSurfaceOwner& owner, tlogoobject* point)
{
    const auto [px, py] = integerPoint(point);
    return turtlePair(*owner.surface, px, py);
}

// The pointer goes to the turtle point; the surface takes it as the place it last saw the pointer, so
// that its "mousepos" answers it before the widget reports a move (and where no widget ever will).
tlogoobject* setMousePosOn(tSurfaceOwner& owner, tlogoobject* point)
{
    tSurface& s = *owner.surface;
    const auto [px, py] = turtlePoint(s, point);
    movePointerTo(pixelToScreen(owner, px, py));
    // Fields other than the kind, button and position keep the surface's last mouse state.
    tSurfaceMouse m = s.mouse();
    m.kind = tSurfaceMouse::move;
    m.button = 0;
    m.x = px;
    m.y = py;
    s.setMouse(m);
    return nullptr;
}

using tConversion = tlogoobject* (*)(tSurfaceOwner& owner, tlogoobject* point);

// The conversion is a template argument, so each table entry is a plain function with the
// primitive signature.
template <tConversion convert>
tlogoobject* onSurface(tArgs& a)
{
    return convert(ownerHere(a), a[0]);
}

constexpr tSurfacePrimitive kSurfacePrimitives[] = {
    {"toscreen", 1, onSurface<toScreenOf>},        {"toobject", 1, onSurface<toObjectOf>},
    {"toabsolute", 1, onSurface<toAbsoluteOf>},    {"tocartesian", 1, onSurface<toCartesianOf>},
    {"setmousepos", 1, onSurface<setMousePosOn>},  {".setmousepos", 1, onSurface<setMousePosOn>},
};

// All six surface primitives in the table are passed to addSurfacePrimitives for the class this
// extension receives.
const tSurfaceClassExtension surfaceCoordinates([](tmultiobject* cls) { addSurfacePrimitives(cls, kSurfacePrimitives); });

// --- the main object's: the nearest page or pane of the current object, else screen pixels as they are ---

template <tConversion convert>
tlogoobject* nearestOrScreen(tArgs& a)
{
    // Without a surface owner, the point comes back unchanged as two integers.
    if (tSurfaceOwner* owner = nearestSurfaceOwner(a.ps.currentObject); owner && owner->surface)
        return convert(*owner, a[0]);
    const auto [x, y] = integerPoint(a[0]);
    return intPair(x, y);
}

tlogoobject* mousePos(tArgs&)
{
    const tScreenPoint at = pointerPosition();
    return intPair(at.x, at.y);
}

tlogoobject* setMousePos(tArgs& a)
{
    const auto [x, y] = integerPoint(a[0]);
    // On the main object the point is already in screen pixels, and no surface's mouse state is
    // updated.
    movePointerTo({x, y});
    return nullptr;
}

constexpr tPrimitiveEntry kCoordinates[] = {
    {"toscreen", 1, false, nearestOrScreen<toScreenOf>},
    {"toobject", 1, false, nearestOrScreen<toObjectOf>},
    {"toabsolute", 1, false, nearestOrScreen<toAbsoluteOf>},
    {"tocartesian", 1, false, nearestOrScreen<toCartesianOf>},
};

constexpr tPrimitiveEntry kPointer[] = {
    {"mousepos", 0, false, mousePos},
    {"setmousepos", 1, false, setMousePos},
};

const tPrimitiveFamily coordinates(tCatalogueSection::coordinates, [](tPrimitiveRegistrar& r) { r.add(kCoordinates); });
// The pointer primitives are filed under the text input/output section, not coordinates.
const tPrimitiveFamily pointer(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kPointer); });

} // namespace

void setScreenHooks(tScreenHooks h)
{
    std::lock_guard lock(gHooksLock);
    gHooks = h;
}

tScreenPoint pointerPosition()
{
    tScreenPoint at;
    const tScreenHooks h = hooks();
    // The widget's answer wins; otherwise the point last given to movePointerTo is returned.
    if (h.pointer && h.pointer(at))
        return at;
    std::lock_guard lock(gKeptPointerLock);
    return gKeptPointer;
}

void movePointerTo(tScreenPoint to)
{
    {
        // The kept point is updated even when a hook moves the real pointer, so it stays current
        // if the widget side later stops answering.
        std::lock_guard lock(gKeptPointerLock);
        gKeptPointer = to;
    }
    const tScreenHooks h = hooks();
    if (h.movePointer)
        h.movePointer(to);
}

tScreenPoint pixelToScreen(tSurfaceOwner& owner, int px, int py)
{
    const tScreenPoint at = topLeftOnScreen(owner);
    // The sum is done in int64 and clamped, so a far pixel cannot wrap around.
    return {clampedInt(int64_t(at.x) + px), clampedInt(int64_t(at.y) + py)};
}

tScreenPoint screenToPixel(tSurfaceOwner& owner, int sx, int sy)
{
    const tScreenPoint at = topLeftOnScreen(owner);
    return {clampedInt(int64_t(sx) - at.x), clampedInt(int64_t(sy) - at.y)};
}

tSurfaceOwner* nearestSurfaceOwner(tlogoobject* object)
{
    // The search walks the container chain. An object that isn't a tmultiobject yields nullptr at
    // once.
    for (auto* o = dynamic_cast<tmultiobject*>(object); o; o = o->container())
        if (auto* owner = dynamic_cast<tSurfaceOwner*>(o))
            return owner;
    return nullptr;
}

} // namespace zembrio
