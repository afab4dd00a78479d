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
#include "graphics/surfaces/BackgroundPictures.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/ObjectList.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/surfaces/SurfaceUndo.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <algorithm>
#include <optional>

namespace zembrio {

// Creates the bitmap at the given size and records the same width and height in the control state,
// so the control's size matches the surface from the start; the page and pane constructors call it
// with their default sizes.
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
    // A refused size throws before the surface is touched, so a failed resize leaves the bitmap as
    // it was; the culprit is both numbers joined into one word, as in "5000 5000".
    if (!validSurfaceSize(width, height)) {
        const tValue culprit(makeWord(std::to_string(width) + " " + std::to_string(height)));
        // Sides that are each fine but too many pixels together: the limit is the count, not a side.
        const bool sidesFit = std::min(width, height) >= kMinSurfaceSide && std::max(width, height) <= kMaxSurfaceSide;
        // When each side lies within kMinSurfaceSide..kMaxSurfaceSide but the size is still
        // refused, the error gives the pixel range 0..kMaxSurfaceArea; a side outside its range
        // gets the side range instead.
        if (sidesFit)
            throw eLogoException::withVariant(erMinMax, "pixels", 0, kMaxSurfaceArea, culprit.get());
        throw eLogoException(erMinMax, kMinSurfaceSide, kMaxSurfaceSide, culprit.get());
    }
    // The centre test uses the old size, so it must come before resize: a 796 by 499 page with its
    // origin at (398, 249) resized to 400 by 300 gets the origin (200, 150).
    tSurface& s = *surface;
    // An origin still in the centre stays in the centre.
    const bool centred = s.originX() == s.width() / 2 && s.originY() == s.height() / 2;
    s.resize(width, height);
    if (centred)
        s.setOrigin(width / 2, height / 2);
    // The object records hear of the new size first, and the base class's resizeTo runs only after
    // the surface has it.
    s.objects().surfaceResized();
    tVisibleObject::resizeTo(width, height);
}

void tSurfaceOwner::controlChanged()
{
    // With no hook installed nothing happens; surfaceMade and surfaceGone below follow the same
    // rule.
    if (auto changed = surfaceWindowHooks().changed)
        changed(this);
}

namespace {

void surfaceMade(tSurfaceOwner* owner)
{
    if (auto made = surfaceWindowHooks().made)
        made(owner);
}

// Called by destructors: a window that cannot be told (no memory left for the hand-over) keeps its
// screen, which holds the surface alive, rather than ending the program.
void surfaceGone(tSurfaceOwner* owner) noexcept
{
    try {
        if (auto gone = surfaceWindowHooks().gone)
            gone(owner);
    } catch (const std::exception&) {
    }
}

} // namespace

// Every new page starts at kPageWidth by kPageHeight, 796 by 499.
tlogopage::tlogopage()
{
    makeSurface(kPageWidth, kPageHeight);
}

tlogopage::~tlogopage()
{
    // Order on the way out: the page leaves the page list, its surface's undo is forgotten, then
    // the window hook is told; surfaceGone is noexcept, so a hook failure cannot escape the
    // destructor.
    removePage(this);
    forgetUndo(surface.get());
    surfaceGone(this);
}

void tlogopage::AfterCreation()
{
    // Only instances go further; the class object itself is never listed as a page or handed to a
    // window.
    if (!isInstance())
        return;
    registerContainerPrimitives(*this, true);
    addPage(this, name(), surface);
    // The window hook is told last, once the page is in the list under its name.
    surfaceMade(this);
}

void tlogopage::KindCleanUp()
{
    // The page's current objects are cleared, then it gets the same removal and window hand-over
    // as in the destructor.
    who.clear();
    removePage(this);
    surfaceGone(this);
}

tlogopane::tlogopane()
{
    // Every new pane starts at kPaneWidth by kPaneHeight, 100 by 100.
    makeSurface(kPaneWidth, kPaneHeight);
}

tlogopane::~tlogopane()
{
    forgetUndo(surface.get());
}

void tlogopane::AfterCreation()
{
    if (isInstance()) {
        // The pane background is applied before the window is told of the pane.
        applyPaneBackground(this);
        surfaceMade(this);
    }
}

void tlogopane::KindCleanUp()
{
    surfaceGone(this);
}

tSurface* surfaceOf(tlogoobject* object)
{
    auto* owner = dynamic_cast<tSurfaceOwner*>(object);
    // dynamic_cast gives nullptr for any object that is neither a page nor a pane, and for a null
    // object.
    return owner ? owner->surface.get() : nullptr;
}

tlogopane& currentPane(tArgs& a)
{
    auto* pane = dynamic_cast<tlogopane*>(a.ps.currentObject);
    if (!pane)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    return *pane;
}

