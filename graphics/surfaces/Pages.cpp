// The page and pane classes: their properties and the background primitives every page and pane answers.
#include "graphics/surfaces/Pages.h"

#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/ObjectList.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <algorithm>
#include <optional>

namespace zembrio {

void tSurfaceOwner::makeSurface(int width, int height)
{
    surface = std::make_shared<tSurface>(width, height);
    change([&](tControlState& s) {
        s.width = width;
        s.height = height;
    });
}

void tSurfaceOwner::resizeTo(int width, int height)
{
    if (!validSurfaceSize(width, height)) {
        const tValue culprit(makeWord(std::to_string(width) + " " + std::to_string(height)));
        throw eLogoException(erMinMax, kMinSurfaceSide, kMaxSurfaceSide, culprit.get());
    }
    tSurface& s = *surface;
    // An origin still in the centre stays in the centre.
    const bool centred = s.originX() == s.width() / 2 && s.originY() == s.height() / 2;
    s.resize(width, height);
    if (centred)
        s.setOrigin(width / 2, height / 2);
    s.objects().surfaceResized();
    tVisibleObject::resizeTo(width, height);
}

tlogopage::tlogopage()
{
    makeSurface(kPageWidth, kPageHeight);
}

tlogopage::~tlogopage()
{
    removePage(this);
}

void tlogopage::AfterCreation()
{
    if (!isInstance())
        return;
    registerContainerPrimitives(*this, true);
    addPage(this, name(), surface);
}

void tlogopage::KindCleanUp()
{
    removePage(this);
}

tlogopane::tlogopane()
{
    makeSurface(kPaneWidth, kPaneHeight);
}

tSurface* surfaceOf(tlogoobject* object)
{
    auto* owner = dynamic_cast<tSurfaceOwner*>(object);
    return owner ? owner->surface.get() : nullptr;
}

namespace {

// --- inputs ---

tSurface& surfaceIn(tlogoobject* object)
{
    tSurface* s = surfaceOf(object);
    if (!s)
        throw eLogoException(erInvalidParent, object);
    return *s;
}

tSurface& here(tArgs& a)
{
    return surfaceIn(a.ps.currentObject);
}

std::vector<tlogoobject*> itemsOf(tlogoobject* list)
{
    return listItems(static_cast<tLogoList*>(list));
}

tlogoobject* intPair(int a, int b)
{
    tListBuilder out;
    out.append(tValue(makeInt(a)).get());
    out.append(tValue(makeInt(b)).get());
    return freshList(out);
}

// Two integers; error names the fault of any other shape.
std::pair<int, int> integerPair(tlogoobject* v, errorConst error)
{
    if (!v->IsList())
        throw eLogoException(error, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(error, v);
    return {items[0]->AsInteger(), items[1]->AsInteger()};
}

// [x y] in turtle coordinates, as a pixel.
std::pair<int, int> turtlePoint(tSurface& s, tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    int px = 0, py = 0;
    s.turtleToPixel(double(items[0]->AsReal()), double(items[1]->AsReal()), px, py);
    return {px, py};
}

int clampedSum(int a, int b)
{
    return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// [[x1 y1] [x2 y2]] or [x y w h] in pixels, corners as given; nothing for [].
std::optional<tPixelRect> pixelCorners(tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.empty())
        return std::nullopt;
    if (items.size() == 2) {
        const auto [x1, y1] = integerPair(items[0], erExpectPoint);
        const auto [x2, y2] = integerPair(items[1], erExpectPoint);
        return tPixelRect{x1, y1, x2, y2};
    }
    if (items.size() == 4) {
        const int x = items[0]->AsInteger(), y = items[1]->AsInteger();
        return tPixelRect{x, y, clampedSum(x, items[2]->AsInteger()), clampedSum(y, items[3]->AsInteger())};
    }
    throw eLogoException(erExpectRect, v);
}

std::optional<tPixelRect> orderedRect(tlogoobject* v)
{
    std::optional<tPixelRect> r = pixelCorners(v);
    if (r) {
        if (r->left > r->right)
            std::swap(r->left, r->right);
        if (r->top > r->bottom)
            std::swap(r->top, r->bottom);
    }
    return r;
}

void fireClean(tlogoobject* object)
{
    tEventStart start;
    start.object = object;
    start.event = Intern("\xB7onClean");
    fireEvent(std::move(start));
}

// --- primitives ---

tlogoobject* cleanBackground(tArgs& a)
{
    here(a).clean();
    fireClean(a.ps.currentObject);
    return nullptr;
}

// Every object on the surface goes home first.
tlogoobject* clearScreen(tArgs& a)
{
    clearScreenRecords(here(a));
    return cleanBackground(a);
}

tlogoobject* dotColourAt(tArgs& a)
{
    tSurface& s = here(a);
    const auto [px, py] = turtlePoint(s, a[0]);
    return colourToValue(s.pixelAt(px, py));
}

tlogoobject* upperLeft(tArgs& a)
{
    tSurface& s = here(a);
    return intPair(-s.originX(), s.originY());
}

tlogoobject* bgLine(tArgs& a)
{
    tSurface& s = here(a);
    if (std::optional<tPixelRect> r = pixelCorners(a[0]))
        s.line(r->left, r->top, r->right, r->bottom);
    return nullptr;
}

// A shape in a pixel rectangle whose corners are put in order first.
template <void (tSurface::*draw)(tPixelRect, bool), bool filled>
tlogoobject* bgShape(tArgs& a)
{
    tSurface& s = here(a);
    if (std::optional<tPixelRect> r = orderedRect(a[0]))
        (s.*draw)(*r, filled);
    return nullptr;
}

tlogoobject* bgFill(tArgs& a)
{
    tSurface& s = here(a);
    const auto [x, y] = integerPair(a[0], erExpectList2);
    s.fill(x, y);
    return nullptr;
}

tlogoobject* bgDots(tArgs& a)
{
    tSurface& s = here(a);
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    const auto [cx, cy] = integerPair(a[0], erExpectPoint);
    const int32_t count = a[1]->AsInteger();
    const int32_t radius = a[2]->AsInteger();
    tProcessState& ps = a.ps;
    s.dots(cx, cy, count, radius, [](int n) { return n <= 0 ? 0 : int(randomRange(0, n - 1)); },
           [&ps] { return ps.stopRequested(); });
    return nullptr;
}

struct tPagePrimitive {
    const char* key;
    int32_t inputs;
    tMainProc proc;
};

constexpr tPagePrimitive kPagePrimitives[] = {
    {"clearscreen", 0, clearScreen},
    {"cleanbgpicture", 0, cleanBackground},
    {"dotcolourat", 1, dotColourAt},
    {"upperleft", 0, upperLeft},
    {"bgline", 1, bgLine},
    {"bgdots", 3, bgDots},
    {"bgfilledrectangle", 1, bgShape<&tSurface::rectangle, true>},
    {"bgrectangle", 1, bgShape<&tSurface::rectangle, false>},
    {"bgfilledellipse", 1, bgShape<&tSurface::ellipse, true>},
    {"bgellipse", 1, bgShape<&tSurface::ellipse, false>},
    {"bgfill", 1, bgFill},
    {"allturtles", 0, allTurtlesPrimitive},
    {"overlappedpos", 1, overlappedPosPrimitive},
    {"reorder", 1, reorderPrimitive},
};

// --- properties ---

tlogoobject* getBgColour(tmultiobject* o)
{
    return colourToValue(surfaceIn(o).bgColour.load());
}

void setBgColour(tmultiobject* o, tlogoobject* v)
{
    tSurface& s = surfaceIn(o);
    // Every colour of the bitmap shows solidly, so "solidBGColour" has nothing to change.
    s.bgColour = v->AsColour();
    s.clean();
    fireClean(o);
}

tlogoobject* getLineColour(tmultiobject* o)
{
    return colourToValue(surfaceIn(o).lineColour.load());
}

void setLineColour(tmultiobject* o, tlogoobject* v)
{
    surfaceIn(o).lineColour = v->AsColour();
}

// Wider pens than this only slow the drawing down: every bitmap fits inside one.
inline constexpr int kMaxLineWidth = 2 * kMaxSurfaceSide;

tlogoobject* getLineWidth(tmultiobject* o)
{
    return makeInt(surfaceIn(o).lineWidth.load());
}

void setLineWidth(tmultiobject* o, tlogoobject* v)
{
    tSurface& s = surfaceIn(o);
    s.lineWidth = v->IsAnyWord() ? int(randomRange(1, 20)) : v->AsIntegerInRange(0, kMaxLineWidth);
}

tlogoobject* getLinePattern(tmultiobject* o)
{
    return makeInt(surfaceIn(o).linePattern.load());
}

void setLinePattern(tmultiobject* o, tlogoobject* v)
{
    tSurface& s = surfaceIn(o);
    s.linePattern = v->IsAnyWord() ? int(randomRange(0, 5)) : v->AsIntegerInRange(0, kPatternNone);
}

tlogoobject* getOrigin(tmultiobject* o)
{
    tSurface& s = surfaceIn(o);
    return intPair(s.originX(), s.originY());
}

void setOrigin(tmultiobject* o, tlogoobject* v)
{
    const auto [x, y] = integerPair(v, erExpectList2);
    surfaceIn(o).setOrigin(x, y);
}

void registerSurfaceClass(tMainLogoObject& main, const char* key, tObjectMaker maker)
{
    auto* cls = new tLogoControlPrototype();
    cls->setName(primaryName("class", key));
    cls->addBaseParent(&main);
    cls->creationClass = maker;
    cls->propertyClass = true;
    cls->ownVariables().SetValue(fixedCodes().namePrefix, tValue(makeWord(primaryName("prefix", key))).get());
    registerProperty(cls, 39, getBgColour, setBgColour);
    registerProperty(cls, 35, getLineColour, setLineColour);
    registerProperty(cls, 36, getLineWidth, setLineWidth);
    registerProperty(cls, 123, getLinePattern, setLinePattern);
    registerProperty(cls, 34, getOrigin, setOrigin);
    for (const tPagePrimitive& p : kPagePrimitives)
        for (tNameCode code : Aliases(p.key))
            cls->ownMethods().Add(new tMainPasProcDesc(code, p.inputs, false, p.proc));
    cls->finishPrototype();
    main.registerChild(cls);
    cls->owner = &main;
}

// Positions of controls on a page or pane count from its origin, y upwards.
bool toLogical(tmultiobject* container, int px, int py, double& x, double& y)
{
    tSurface* s = surfaceOf(container);
    if (s)
        s->pixelToTurtle(px, py, x, y);
    return s != nullptr;
}

bool toPixel(tmultiobject* container, double x, double y, int& px, int& py)
{
    tSurface* s = surfaceOf(container);
    if (s)
        s->turtleToPixel(x, y, px, py);
    return s != nullptr;
}

const bool gConversionInstalled = [] {
    setDestinationConversion({toLogical, toPixel});
    return true;
}();

const tBuiltinClasses surfaceClasses([](tMainLogoObject& main) {
    registerSurfaceClass(main, "page", [] { return static_cast<tmultiobject*>(new tlogopage()); });
    registerSurfaceClass(main, "pane", [] { return static_cast<tmultiobject*>(new tlogopane()); });
});

} // namespace

} // namespace zembrio