namespace {

// --- inputs ---

tSurface& surfaceIn(tlogoobject* object)
{
    tSurface* s = surfaceOf(object);
    // The error names the object that has no surface.
    if (!s)
        throw eLogoException(erInvalidParent, object);
    return *s;
}

tSurface& here(tArgs& a)
{
    return surfaceIn(a.ps.currentObject);
}

void fireClean(tlogoobject* object)
{
    // Sends the event for the given object through fireEvent; both cleaning paths below, the
    // primitive and setting the background colour, end with it.
    tEventStart start;
    start.object = object;
    start.event = Intern("\xB7onClean");
    fireEvent(std::move(start));
}

// --- primitives ---

tlogoobject* cleanBackground(tArgs& a)
{
    // The surface is cleaned before the event fires, so its handlers run after the background is
    // already clean.
    here(a).clean();
    fireClean(a.ps.currentObject);
    return nullptr;
}

// Every object on the surface goes home first.
tlogoobject* clearScreen(tArgs& a)
{
    // Records are reset before the background is cleaned and the event fires.
    clearScreenRecords(here(a));
    return cleanBackground(a);
}

tlogoobject* dotColourAt(tArgs& a)
{
    tSurface& s = here(a);
    // The input is a point in turtle coordinates, turned into a pixel before the colour is read.
    const auto [px, py] = turtlePoint(s, a[0]);
    return colourToValue(s.pixelAt(px, py));
}

tlogoobject* upperLeft(tArgs& a)
{
    tSurface& s = here(a);
    // Turtle coordinates of pixel (0, 0): with the origin at (398, 249) this answers [-398 249],
    // since x counts right of the origin and y upwards.
    return intPair(-s.originX(), s.originY());
}

tlogoobject* bgLine(tArgs& a)
{
    tSurface& s = here(a);
    // Unlike the shapes, the corners go to line in the order given; an input that pixelCorners
    // turns down draws nothing.
    if (std::optional<tPixelRect> r = pixelCorners(s, a[0]))
        s.line(r->left, r->top, r->right, r->bottom);
    return nullptr;
}

// A shape in a pixel rectangle whose corners are put in order first.
template <void (tSurface::*draw)(tPixelRect, bool), bool filled>
tlogoobject* bgShape(tArgs& a)
{
    // The member function and the filled flag are fixed at compile time, so all four shape entries
    // in the table share this one body.
    tSurface& s = here(a);
    if (std::optional<tPixelRect> r = orderedRect(s, a[0]))
        (s.*draw)(*r, filled);
    return nullptr;
}

tlogoobject* bgFill(tArgs& a)
{
    tSurface& s = here(a);
    const auto [x, y] = pixelPoint(s, a[0], erExpectList2);
    s.fill(x, y);
    return nullptr;
}

tlogoobject* bgDots(tArgs& a)
{
    tSurface& s = here(a);
    // The list test comes first, so a word is reported as erExpectList rather than through
    // pixelPoint's erExpectPoint.
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    const auto [cx, cy] = pixelPoint(s, a[0], erExpectPoint);
    const int32_t count = a[1]->AsInteger();
    const int32_t radius = a[2]->AsInteger();
    tProcessState& ps = a.ps;
    // The picker answers an index in 0..n-1 and 0 for any n of 0 or less, so randomRange never
    // gets an empty range; the second callback lets a long spray end once the process is asked to
    // stop.
    s.dots(cx, cy, count, radius, [](int n) { return n <= 0 ? 0 : int(randomRange(0, n - 1)); },
           [&ps] { return ps.stopRequested(); });
    return nullptr;
}

// Each entry gives a name, the number of inputs the function reads from a, and the function;
// registerSurfaceClass adds the whole table to both the page and the pane class.
constexpr tClassCommand kPagePrimitives[] = {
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
    // The colour goes through backgroundColourFor, and the flag records that a colour was set;
    // cleaning the surface afterwards means that setting the background colour wipes what was
    // drawn.
    s.bgColour = backgroundColourFor(o, v->AsColour());
    if (auto* owner = dynamic_cast<tSurfaceOwner*>(o))
        owner->bgColourGiven = true;
    s.clean();
    fireClean(o);
}

tlogoobject* getLineColour(tmultiobject* o)
{
    return colourToValue(surfaceIn(o).lineColour.load());
}

void setLineColour(tmultiobject* o, tlogoobject* v)
{
    // Unlike the background colour, this cleans nothing: only later drawing uses it.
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
    // Any word selects anyPenWidth(); a number is taken only within 0..kMaxLineWidth.
    s.lineWidth = v->IsAnyWord() ? anyPenWidth() : v->AsIntegerInRange(0, kMaxLineWidth);
}

tlogoobject* getLinePattern(tmultiobject* o)
{
    return makeInt(surfaceIn(o).linePattern.load());
}

void setLinePattern(tmultiobject* o, tlogoobject* v)
{
    tSurface& s = surfaceIn(o);
    // As with width: any word selects anyLinePattern(), and a number must lie within
    // 0..kPatternNone.
    s.linePattern = v->IsAnyWord() ? anyLinePattern() : v->AsIntegerInRange(0, kPatternNone);
}

tlogoobject* getOrigin(tmultiobject* o)
{
    tSurface& s = surfaceIn(o);
    // The origin is in pixels from the top-left corner, not in turtle coordinates.
    return intPair(s.originX(), s.originY());
}

void setOrigin(tmultiobject* o, tlogoobject* v)
{
    tSurface& s = surfaceIn(o);
    const auto [x, y] = pixelPoint(s, v, erExpectList2);
    s.setOrigin(x, y);
}

// "width" and "height": one side of the background at a time, so that a creation list may give either.
template <bool width>
tlogoobject* getSide(tmultiobject* o)
{
    return makeInt(width ? surfaceIn(o).width() : surfaceIn(o).height());
}

// The other side is kept: setting width 400 on a 796 by 499 page calls resizeTo(400, 499), so the
// checks and the origin rule of resizeTo apply to it.
template <bool width>
void setSide(tmultiobject* o, tlogoobject* v)
{
    const tSurface& s = surfaceIn(o);
    const int32_t n = v->AsInteger();
    dynamic_cast<tSurfaceOwner&>(*o).resizeTo(width ? n : s.width(), width ? s.height() : n);
}

tlogoobject* noPrinting(tArgs&)
{
    // Always throws erNoPrint; it never answers a value.
    throw eLogoException(erNoPrint);
}

// A page is always shown while it is the page of its window: it has no "showme" or "hideme", and it
// answers "printme", which this runtime cannot do.
void ownPageEntries(tmultiobject* cls)
{
    // The pageWho property is registered first, then every alias of "printme" gets its own
    // no-input method that runs noPrinting.
    registerPageWho(cls);
    for (tNameCode code : Aliases("printme"))
        cls->ownMethods().Add(new tMainPasProcDesc(code, 0, false, noPrinting));
}

void dropPageCommands(tLogoControlPrototype* cls)
{
    // Each alias is removed both from the class's own methods and, when the class has one, from
    // its group table; names that are absent are skipped.
    tLogoTab* group = groupTableOf(cls);
    for (const char* key : {"showme", "hideme"})
        for (tNameCode code : Aliases(key)) {
            cls->ownMethods().RemoveIfPresent(code);
            if (group)
                group->RemoveIfPresent(code);
        }
}

std::vector<void (*)(tmultiobject*)>& surfaceExtensions()
{
    // A function-local static is built on first use, so tSurfaceClassExtension objects in other
    // files can add to it during static initialisation whatever order the files start in.
    static std::vector<void (*)(tmultiobject*)> extensions;
    return extensions;
}

tLogoControlPrototype* registerSurfaceClass(tMainLogoObject& main, const char* key, tObjectMaker maker,
                                            void (*own)(tmultiobject*) = nullptr)
{
    // Order matters: class-specific entries, then the shared properties and primitives, then every
    // extension, and only then registration with main, so each class is complete before
    // registration.
    tLogoControlPrototype* cls = newControlClass(main, key, maker);
    if (own)
        own(cls);
    registerProperty(cls, 39, getBgColour, setBgColour);
    registerProperty(cls, 35, getLineColour, setLineColour);
    registerProperty(cls, 36, getLineWidth, setLineWidth);
    registerProperty(cls, 123, getLinePattern, setLinePattern);
    registerProperty(cls, 34, getOrigin, setOrigin);
    registerProperty(cls, 6, getSide<true>, setSide<true>);
    registerProperty(cls, 7, getSide<false>, setSide<false>);
    addClassCommands(*cls, kPagePrimitives);
    for (auto extend : surfaceExtensions())
        extend(cls);
    registerControlClass(main, cls);
    return cls;
}

// Positions of controls on a page or pane count from its origin, y upwards.
bool toLogical(tmultiobject* container, int px, int py, double& x, double& y)
{
    // When the container has no surface, x and y are left as they were and the answer is false.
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

// The lambda runs once during static initialisation to install the two conversions; the flag only
// holds its result.
const bool gConversionInstalled = [] {
    setDestinationConversion({toLogical, toPixel});
    return true;
}();

const tBuiltinClasses surfaceClasses([](tMainLogoObject& main) {
    // Only the page gets its own entries and then loses "showme" and "hideme"; the pane gets the
    // shared set alone.
    dropPageCommands(registerSurfaceClass(main, "page", [] { return static_cast<tmultiobject*>(new tlogopage()); },
                                          ownPageEntries));
    registerSurfaceClass(main, "pane", [] { return static_cast<tmultiobject*>(new tlogopane()); });
});

} // namespace

void addSurfacePrimitives(tmultiobject* cls, std::span<const tSurfacePrimitive> primitives)
{
    // A thin wrapper so that other files add their primitives with the same addClassCommands the
    // shared table uses.
    addClassCommands(*cls, primitives);
}

tSurfaceClassExtension::tSurfaceClassExtension(void (*extend)(tmultiobject* cls))
{
    // Only extensions added before registerSurfaceClass runs reach the classes, since the classes
    // read the list while they are made.
    surfaceExtensions().push_back(extend);
}

} // namespace zembrio
