// The turtle class: its properties and primitives. Every primitive that reads or changes the record holds
// the surface's canvas lock for its whole duration; the events a move finds are fired after it.
#include "graphics/turtles/Turtle.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/VariableTables.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/InterpreterLock.h"
#include "core/process/StopCheck.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/drawing/DrawingList.h"
#include "graphics/images/DefaultShapes.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/images/LogoImage.h"
#include "graphics/surfaces/BackgroundPictures.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/turtles/FontLists.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/project/ProjectLoader.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <thread>
#include <tuple>

namespace zembrio {

namespace {

// Converts degrees to radians for the heading arithmetic in directionOf, drawLabel and glide.
constexpr double kDegree = std::numbers::pi / 180;
// Ranges and shown ranges stay within this many pixels of the bitmap's corner.
constexpr double kRangeLimit = 32000;
// The widest pen and the largest dot or point accepted, twice the largest side a surface may have.
constexpr int kMaxPenWidth = 2 * kMaxSurfaceSide;

// --- reaching the turtle ---

tTurtle& turtleOf(tlogoobject* o)
{
    // turtleCast gives nullptr for any object that is not a turtle; the error names that object.
    tTurtle* t = turtleCast(o);
    if (!t)
        throw eLogoException(erInitTurtle, o);
    return *t;
}

// The turtle a primitive works on is the current object of the running process.
tTurtle& self(tArgs& a)
{
    return turtleOf(a.ps.currentObject);
}

// The record with its surface's canvas locked.
struct tLocked {
    // Members are built in declaration order, so record() can throw before anything is locked. The
    // shared surface pointer is taken before the lock from it. On destruction the lock goes first,
    // so the surface is kept alive until it is unlocked.
    explicit tLocked(tTurtle& t) : turtle(t), r(t.record()), s(r.surface()), lock(s->canvasLock()) {}
    tTurtle& turtle;
    tLogoTurtleParams& r;
    std::shared_ptr<tSurface> s;
    std::unique_lock<std::mutex> lock;
};

// --- numbers ---

// A finite number; infinities and NaN (an overflow, a file) are erBadValue, never a position.
double finite(tlogoobject* v)
{
    // The long double is checked before it is narrowed, so NaN and infinities raise erBadValue
    // instead of reaching a position.
    const long double d = v->AsReal();
    if (!std::isfinite(d))
        throw eLogoException(erBadValue, v);
    return double(d);
}

tlogoobject* numberValue(double v)
{
    // Whole values within the int32 range become Logo integers, so 100.0 reads back as 100; 2.5
    // and 3e9 stay reals.
    if (v == std::floor(v) && std::fabs(v) < 2147483647.0)
        return makeInt(int32_t(v));
    return makeReal(v);
}

tlogoobject* pairValue(double a, double b)
{
    // Builds the two-item list [a b] from two numbers, each as an integer or a real by
    // numberValue.
    tListBuilder out;
    out.append(tValue(numberValue(a)).get());
    out.append(tValue(numberValue(b)).get());
    return freshList(out);
}

std::vector<tlogoobject*> itemsOf(tlogoobject* v)
{
    // The callers check IsList before this cast.
    return listItems(static_cast<tLogoList*>(v));
}

// A random integer for "any": the variable gives n (0..|n|) or [a b]; without it lo..hi.
int anyFromVariable(const char* variable, int lo, int hi)
{
    // Without the global variable, the caller's lo..hi stands.
    if (tlogoobject* v = globalVariables().PeekValue(Intern(variable))) {
        if (v->IsNumber()) {
            // A number n gives the range 0..|n|, so anyangle 90 gives 0..90.
            lo = 0;
            hi = std::abs(v->AsInteger());
        } else if (v->IsList()) {
            // Only a two-item list counts; each numeric item replaces its end by its absolute
            // value, and a non-numeric item keeps the default.
            const std::vector<tlogoobject*> items = itemsOf(v);
            if (items.size() == 2) {
                if (items[0]->IsNumber())
                    lo = std::abs(items[0]->AsInteger());
                if (items[1]->IsNumber())
                    hi = std::abs(items[1]->AsInteger());
            }
        }
    }
    // The ends may come in either order: [50 10] gives the same range as [10 50].
    if (lo > hi)
        std::swap(lo, hi);
    // Equal ends give that value without calling randomRange.
    return lo == hi ? lo : int(randomRange(lo, hi));
}

// A random pixel coordinate across a side of the bitmap, away from its edges by the margin of "anypos".
int anyPixel(int side, bool vertical)
{
    // The default margin is 10 pixels on each edge.
    int margin = 10;
    // A number in anypos sets the margin of both axes; a two-item list gives the x margin first
    // and the y margin second.
    if (tlogoobject* v = globalVariables().PeekValue(Intern("anypos"))) {
        if (v->IsNumber()) {
            margin = v->AsInteger();
        } else if (v->IsList()) {
            const std::vector<tlogoobject*> items = itemsOf(v);
            if (items.size() == 2 && items[vertical ? 1 : 0]->IsNumber())
                margin = items[vertical ? 1 : 0]->AsInteger();
        }
    }
    // With side 400 and margin 10, range is 380 and the result is 10 plus randomRange(0, 379).
    // With side 15 the range is negative, so the result is the middle, 7.
    int range = side - 2 * margin;
    if (range < 0) {
        margin = side / 2;
        range = 0;
    }
    return margin + (range <= 0 ? 0 : int(randomRange(0, range - 1)));
}

// "any" draws from anyangle (default 0..359); any other value must be a finite number.
double angleValue(tlogoobject* v)
{
    return v->IsAnyWord() ? anyFromVariable("anyangle", 0, 359) : finite(v);
}

// A turtle x or y ("any" allowed) as a pixel real.
double pixelX(tSurface& s, tlogoobject* v)
{
    // Turtle x grows to the right from the surface's origin, so pixel x = origin x + x.
    return v->IsAnyWord() ? anyPixel(s.width(), false) : finite(v) + s.originX();
}

double pixelY(tSurface& s, tlogoobject* v)
{
    // Turtle y grows upwards while pixel y grows downwards: with origin y 150, turtle y 50 is
    // pixel row 100.
    return v->IsAnyWord() ? anyPixel(s.height(), true) : s.originY() - finite(v);
}

std::pair<double, double> turtlePoint(tSurface& s, tlogoobject* v)
{
    // "any" picks both coordinates at random, each with its own anypos margin.
    if (v->IsAnyWord())
        return {double(anyPixel(s.width(), false)), double(anyPixel(s.height(), true))};
    // Anything else must be a list of exactly two items, each a turtle x or y (or "any").
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    return {pixelX(s, items[0]), pixelY(s, items[1])};
}

// Unlike turtlePoint, the two numbers are taken as pixel coordinates with no origin and no "any".
std::pair<double, double> pixelPoint(tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    return {finite(items[0]), finite(items[1])};
}

// Inverse of pixelX for a finite value: pixel x back to turtle x.
double turtleXOf(const tSurface& s, double px)
{
    return px - s.originX();
}

// Inverse of pixelY: pixel y back to turtle y, flipping the direction again.
double turtleYOf(const tSurface& s, double py)
{
    return s.originY() - py;
}

// --- words of the dictionary ---

constexpr const char* kPenWords[] = {"penup", "pendown", "penreverse", "penerase"};
// The word order matches the stored numbers of tPenMode and tRangeStyle, so the index wordIndex
// finds is stored as it is.
constexpr const char* kRangeWords[] = {"wrap", "window", "fence", "bounce"};

// Matches the word against every synonym of each key in the "param" dictionary; a non-word or a
// word matching no key raises erBadValue.
template <size_t N>
int wordIndex(tlogoobject* v, const char* const (&keys)[N])
{
    if (v->IsWord()) {
        const std::string text = v->PrintText();
        for (size_t i = 0; i < N; ++i)
            if (isSynonymOf(text, "param", keys[i]))
                return int(i);
    }
    throw eLogoException(erBadValue, v);
}

// Answers the primary name of the key, so a property set through a synonym reads back in its
// primary form.
tlogoobject* paramWord(const char* key)
{
    return makeWord(primaryName("param", key));
}

// --- moving ---

// Moves the turtle and fires what the move found.
void moveTurtle(tTurtle& t, double tx, double ty, uint8_t style, tMoveSwitches sw)
{
    // Checked before any lock is taken, so a non-finite target leaves the turtle untouched.
    if (!std::isfinite(tx) || !std::isfinite(ty))
        throw eLogoException(erBadValue);
    tLogoTurtleParams::tMoveResult moved;
    std::shared_ptr<tSurface> s;
    {
        // The lock is scoped so it is released before the events fire and the hover is rechecked.
        tLocked l(t);
        s = l.s;
        // During creation the turtle is only placed and its picture refreshed; no drawing,
        // collisions, events or hover check happen.
        if (t.creating) {
            // The creation list places the turtle; nothing is drawn yet.
            l.r.x = tx;
            l.r.y = ty;
            l.r.refresh();
            return;
        }
        // moveTo draws with the pen and finds bounce and collision under the canvas lock; the
        // results are only returned here.
        moved = l.r.moveTo(tx, ty, style, sw);
    }
    // A move cut short by a stop request ends the process here, not at the next yield point.
    throwIfStopRequested();
    // Events fire without the canvas lock; then the surface rechecks which record is under the
    // pointer, as the turtle may have moved under it or away.
    fireMoveEvents(&t, moved);
    s->objects().recheckHover();
}

void moveWithStyle(tTurtle& t, double tx, double ty)
{
    // The style is read under its own lock, as moveTurtle takes the canvas lock itself and it is a
    // plain std::mutex.
    uint8_t style;
    {
        tLocked l(t);
        style = l.r.rangeStyle;
    }
    moveTurtle(t, tx, ty, style, {});
}

// cos and sin of the direction angle; a heading on an axis moves along it exactly.
std::pair<double, double> directionOf(double heading)
{
    // Heading 0 points up the page and grows clockwise, so the direction angle is 90 - heading:
    // heading 90 gives cos 1, sin 0, a move to the right.
    const double theta = (90 - heading) * kDegree;
    double c = std::cos(theta), sn = std::sin(theta);
    // Where sin or cos comes out as exactly ±1, the other is set to 0, so heading 0 moves straight
    // up with no stray x of about 6e-17.
    if (std::fabs(sn) == 1)
        c = 0;
    if (std::fabs(c) == 1)
        sn = 0;
    return {c, sn};
}

void forwardBy(tTurtle& t, double d, bool backwards)
{
    double tx, ty;
    uint8_t style;
    {
        tLocked l(t);
        const auto [c, sn] = directionOf(l.r.heading);
        // The target is worked out from the heading under one lock and moved to under a second, so
        // the check for non-finite values happens with no lock held.
        tx = l.r.x + d * c;
        // Pixel y grows downwards, so a positive sine moves the turtle up by subtracting.
        ty = l.r.y - d * sn;
        style = l.r.rangeStyle;
    }
    if (!std::isfinite(tx) || !std::isfinite(ty))
        throw eLogoException(erBadValue);
    tLogoTurtleParams::tMoveResult moved;
    std::shared_ptr<tSurface> s;
    {
        // Bounce handling stays under the same lock as the move, so no other process sees the
        // heading half updated.
        tLocked l(t);
        s = l.s;
        moved = l.r.moveTo(tx, ty, style, {});
        // Moving backwards, the turtle keeps facing away from where it travels.
        if (moved.bounced && backwards)
            l.r.heading = normalisedAngle(l.r.heading + 180);
        // The bounce, or the turn above, may have changed the heading, so the picture and bounds
        // are recomputed.
        if (moved.bounced)
            l.r.refresh();
    }
    fireMoveEvents(&t, moved);
    s->objects().recheckHover();
}

// The heading is normalised before it is stored; during creation, unless the creation list gave a
// home, the home heading follows it.
void setHeading(tTurtle& t, double h)
{
    tLocked l(t);
    l.r.heading = normalisedAngle(h);
    if (t.creating && !t.homeGiven)
        l.r.homeHeading = l.r.heading;
    l.r.refresh();
}

// --- properties ---

tlogoobject* getHeading(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return numberValue(l.r.heading);
}

// headingGiven records that the creation list set a heading.
void setHeadingProperty(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    setHeading(t, angleValue(v));
    if (t.creating)
        t.headingGiven = true;
}

// Answers [[x y] heading], with the home position in turtle coordinates.
tlogoobject* getHomeState(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    tListBuilder out;
    out.append(tValue(pairValue(turtleXOf(*l.s, l.r.homeX), turtleYOf(*l.s, l.r.homeY))).get());
    out.append(tValue(numberValue(l.r.homeHeading)).get());
    return freshList(out);
}

void setHomeState(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    tLocked l(t);
    // "any" draws the home position by the anypos margins and the heading by anyangle.
    if (v->IsAnyWord()) {
        l.r.homeX = anyPixel(l.s->width(), false);
        l.r.homeY = anyPixel(l.s->height(), true);
        l.r.homeHeading = anyFromVariable("anyangle", 0, 359);
    } else {
        if (!v->IsList())
            throw eLogoException(erExpectList, v);
        const std::vector<tlogoobject*> items = itemsOf(v);
        // The list holds exactly the position and the heading; the position may itself be "any".
        if (items.size() != 2)
            throw eLogoException(erBadStructure, v);
        const auto [hx, hy] = turtlePoint(*l.s, items[0]);
        l.r.homeHeading = normalisedAngle(angleValue(items[1]));
        l.r.homeX = hx;
        l.r.homeY = hy;
    }
    // homeGiven stops later heading changes during creation from overwriting the home heading.
    if (t.creating)
        t.homeGiven = true;
}

// Position in turtle coordinates; getAPos gives the same point in pixels.
tlogoobject* getPos(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return pairValue(turtleXOf(*l.s, l.r.x), turtleYOf(*l.s, l.r.y));
}

void setPos(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    std::pair<double, double> p;
    {
        tLocked l(t);
        // Only the conversion holds the lock, since it reads the surface's origin; the move must
        // run without it, as moveWithStyle takes the same non-recursive mutex.
        p = turtlePoint(*l.s, v);
    }
    // posGiven is set before the move, which, while creating, only places the turtle.
    if (t.creating)
        t.posGiven = true;
    moveWithStyle(t, p.first, p.second);
}

tlogoobject* getAPos(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return pairValue(l.r.x, l.r.y);
}

void setAPos(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    // Pixel coordinates need no surface, so nothing is locked before the move.
    const auto [x, y] = pixelPoint(v);
    if (t.creating)
        t.posGiven = true;
    moveWithStyle(t, x, y);
}

template <bool vertical>
tlogoobject* getCoordinate(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return numberValue(vertical ? turtleYOf(*l.s, l.r.y) : turtleXOf(*l.s, l.r.x));
}

template <bool vertical>
void setCoordinate(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    double x, y;
    {
        tLocked l(t);
        // Only one coordinate changes; the other keeps the turtle's present pixel value.
        x = vertical ? l.r.x : pixelX(*l.s, v);
        y = vertical ? pixelY(*l.s, v) : l.r.y;
    }
    moveWithStyle(t, x, y);
}

tlogoobject* getShown(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeBool(l.r.shown());
}

void showTurtle(tTurtle& t, bool on)
{
    // The control state changes first, outside the canvas lock; then the record is shown or hidden
    // under it.
    t.change([&](tControlState& s) { s.shown = on; });
    tLocked l(t);
    l.r.setShown(on);
}

void setShown(tmultiobject* o, tlogoobject* v)
{
    showTurtle(turtleOf(o), v->AsBool());
}

tlogoobject* getFillColour(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return colourToValue(l.r.fillColour);
}

void setFillColour(tmultiobject* o, tlogoobject* v)
{
    // The colour is read before the lock, so a bad value raises before anything changes.
    const tColour c = v->AsColour();
    tLocked l(turtleOf(o));
    l.r.fillColour = c;
}

tlogoobject* getFillPattern(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeInt(l.r.fillPattern);
}

void setFillPattern(tmultiobject* o, tlogoobject* v)
{
    // "any" picks patterns 0 to 6 only, never 7, which fill treats as no fill; explicit values may
    // be 0 to 7.
    const int p = v->IsAnyWord() ? int(randomRange(0, 6)) : v->AsIntegerInRange(0, 7);
    tLocked l(turtleOf(o));
    l.r.fillPattern = p;
}

tlogoobject* getPen(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    // Masking with 3 keeps the index within the four pen words whatever byte is stored.
    return paramWord(kPenWords[l.r.penMode & 3]);
}

void setPen(tmultiobject* o, tlogoobject* v)
{
    const int mode = wordIndex(v, kPenWords);
    tLocked l(turtleOf(o));
    l.r.penMode = uint8_t(mode);
}

tlogoobject* getPenColour(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return colourToValue(l.r.pen.colour);
}

// The pen colour is also the fill colour. The shown picture is refreshed only while recolouring is
// on, the one case where it is rebuilt for a colour change.
void penColourTo(tLogoTurtleParams& r, tColour c)
{
    r.pen.colour = c;
    r.fillColour = c;
    if (r.recolour)
        r.refresh();
}

void setPenColour(tmultiobject* o, tlogoobject* v)
{
    const tColour c = v->AsColour();
    tLocked l(turtleOf(o));
    penColourTo(l.r, c);
}

int penWidthValue(tlogoobject* v)
{
    // "any" uses anypenwidth (default 1..20), raised to at least 1 because the variable may allow
    // 0; explicit widths run from 1 to kMaxPenWidth.
    return v->IsAnyWord() ? std::max(1, anyFromVariable("anypenwidth", 1, 20)) : v->AsIntegerInRange(1, kMaxPenWidth);
}

int penPatternValue(tlogoobject* v)
{
    // "any" picks 0 to 5, leaving out 6, which marks the pen as drawing nothing; explicit values
    // run from 0 to 6.
    return v->IsAnyWord() ? int(randomRange(0, 5)) : v->AsIntegerInRange(0, 6);
}

tlogoobject* getPenWidth(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeInt(l.r.pen.width);
}

void setPenWidth(tmultiobject* o, tlogoobject* v)
{
    const int w = penWidthValue(v);
    tLocked l(turtleOf(o));
    l.r.pen.width = w;
}

tlogoobject* getPenPattern(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeInt(l.r.pen.pattern);
}

void setPenPattern(tmultiobject* o, tlogoobject* v)
{
    const int p = penPatternValue(v);
    tLocked l(turtleOf(o));
    l.r.pen.pattern = p;
}

tlogoobject* getFont(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return fontList(l.r.font);
}

void setFont(tmultiobject* o, tlogoobject* v)
{
    // The font list is parsed before the lock, so a bad list changes nothing.
    const tTurtleFont f = fontFrom(v);
    tLocked l(turtleOf(o));
    l.r.font = f;
}

// One getter and setter pair serves every boolean field of the record by a pointer to member:
// frameMode, transparentClick, animation and collide.
template <bool tLogoTurtleParams::*field>
tlogoobject* getFlag(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeBool(l.r.*field);
}

template <bool tLogoTurtleParams::*field>
void setFlag(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    tLocked l(turtleOf(o));
    l.r.*field = on;
    // Every flag change refreshes the picture and bounds, even for flags that may not change them.
    l.r.refresh();
}

tlogoobject* getRangeStyle(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return paramWord(kRangeWords[l.r.rangeStyle & 3]);
}

void setRangeStyleTo(tTurtle& t, int style)
{
    tLocked l(t);
    l.r.rangeStyle = uint8_t(style);
    // After a change of style the turtle is brought back into its range, e.g. a turtle left
    // outside in window style is pulled in when the style becomes fence.
    l.r.bringInside();
}

void setRangeStyle(tmultiobject* o, tlogoobject* v)
{
    // An empty list means wrap; any other value must be one of the four range words.
    const int style = v->IsList() && v->IsEmpty() ? rsWrap : wordIndex(v, kRangeWords);
    setRangeStyleTo(turtleOf(o), style);
}

// A picture rectangle ([] none; a corner as [x y] or two numbers, then a corner [x y] or w h) in pixels.
std::optional<tRangeBox> rectangleOf(tSurface& s, tlogoobject* v)
{
    // With origin (200,150), [[-100 50] [100 -50]] and [-100 50 200 100] both give minX 100, maxX
    // 300, minY 100, maxY 200. The height is added in pixels, so it goes down the page.
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.empty())
        return std::nullopt;
    size_t i = 0;
    double left, top;
    // The first corner is either one list [x y], which may be "any", or two separate numbers.
    if (items[0]->IsList()) {
        std::tie(left, top) = turtlePoint(s, items[0]);
        i = 1;
    } else {
        if (items.size() < 2)
            throw eLogoException(erBadStructure, v);
        left = pixelX(s, items[0]);
        top = pixelY(s, items[1]);
        i = 2;
    }
    double right, bottom;
    // The second corner is either a list, or a width and height in pixels added to the first
    // corner.
    if (i < items.size() && items[i]->IsList()) {
        std::tie(right, bottom) = turtlePoint(s, items[i]);
        i += 1;
    } else if (i + 1 < items.size()) {
        const double w = finite(items[i]), h = finite(items[i + 1]);
        // A width or height of 0 spans the whole surface from the first corner: left + width - 1.
        right = w == 0 ? left + s.width() - 1 : left + w;
        bottom = h == 0 ? top + s.height() - 1 : top + h;
        i += 2;
    } else {
        throw eLogoException(erBadStructure, v);
    }
    // Items left over make the structure wrong.
    if (i != items.size())
        throw eLogoException(erBadStructure, v);
    // Corners may come in either order, as the box takes min and max, and each side is clamped to
    // ±kRangeLimit pixels.
    auto limit = [](double c) { return std::clamp(c, -kRangeLimit, kRangeLimit); };
    tRangeBox r{limit(std::min(left, right)), limit(std::max(left, right)), limit(std::min(top, bottom)),
                limit(std::max(top, bottom))};
    return r;
}

tlogoobject* rangeValue(tSurface& s, bool has, const tRangeBox& r)
{
    // Without a range the answer is an empty list.
    if (!has)
        return freshList(*std::make_unique<tListBuilder>());
    tListBuilder out;
    // The pixel top-left and bottom-right corners go back to turtle coordinates, so the first pair
    // has the larger y.
    out.append(tValue(pairValue(turtleXOf(s, r.minX), turtleYOf(s, r.minY))).get());
    out.append(tValue(pairValue(turtleXOf(s, r.maxX), turtleYOf(s, r.maxY))).get());
    return freshList(out);
}

tlogoobject* getRange(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return rangeValue(*l.s, l.r.hasRange, l.r.range);
}

// Clearing the range only drops hasRange; the old box stays stored but the surface's bounds are
// used instead.
void setRangeTo(tTurtle& t, const std::optional<tRangeBox>& r)
{
    tLocked l(t);
    l.r.hasRange = r.has_value();
    if (r)
        l.r.range = *r;
    l.r.bringInside();
}

void setRange(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    std::optional<tRangeBox> r;
    {
        tLocked l(t);
        r = rectangleOf(*l.s, v);
    }
    setRangeTo(t, r);
}

tlogoobject* getShownRange(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return rangeValue(*l.s, l.r.hasShownRange, l.r.shownRange);
}

// A shown range only changes the picture; unlike the move range, it does not move the turtle
// inside.
void setShownRange(tmultiobject* o, tlogoobject* v)
{
    tLocked l(turtleOf(o));
    const std::optional<tRangeBox> r = rectangleOf(*l.s, v);
    l.r.hasShownRange = r.has_value();
    if (r)
        l.r.shownRange = *r;
    l.r.refresh();
}

// A list shape has one frame; an image, its own or the default, has its frame count, but at least
// 1.
int frameCount(const tLogoTurtleParams& r)
{
    const tLogoImage* image = r.listShape() ? nullptr : r.shapeImage() ? r.shapeImage() : defaultTurtleImage().get();
    return image ? std::max<int>(1, int(image->frames.size())) : 1;
}

tlogoobject* getFrame(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    // A frame the program chose, or any list shape, answers the stored frame.
    if (l.r.frameMode || l.r.listShape())
        return makeInt(l.r.frame);
    const tLogoImage& image = l.r.shapeImage() ? *l.r.shapeImage() : *defaultTurtleImage();
    // An image that turns with the heading answers the frame the heading selects, not the stored
    // one.
    return makeInt(image.turnWithHeading ? frameForHeading(image, l.r.heading) : l.r.frame);
}

void setFrame(tmultiobject* o, tlogoobject* v)
{
    tLocked l(turtleOf(o));
    const int n = frameCount(l.r);
    // Frames beyond the image show its last one.
    l.r.frame = v->IsAnyWord() ? int(randomRange(1, n)) : std::clamp(v->AsInteger(), 1, n);
    l.r.refresh();
}

tlogoobject* getFrameItem(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return makeInt(l.r.frameItem);
}

void setFrameItem(tmultiobject* o, tlogoobject* v)
{
    tLocked l(turtleOf(o));
    // The item number is clamped to 1..2^20; "any" picks 1 to 64.
    l.r.frameItem = v->IsAnyWord() ? int(randomRange(1, 64)) : std::clamp(v->AsInteger(), 1, 1 << 20);
    l.r.refresh();
}

tlogoobject* getShape(tmultiobject* o)
{
    tTurtle& t = turtleOf(o);
    // An empty shape value stands for the default turtle, which is answered as its image.
    if (!t.shapeValue)
        return defaultTurtleImage().get();
    return t.shapeValue.get();
}

void setShape(tmultiobject* o, tlogoobject* v)
{
    tTurtle& t = turtleOf(o);
    tRef<tLogoImage> image;
    std::shared_ptr<tDrawingList> list;
    // An image value is used directly, held by a counted reference.
    if (tLogoImage* i = imageCast(v)) {
        image = tRef<tLogoImage>(i);
    } else if (v->IsList() && !v->IsEmpty()) {
        // Compiled (or found compiled for another turtle) before the canvas lock is taken, as a long
        // compilation lets other processes run; a bad list fails here, before anything changes.
        list = sharedShape(v);
    } else if (v->IsNumber()) {
        // An image number of the load in progress, as a saved project writes a shape; the default turtle
        // outside a load and for numbers it does not have.
        tlogoobject* numbered = loadImageNumbered(v->AsInteger());
        // Otherwise the number is an image of the project being loaded, or the default turtle.
        image = numbered ? tRef<tLogoImage>(imageCast(numbered)) : defaultTurtleImage();
    } else if (v->IsWord()) {
        std::string name;
        v->AsText(name);
        image = imageOfFileName(name); // a file that cannot be read raises its reader's error
    } else if (!(v->IsList() && v->IsEmpty())) {
        // The empty list falls through with neither image nor list, which gives the default shape.
        throw eLogoException(erExpectImage, v);
    }
    {
        tLocked l(t);
        if (list)
            l.r.setShapeList(std::move(list));
        else
            l.r.setShapeImage(image);
        // An image that does not turn with the heading lets the program choose the frame; list
        // shapes and the default-shape case leave frameMode off.
        l.r.frameMode = image ? !image->turnWithHeading : false;
        l.r.refresh();
    }
    // The default image is kept as an empty value; other shapes keep the image, or the list as
    // given. An image named by a file keeps the image, not the word.
    if (image && image.get() == defaultTurtleImage().get())
        t.shapeValue = tValue();
    else
        t.shapeValue = tValue(image ? static_cast<tlogoobject*>(image.get()) : v->IsEmpty() ? nullptr : v);
}

tlogoobject* getShapeScale(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    // Equal scales answer one number, unequal ones [sx sy].
    if (l.r.scaleX == l.r.scaleY)
        return numberValue(l.r.scaleX);
    return pairValue(l.r.scaleX, l.r.scaleY);
}

void setShapeScale(tmultiobject* o, tlogoobject* v)
{
    double sx, sy;
    if (v->IsList()) {
        const auto [a, b] = pixelPoint(v);
        // Negative scales are taken by their size, so [-2 3] is stored as 2 and 3.
        sx = std::fabs(a);
        sy = std::fabs(b);
    } else {
        sx = sy = std::fabs(finite(v));
    }
    // A shape larger than any bitmap shows nothing more and costs memory.
    if (sx > 64 || sy > 64)
        throw eLogoException(erBadValue, v);
    tLocked l(turtleOf(o));
    l.r.scaleX = sx;
    l.r.scaleY = sy;
    l.r.refresh();
}

tlogoobject* getShapeColour(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    // With recolouring off the answer is an empty list.
    if (!l.r.recolour)
        return freshList(*std::make_unique<tListBuilder>());
    return colourToValue(l.r.recolourFrom);
}

void setShapeColour(tmultiobject* o, tlogoobject* v)
{
    // An empty list turns recolouring off and resets the stored colour; anything else must be a
    // colour.
    const bool off = v->IsList() && v->IsEmpty();
    const tColour c = off ? 0 : v->AsColour();
    tLocked l(turtleOf(o));
    l.r.recolour = !off;
    l.r.recolourFrom = c;
    l.r.refresh();
}

tlogoobject* getDelayScale(tmultiobject* o)
{
    tLocked l(turtleOf(o));
    return numberValue(l.r.delayScale);
}

void setDelayScale(tmultiobject* o, tlogoobject* v)
{
    // The delay scale is stored as the size of a finite number.
    const double d = std::fabs(finite(v));
    tLocked l(turtleOf(o));
    l.r.delayScale = d;
}

tlogoobject* getAutoDrag(tmultiobject* o)
{
    // Auto-drag is read and set through the record's own mouse lock, not the canvas lock.
    return makeBool(turtleOf(o).record().autoDrag());
}

void setAutoDrag(tmultiobject* o, tlogoobject* v)
{
    turtleOf(o).record().setAutoDrag(v->AsBool());
}

// --- primitives ---

tlogoobject* forward(tArgs& a)
{
    tTurtle& t = self(a);
    // "any" draws a distance from anyforward (default 1..100).
    const double d = a[0]->IsAnyWord() ? anyFromVariable("anyforward", 1, 100) : finite(a[0]);
    forwardBy(t, d, false);
    return nullptr;
}

tlogoobject* back(tArgs& a)
{
    tTurtle& t = self(a);
    const double d = a[0]->IsAnyWord() ? anyFromVariable("anyforward", 1, 100) : finite(a[0]);
    // Back moves by the negated distance and says so, which keeps the heading facing away after a
    // bounce.
    forwardBy(t, -d, true);
    return nullptr;
}

template <int sign>
tlogoobject* turn(tArgs& a)
{
    tTurtle& t = self(a);
    const double angle = angleValue(a[0]);
    double h;
    {
        tLocked l(t);
        // The heading is read under the lock and set by setHeading, which normalises it; for left,
        // heading 30 and 45 give -15 before normalising.
        h = l.r.heading + sign * angle;
    }
    setHeading(t, h);
    return nullptr;
}

tlogoobject* setXY(tArgs& a)
{
    tTurtle& t = self(a);
    double x, y;
    {
        tLocked l(t);
        // Both coordinates are converted under one lock, as each may be "any" or depend on the
        // origin.
        x = pixelX(*l.s, a[0]);
        y = pixelY(*l.s, a[1]);
    }
    moveWithStyle(t, x, y);
    return nullptr;
}

// ".setpos" and ".setapos": window style stays window, every other style fences.
template <bool pixels>
tlogoobject* dotSetPos(tArgs& a)
{
    tTurtle& t = self(a);
    double x, y;
    uint8_t style;
    {
        tLocked l(t);
        std::tie(x, y) = pixels ? pixelPoint(a[0]) : turtlePoint(*l.s, a[0]);
        // .setpos and .setapos never wrap or bounce: window stays window and every other style
        // becomes fence.
        style = l.r.rangeStyle == rsWindow ? rsWindow : rsFence;
    }
    // The "@drag" process moves the turtle where the mouse takes it: no pen, no collisions, no events.
    const tLogoprocess* process = currentLogoProcess();
    // The switch test happens without the canvas lock, as the process kind needs none.
    const bool dragged = process && process->kind() == ipAutoDrag;
    moveTurtle(t, x, y, style, dragged ? tMoveSwitches{false, false, false} : tMoveSwitches{});
    return nullptr;
}

tlogoobject* home(tArgs& a)
{
    // goHome is the record's own method; this primitive takes no lock around it.
    tLogoTurtleParams& r = self(a).record();
    r.goHome();
    return nullptr;
}

tlogoobject* towards(tArgs& a)
{
    tTurtle& t = self(a);
    double tx, ty;
    // A list is a point in turtle coordinates, converted to pixels to match the record.
    if (a[0]->IsList()) {
        tLocked l(t);
        const auto [x, y] = pixelPoint(a[0]);
        tx = x + l.s->originX();
        ty = l.s->originY() - y;
    } else {
        // A word names another object seen from the current one; anything else, or a name that is
        // not a turtle with a record, raises erTurtleUnknown.
        tlogoobject* other = a[0]->IsWord() ? a.ps.currentObject->ObjectNamed(a[0]->AsNameCode()) : nullptr;
        tTurtle* o = turtleCast(other);
        if (!o || !o->recordOrNull())
            throw eLogoException(erTurtleUnknown, a[0]);
        // The other turtle's lock is released at the end of this block, before the current
        // turtle's lock is taken, so two canvas locks are never held at once.
        tLocked l(*o);
        tx = l.r.x;
        ty = l.r.y;
    }
    tLocked l(t);
    // The heading is worked out from the turtle's pixel position to the target's.
    return numberValue(headingTowards(l.r.x, l.r.y, tx, ty));
}

template <uint8_t mode>
tlogoobject* setPenMode(tArgs& a)
{
    tLocked l(self(a));
    // Pen changes do not change the shape's picture, so there is no refresh.
    l.r.penMode = mode;
    return nullptr;
}

tlogoobject* penState(tArgs& a)
{
    tLocked l(self(a));
    // Answers [mode colour width pattern], the order setPenState reads.
    tListBuilder out;
    out.append(tValue(paramWord(kPenWords[l.r.penMode & 3])).get());
    out.append(tValue(colourToValue(l.r.pen.colour)).get());
    out.append(tValue(makeInt(l.r.pen.width)).get());
    out.append(tValue(makeInt(l.r.pen.pattern)).get());
    return freshList(out);
}

tlogoobject* setPenState(tArgs& a)
{
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    const std::vector<tlogoobject*> items = itemsOf(a[0]);
    // All four items are checked before the lock, so a bad one changes nothing.
    if (items.size() != 4)
        throw eLogoException(erBadStructure, a[0]);
    const int mode = wordIndex(items[0], kPenWords);
    const tColour colour = items[1]->AsColour();
    const int width = penWidthValue(items[2]);
    const int pattern = penPatternValue(items[3]);
    tLocked l(self(a));
    l.r.penMode = uint8_t(mode);
    // penColourTo sets the fill colour too.
    penColourTo(l.r, colour);
    l.r.pen.width = width;
    l.r.pen.pattern = pattern;
    return nullptr;
}

tlogoobject* turtleState(tArgs& a)
{
    tTurtle& t = self(a);
    // The shape value is fetched first: getShape reads the object under the interpreter lock and
    // takes no canvas lock.
    tValue shape(getShape(&t));
    tLocked l(t);
    tListBuilder out;
    out.append(tValue(numberValue(turtleXOf(*l.s, l.r.x))).get());
    out.append(tValue(numberValue(turtleYOf(*l.s, l.r.y))).get());
    out.append(tValue(numberValue(l.r.heading)).get());
    out.append(tValue(paramWord(kPenWords[l.r.penMode & 3])).get());
    // The shown state is answered as the word "st" or "ht" from the "param" dictionary.
    out.append(tValue(paramWord(l.r.shown() ? "st" : "ht")).get());
    out.append(shape.get());
    return freshList(out);
}

tlogoobject* isShown(tArgs& a)
{
    return getShown(&self(a));
}

template <bool on>
tlogoobject* showCommand(tArgs& a)
{
    showTurtle(self(a), on);
    return nullptr;
}

// --- drawing at the turtle ---

// Runs a drawing with a painter on the background, clipped to the range; invalidates what it reports.
template <class Draw>
void paintAt(tLogoTurtleParams& r, tSurface& s, Draw&& draw)
{
    // imageLocked is reached only with the canvas lock held by the caller's tLocked. With
    // antialiasing off, painted pixels keep their exact colours, which fill's colour comparisons
    // depend on.
    QImage& image = s.imageLocked();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (r.hasRange)
        p.setClipRect(QRectF(r.range.minX, r.range.minY, r.range.maxX - r.range.minX + 1, r.range.maxY - r.range.minY + 1).toAlignedRect());
    // Each drawing returns the rectangle it painted, so only that part is invalidated.
    QRect touched = draw(p);
    p.end();
    // Grows the painted rectangle by half the pen width plus 3 on each side to cover wide lines:
    // width 9 adds 7 pixels.
    touched.adjust(-(r.pen.width / 2 + 3), -(r.pen.width / 2 + 3), r.pen.width / 2 + 3, r.pen.width / 2 + 3);
    // invalidate takes exclusive right and bottom edges, while QRect's right and bottom are
    // inclusive, hence the + 1.
    s.invalidate({touched.left(), touched.top(), touched.right() + 1, touched.bottom() + 1});
}

void dotOfSize(tLogoTurtleParams& r, tSurface& s, int n)
{
    const int x = roundHalfAway(r.x), y = roundHalfAway(r.y);
    const QColor colour = QColor::fromRgb(colourToPixel(r.pen.colour));
    paintAt(r, s, [&](QPainter& p) {
        // Sizes 0 and 1 both paint a single pixel in the pen colour.
        if (n <= 1) {
            p.setPen(colour);
            p.drawPoint(x, y);
            return QRect(x, y, 1, 1);
        }
        // Larger dots are filled circles n pixels across, set back by n/2: n = 5 at x 100 spans 98
        // to 102.
        const int b = n / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRect(x - b, y - b, n, n));
        return QRect(x - b, y - b, n, n);
    });
}

tlogoobject* dot(tArgs& a)
{
    tLocked l(self(a));
    // dot paints with the pen width; point takes its own size.
    dotOfSize(l.r, *l.s, l.r.pen.width);
    return nullptr;
}

tlogoobject* point(tArgs& a)
{
    // "any" picks a size from 1 to 100; explicit sizes run from 0 to kMaxPenWidth.
    const int n = a[0]->IsAnyWord() ? int(randomRange(1, 100)) : a[0]->AsIntegerInRange(0, kMaxPenWidth);
    tLocked l(self(a));
    dotOfSize(l.r, *l.s, n);
    return nullptr;
}

tlogoobject* dotColour(tArgs& a)
{
    tLogoTurtleParams& r = self(a).record();
    std::shared_ptr<tSurface> s = r.surface();
    int x, y;
    {
        // The canvas lock is held only while the position is read; the pixel is read after it is
        // released.
        std::lock_guard canvas(s->canvasLock());
        x = roundHalfAway(r.x);
        y = roundHalfAway(r.y);
    }
    return colourToValue(s->pixelAt(x, y));
}

Qt::BrushStyle brushStyleOf(int pattern)
{
    // Patterns 1 to 6 are hatches, 7 is no brush, and 0 or any other value is solid.
    switch (pattern) {
    case 1: return Qt::BDiagPattern;
    case 2: return Qt::CrossPattern;
    case 3: return Qt::DiagCrossPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::HorPattern;
    case 6: return Qt::VerPattern;
    case 7: return Qt::NoBrush;
    default: return Qt::SolidPattern;
    }
}

QPen turtlePen(const tLogoTurtleParams& r)
{
    // A width of 0 is drawn 1 pixel wide.
    return QPen(QColor::fromRgb(colourToPixel(r.pen.colour)), std::max(1, r.pen.width), penStyleOfPattern(r.pen.pattern));
}

template <bool filled>
tlogoobject* circle(tArgs& a)
{
    const double d = std::fabs(finite(a[0]));
    // The input is a diameter of at most four surface sides; its sign is ignored.
    if (d > 4 * kMaxSurfaceSide)
        throw eLogoException(erBadValue, a[0]);
    tLocked l(self(a));
    // Corners are rounded separately: at x 100.4 with diameter 10, left is 95 and right 105.
    const double rad = d / 2;
    const int left = roundHalfAway(l.r.x - rad), top = roundHalfAway(l.r.y - rad);
    const int right = roundHalfAway(l.r.x + rad), bottom = roundHalfAway(l.r.y + rad);
    paintAt(l.r, *l.s, [&](QPainter& p) {
        p.setPen(turtlePen(l.r));
        if (filled)
            p.setBrush(QBrush(QColor::fromRgb(colourToPixel(l.r.fillColour)), brushStyleOf(l.r.fillPattern)));
        p.drawEllipse(QRect(left, top, right - left, bottom - top));
        // The painted rectangle is one pixel larger than the ellipse's, as the outline is drawn on
        // its right and bottom edges.
        return QRect(left, top, right - left + 1, bottom - top + 1);
    });
    return nullptr;
}

tDrawingAttributes attributesOf(const tLogoTurtleParams& r)
{
    // The drawing list starts from the turtle's pen, fill and font.
    tDrawingAttributes at;
    at.penColour = r.pen.colour;
    at.penWidth = r.pen.width;
    at.penStyle = r.pen.pattern;
    at.fillColour = r.fillColour;
    at.fillStyle = r.fillPattern;
    at.font = {r.font.face, r.font.size, r.font.style};
    return at;
}

void drawListHere(tArgs& a, tlogoobject* list)
{
    tTurtle& t = self(a);
    tDrawingAttributes attributes;
    {
        tLocked l(t);
        // Only the attributes are read under this first lock.
        attributes = attributesOf(l.r);
    }
    // Compiled without the canvas lock: a long compilation lets other processes run.
    tDrawingList drawing(list, attributes);
    tLocked l(t);
    // The position and heading are read under the second lock, after compilation, so they are
    // where the turtle is when the drawing is painted.
    drawing.place(l.r.x, l.r.y, l.r.heading);
    paintAt(l.r, *l.s, [&](QPainter& p) {
        drawing.draw(p);
        // The drawing reports its own painted area for invalidation.
        return drawing.margin();
    });
}

// "ellipse", "polygon" ...: the drawing-list command of that name with the list as its input.
template <const char* key>
tlogoobject* listCommand(tArgs& a)
{
    // The list becomes the command list [ellipse list], with the command's primary name from the
    // "dict" dictionary.
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    tListBuilder command;
    command.append(tValue(makeWord(primaryName("dict", key))).get());
    command.append(a[0]);
    tValue list(freshList(command));
    drawListHere(a, list.get());
    return nullptr;
}

// Named character arrays, so each drawing-list command name can be a template argument of
// listCommand.
constexpr char kEllipse[] = "ellipse";
constexpr char kFilledEllipse[] = "filledellipse";
constexpr char kPolygon[] = "polygon";
constexpr char kOutline[] = "outline";
constexpr char kSpline[] = "drawspline";

tlogoobject* drawList(tArgs& a)
{
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    drawListHere(a, a[0]);
    return nullptr;
}

// Flood fill at the turtle: fillmode 0 fills the area of the colour found there, 1 fills up to the pen
// colour. Hatch patterns paint only their lines; the rest of the area keeps its pixels.
tlogoobject* fill(tArgs& a)
{
    // fillmode is 1 only when it is the number 1; any other value or no variable gives mode 0.
    int mode = 0;
    if (tlogoobject* v = globalVariables().PeekValue(Intern("fillmode")))
        if (v->IsNumber() && v->AsReal() == 1)
            mode = 1;
    tLocked l(self(a));
    // Pattern 7 fills nothing.
    if (l.r.fillPattern == 7)
        return nullptr;
    QImage& image = l.s->imageLocked();
    // The clip starts as the whole bitmap, with exclusive right and bottom, and narrows to the
    // range, whose inclusive maxima get + 1.
    tPixelRect clip{0, 0, image.width(), image.height()};
    if (l.r.hasRange) {
        clip.left = std::max(clip.left, roundHalfAway(l.r.range.minX));
        clip.top = std::max(clip.top, roundHalfAway(l.r.range.minY));
        clip.right = std::min(clip.right, roundHalfAway(l.r.range.maxX) + 1);
        clip.bottom = std::min(clip.bottom, roundHalfAway(l.r.range.maxY) + 1);
    }
    const int sx = roundHalfAway(l.r.x), sy = roundHalfAway(l.r.y);
    // A turtle outside the clip fills nothing.
    if (sx < clip.left || sy < clip.top || sx >= clip.right || sy >= clip.bottom)
        return nullptr;
    auto px = [&](int x, int y) -> uint32_t& { return reinterpret_cast<uint32_t*>(image.scanLine(y))[x]; };
    // Alpha bits are forced on in every comparison, so only the colour bytes decide.
    const uint32_t seed = px(sx, sy) | 0xFF000000u, border = colourToPixel(l.r.pen.colour);
    // Mode 0 takes pixels of the seed's colour; mode 1 takes any pixel that is not the pen colour,
    // so the fill stops at the pen's lines.
    auto inArea = [&](uint32_t c) { return mode == 0 ? (c | 0xFF000000u) == seed : (c | 0xFF000000u) != border; };
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    // One mark per pixel of the clip, so each pixel joins the area at most once.
    std::vector<uint8_t> area(size_t(w) * h, 0);
    // A span fill with an explicit stack: each popped point grows left and right to a whole span,
    // then pushes the qualifying pixels above and below.
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    tPixelRect box{sx, sy, sx + 1, sy + 1};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // A point already marked, or one no longer in the area, is dropped.
        if (area[size_t(y - clip.top) * w + (x - clip.left)] || !inArea(px(x, y)))
            continue;
        int left = x, right = x;
        while (left > clip.left && !area[size_t(y - clip.top) * w + (left - 1 - clip.left)] && inArea(px(left - 1, y)))
            --left;
        while (right + 1 < clip.right && !area[size_t(y - clip.top) * w + (right + 1 - clip.left)] && inArea(px(right + 1, y)))
            ++right;
        for (int i = left; i <= right; ++i)
            area[size_t(y - clip.top) * w + (i - clip.left)] = 1;
        box.unite({left, y, right + 1, y + 1});
        // Neighbour rows outside the clip are skipped; pixels pushed twice are dropped when
        // popped.
        for (int ny : {y - 1, y + 1})
            if (ny >= clip.top && ny < clip.bottom)
                for (int i = left; i <= right; ++i)
                    if (!area[size_t(ny - clip.top) * w + (i - clip.left)] && inArea(px(i, ny)))
                        todo.emplace_back(i, ny);
    }
    // Painting happens only after the whole area is found, so the search always tests the pixels
    // as they were and hatches leave the rest unchanged.
    const uint32_t colour = colourToPixel(l.r.fillColour);
    const int pattern = l.r.fillPattern;
    // Hatches repeat every 8 pixels: pattern 5 paints rows 0, 8, 16... The extra + 8 keeps the
    // remainder non-negative where x < y; 0 paints every pixel.
    auto hatched = [pattern](int x, int y) {
        switch (pattern) {
        case 1: return (x + y) % 8 == 0;
        case 2: return x % 8 == 0 || y % 8 == 0;
        case 3: return (x + y) % 8 == 0 || ((x - y) % 8 + 8) % 8 == 0;
        case 4: return ((x - y) % 8 + 8) % 8 == 0;
        case 5: return y % 8 == 0;
        case 6: return x % 8 == 0;
        default: return true;
        }
    };
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (area[size_t(y - clip.top) * w + (x - clip.left)] && hatched(x, y))
                px(x, y) = colour;
    // Only the bounding box of the area is invalidated.
    l.s->invalidate(box);
    return nullptr;
}

std::vector<QString> linesOf(tlogoobject* v)
{
    // The text is split at newline characters: no newline gives one line, and a trailing newline
    // adds an empty last line.
    std::string text = v->PrintText();
    std::vector<QString> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(QString::fromLatin1(text.data() + start, qsizetype(i - start)));
            start = i + 1;
        }
    return lines;
}

// Draws the text at the turtle, turned with its heading; outputs the point where the text ends.
std::pair<double, double> drawLabel(tLogoTurtleParams& r, tSurface& s, tlogoobject* text)
{
    const QFont font = qtFont(r.font);
    const QFontMetricsF metrics(font);
    const std::vector<QString> lines = linesOf(text);
    // The angle is rounded to a tenth of a degree.
    const double angle = std::round(r.heading * 10) / 10;
    const int x = roundHalfAway(r.x), y = roundHalfAway(r.y);
    double lastWidth = 0;
    paintAt(r, s, [&](QPainter& p) {
        // Rotation follows the heading clockwise in the y-down bitmap, so at heading 0 the text
        // runs to the right and at heading 90 down the page.
        p.translate(x, y);
        p.rotate(angle);
        p.setFont(font);
        p.setPen(QColor::fromRgb(colourToPixel(r.pen.colour)));
        QRectF all;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Each line's top is one line spacing below the last; the text is drawn on its
            // baseline, ascent below that top.
            const double top = i * metrics.lineSpacing();
            p.drawText(QPointF(0, top + metrics.ascent()), lines[i]);
            all |= QRectF(0, top, metrics.horizontalAdvance(lines[i]), metrics.height());
            lastWidth = metrics.horizontalAdvance(lines[i]);
        }
        // The union of the lines' boxes, mapped through the rotation, gives the painted area in
        // bitmap pixels.
        return p.transform().mapRect(all).toAlignedRect();
    });
    const double theta = angle * kDegree;
    const double down = (lines.size() - 1) * metrics.lineSpacing();
    // Along the text is the heading's right-hand side; further lines go down the page as the text turns.
    return {r.x + lastWidth * std::cos(theta) - down * std::sin(theta),
            r.y + lastWidth * std::sin(theta) + down * std::cos(theta)};
}

template <bool moves>
tlogoobject* label(tArgs& a)
{
    tTurtle& t = self(a);
    std::pair<double, double> end;
    {
        tLocked l(t);
        end = drawLabel(l.r, *l.s, a[0]);
    }
    // label2 moves to the end of the text with the pen up, restoring the pen mode afterwards, also
    // when the move raises an error.
    if (moves) {
        uint8_t mode;
        {
            tLocked l(t);
            mode = l.r.penMode;
            l.r.penMode = pmUp;
        }
        try {
            moveWithStyle(t, end.first, end.second);
        } catch (...) {
            tLocked l(t);
            l.r.penMode = mode;
            throw;
        }
        tLocked l(t);
        l.r.penMode = mode;
    }
    return nullptr;
}

// [width height ascent descent] of the text in the turtle's font, in pixels.
tlogoobject* textSize(tArgs& a)
{
    // Only the font is copied under the lock; the measuring needs none.
    tTurtleFont f;
    {
        tLocked l(self(a));
        f = l.r.font;
    }
    const QFontMetricsF metrics(qtFont(f));
    double width = 0;
    const std::vector<QString> lines = linesOf(a[0]);
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Three lines measure one line's height plus two line spacings.
    const double height = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
    tListBuilder out;
    for (double v : {width, height, metrics.ascent(), metrics.descent()})
        out.append(tValue(makeInt(roundHalfAway(v))).get());
    return freshList(out);
}

// "settt" face size: the older way to set the face and the point size.
tlogoobject* setTT(tArgs& a)
{
    // Both inputs are read before the lock; the size runs from 0 to 1000.
    const std::string face = a[0]->PrintText();
    const int size = a[1]->AsIntegerInRange(0, 1000);
    tLocked l(self(a));
    l.r.font.face = face;
    l.r.font.size = size;
    return nullptr;
}

tlogoobject* stamp(tArgs& a)
{
    tLocked l(self(a));
    // With no picture there is nothing to stamp.
    const tPictureRef picture = l.r.picture();
    if (!picture)
        return nullptr;
    const tPixelRect b = l.r.bounds();
    paintAt(l.r, *l.s, [&](QPainter& p) {
        p.drawImage(b.left, b.top, picture->sprite());
        // The bounds have exclusive right and bottom edges, so their difference is the size.
        return QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
    });
    return nullptr;
}

// The picture with its hotspot at the turtle; the shape's scale scales its size and its hotspot.
tlogoobject* stampPicture(tArgs& a)
{
    // The picture is read from the value before the lock.
    const tPictureRef picture = pictureOfValue(a[0]);
    tLocked l(self(a));
    const double sx = std::fabs(l.r.scaleX), sy = std::fabs(l.r.scaleY);
    // The turtle at (100,80), a 16x8 picture with hotspot (8,4) and scale 2 give the target
    // (84,72) of 32x16.
    const QRect target(roundHalfAway(l.r.x) - roundHalfAway(picture->hotX() * sx),
                       roundHalfAway(l.r.y) - roundHalfAway(picture->hotY() * sy),
                       roundHalfAway(picture->width() * sx), roundHalfAway(picture->height() * sy));
    // A target with no area, as with a scale of 0, paints nothing.
    if (target.isEmpty())
        return nullptr;
    paintAt(l.r, *l.s, [&](QPainter& p) {
        p.drawImage(target, picture->sprite());
        return target;
    });
    return nullptr;
}

tlogoobject* shapeImage(tArgs& a)
{
    tLocked l(self(a));
    const tPictureRef picture = l.r.picture();
    // Without a picture the answer is an empty image; otherwise one frame holding the shown
    // picture.
    if (!picture)
        return new tLogoImage();
    return new tLogoImage({tLogoFrame{{picture}}});
}

// [l u r d] around the turtle; the hotspot is where the turtle stands in it.
tlogoobject* getImage(tArgs& a)
{
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    const std::vector<tlogoobject*> items = itemsOf(a[0]);
    if (items.size() != 4)
        throw eLogoException(erBadStructure, a[0]);
    int d[4];
    // Each distance from the turtle runs from 0 to kMaxSurfaceSide.
    for (int i = 0; i < 4; ++i)
        d[i] = items[i]->AsIntegerInRange(0, kMaxSurfaceSide);
    int imode = 0;
    if (tlogoobject* v = globalVariables().PeekValue(Intern("imode")))
        if (v->IsNumber())
            imode = std::clamp(v->AsInteger(), 0, 3);
    tLocked l(self(a));
    const int x = roundHalfAway(l.r.x), y = roundHalfAway(l.r.y);
    QImage& bg = l.s->imageLocked();
    // Distances [10 5 10 5] at (100,80) give x 90..110 and y 75..85, 21 by 11 pixels, as the
    // turtle's own pixel counts too.
    const QRect want(x - d[0], y - d[1], d[0] + d[2] + 1, d[1] + d[3] + 1);
    const QRect part = want.intersected(bg.rect());
    // A rectangle lying wholly outside the bitmap answers an empty image.
    if (part.isEmpty())
        return new tLogoImage();
    QImage copy = newImage(want.width(), want.height(), QImage::Format_RGB32);
    const uint32_t bgPixel = colourToPixel(l.s->bgColour.load());
    // Parts outside the bitmap show the background colour.
    copy.fill(bgPixel);
    {
        QPainter p(&copy);
        // The visible part is copied at its offset within the wanted rectangle.
        p.drawImage(part.topLeft() - want.topLeft(), bg, part);
    }
    QImage mask;
    if (!(imode & 1)) {
        // Transparent copy: the background colour lets through what lies under the picture later.
        mask = newImage(copy.width(), copy.height(), QImage::Format_Mono);
        mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mask.fill(0);
        for (int yy = 0; yy < copy.height(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(copy.scanLine(yy));
            for (int xx = 0; xx < copy.width(); ++xx)
                if ((row[xx] | 0xFF000000u) == bgPixel) {
                    mask.setPixel(xx, yy, 1);
                    row[xx] = 0xFF000000u;
                }
        }
    }
    // The hotspot (d[0], d[1]) is the turtle's pixel within the copy.
    auto picture = std::make_shared<const tLogoPicture>(copy, mask, d[0], d[1]);
    return new tLogoImage({tLogoFrame{{picture}}});
}

// "wrap", "window", "fence", "bounce": the range (none: the whole surface) and shown range, then the style.
template <uint8_t style>
tlogoobject* rangeCommand(tArgs& a)
{
    // The rectangle is optional; more than one input is an error.
    if (a.count() > 1)
        throw eLogoException(erTooManyInputs);
    tTurtle& t = self(a);
    std::optional<tRangeBox> r;
    if (a.count() == 1) {
        tLocked l(t);
        // The rectangle is read under one lock and applied under another.
        r = rectangleOf(*l.s, a[0]);
    }
    {
        tLocked l(t);
        // The range and the shown range are set to the same rectangle, or both cleared.
        l.r.hasRange = l.r.hasShownRange = r.has_value();
        if (r)
            l.r.range = l.r.shownRange = *r;
        l.r.rangeStyle = style;
        // The turtle is brought inside before the picture is refreshed, so the bounds come from
        // its final position.
        l.r.bringInside();
        l.r.refresh();
    }
    return nullptr;
}

// The other turtles named by a word or a list of words.
std::vector<tTurtle*> turtlesNamed(tArgs& a, tlogoobject* v)
{
    // A single word is taken as a list of one name.
    std::vector<tlogoobject*> names = v->IsList() ? itemsOf(v) : std::vector<tlogoobject*>{v};
    std::vector<tTurtle*> out;
    for (tlogoobject* name : names) {
        if (!name->IsWord())
            throw eLogoException(erExpectWord, name);
        tTurtle* t = turtleCast(a.ps.currentObject->ObjectNamed(name->AsNameCode()));
        // Each name must be a turtle that still has a record, else erTurtleUnknown.
        if (!t || !t->recordOrNull())
            throw eLogoException(erTurtleUnknown, name);
        out.push_back(t);
    }
    return out;
}

// The names of the turtles among the candidates (nullptr: every kind-0 record of the surface) that the
// current turtle collides with.
std::vector<std::string> collisions(tArgs& a, const std::vector<tTurtle*>* candidates)
{
    tLocked l(self(a));
    std::vector<std::string> names;
    // The surface's object list is locked inside the canvas lock.
    std::lock_guard list(l.s->objects().lock());
    for (const tRecordRef& rec : l.s->objects().recordsLocked()) {
        // Only other shown records of the shape kind are compared.
        if (rec.get() == &l.r || rec->kind() != kShapeRecord || !rec->shown())
            continue;
        // Candidates are compared by object, so the names pick out turtles, not records.
        if (candidates && std::find(candidates->begin(), candidates->end(), rec->object()) == candidates->end())
            continue;
        // The names are the records' own names.
        if (l.r.collidesWith(rec->bounds()))
            names.push_back(rec->name());
    }
    return names;
}

tlogoobject* wordList(const std::vector<std::string>& names)
{
    tListBuilder out;
    for (const std::string& n : names)
        out.append(tValue(makeWord(n)).get());
    return freshList(out);
}

tlogoobject* overlapQ(tArgs& a)
{
    const std::vector<tTurtle*> named = turtlesNamed(a, a[0]);
    // overlap? is true when any named turtle collides with this one.
    return makeBool(!collisions(a, &named).empty());
}

tlogoobject* overlapList(tArgs& a)
{
    const std::vector<tTurtle*> named = turtlesNamed(a, a[0]);
    return wordList(collisions(a, &named));
}

tlogoobject* overlapped(tArgs& a)
{
    // Without candidates, every shown shape record on the surface is checked.
    return wordList(collisions(a, nullptr));
}

template <bool insideQuestion>
tlogoobject* insideOrOutside(tArgs& a)
{
    // rectangleOf needs the surface, so it is read under the lock.
    tLocked l(self(a));
    const std::optional<tRangeBox> r = rectangleOf(*l.s, a[0]);
    const tPixelRect b = l.r.bounds();
    // An empty rectangle makes inside? false and outside? true.
    if (!r)
        return makeBool(!insideQuestion);
    // The bounds' exclusive edges become inclusive.
    const double left = b.left, top = b.top, right = b.right - 1, bottom = b.bottom - 1;
    if (insideQuestion)
        return makeBool(left <= r->maxX && right >= r->minX && top <= r->maxY && bottom >= r->minY);
    // outside? is true unless the bounds lie wholly within the rectangle.
    return makeBool(!(left >= r->minX && right <= r->maxX && top >= r->minY && bottom <= r->maxY));
}

tlogoobject* shapeRectangle(tArgs& a)
{
    // Answers [x y width height], with the top-left corner of the bounds in turtle coordinates.
    tLocked l(self(a));
    const tPixelRect b = l.r.bounds();
    tListBuilder out;
    out.append(tValue(numberValue(turtleXOf(*l.s, b.left))).get());
    out.append(tValue(numberValue(turtleYOf(*l.s, b.top))).get());
    out.append(tValue(makeInt(b.right - b.left)).get());
    out.append(tValue(makeInt(b.bottom - b.top)).get());
    return freshList(out);
}

tlogoobject* clickedPos(tArgs& a)
{
    tLocked l(self(a));
    const tPoint c = l.r.clickedPos();
    const tPixelRect b = l.r.bounds();
    // The press offset is taken from the bounds to the turtle, y up: bounds at (90,70), a press at
    // (15,5) and the turtle at (100,80) give (5, 5).
    return pairValue(b.left + c.x - roundHalfAway(l.r.x), roundHalfAway(l.r.y) - (b.top + c.y));
}

tlogoobject* mousePos(tArgs& a)
{
    tLocked l(self(a));
    const tSurfaceMouse m = l.s->mouse();
    return pairValue(turtleXOf(*l.s, m.x), turtleYOf(*l.s, m.y));
}

// The turtle follows the mouse while the left button is down, held at its own position.
tlogoobject* startDrag(tArgs& a)
{
    tPoint at;
    tLogoTurtleParams* r;
    {
        tLocked l(self(a));
        // A frozen turtle, or one whose holders are frozen, does not drag, and neither does one
        // when the left button is up.
        if (frozenWithHolders(&l.turtle))
            return nullptr;
        if (!(l.s->mouse().buttons & 1))
            return nullptr;
        const tPixelRect b = l.r.bounds();
        // The press point is the turtle's own pixel within its bounds, so the turtle keeps its
        // place under the pointer.
        at = {roundHalfAway(l.r.x) - b.left, roundHalfAway(l.r.y) - b.top};
        r = &l.r;
    }
    // startDrag is called after the canvas lock is released.
    r->startDrag(at);
    return nullptr;
}

// The turtle follows the pointer until a button is pressed or released, unless it or what holds it is
// frozen.
tlogoobject* startMove(tArgs& a)
{
    tTurtle& t = self(a);
    // The frozen test includes what holds the turtle.
    if (!frozenWithHolders(&t))
        t.record().startMove();
    return nullptr;
}

template <bool front>
tlogoobject* stacking(tArgs& a)
{
    tLogoTurtleParams& r = self(a).record();
    std::shared_ptr<tSurface> s = r.surface();
    // Stacking order changes through the surface's object list, with no canvas lock taken here.
    if (front)
        s->objects().toFront(&r);
    else
        s->objects().toBack(&r);
    return nullptr;
}

// Waits with the interpreter lock given up; a stop request ends it.
void glideWait(tProcessState& ps, int64_t ms)
{
    // The interpreter lock is given up for the wait. A process wakes early when stopped, which
    // ends it; code with no process just sleeps.
    tLockReleased released(ps);
    if (ps.process) {
        if (ps.process->stopEvent.wait(std::chrono::milliseconds(ms)))
            throw eTerminateException(0);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

tlogoobject* glide(tArgs& a)
{
    tTurtle& t = self(a);
    if (!a[0]->IsList())
        throw eLogoException(erExpectList, a[0]);
    if (!a[1]->IsList())
        throw eLogoException(erExpectList, a[1]);
    // Defaults: 5-pixel steps with 30 ms between them.
    double step = 5;
    int64_t waitMs = 30;
    tValue todo;
    const std::vector<tlogoobject*> options = itemsOf(a[1]);
    // Options come in name and value pairs, e.g. [step 2 wait 10].
    for (size_t i = 0; i < options.size(); i += 2) {
        if (!options[i]->IsWord())
            throw eLogoException(erExpectWord, options[i]);
        if (i + 1 >= options.size())
            throw eLogoException(erBadStructure, a[1]);
        const std::string name = options[i]->PrintText();
        tlogoobject* value = options[i + 1];
        if (isSynonymOf(name, "param", "step")) {
            if (!value->IsNumber())
                throw eLogoException(erExpectNumber, value);
            step = std::fabs(finite(value));
            // A step of 0 becomes 1, so every piece moves.
            if (step == 0)
                step = 1;
        } else if (isSynonymOf(name, "param", "wait")) {
            if (!value->IsNumber())
                throw eLogoException(erExpectNumber, value);
            // The wait is taken by its size and capped at one hour.
            waitMs = std::min<int64_t>(std::llabs(int64_t(value->AsInteger())), 3600000);
        } else if (isSynonymOf(name, "param", "todo")) {
            if (!value->IsList())
                throw eLogoException(erExpectList, value);
            todo = tValue(value);
        } else {
            // An unknown option name raises erExpectWord.
            throw eLogoException(erExpectWord, options[i]);
        }
    }
    uint8_t saved;
    {
        tLocked l(t);
        saved = l.r.penMode;
        // The pen is up for the first vector, so that vector moves without drawing; after each
        // vector the saved mode returns.
        l.r.penMode = pmUp;
    }
    auto restore = [&] {
        tLocked l(t);
        l.r.penMode = saved;
    };
    try {
        for (tlogoobject* vector : itemsOf(a[0])) {
            // An empty list lifts the pen for the next vector only.
            if (vector->IsList() && vector->IsEmpty()) {
                tLocked l(t);
                l.r.penMode = pmUp;
                continue;
            }
            // Each vector is [a b] relative to the turtle's heading.
            const auto [va, vb] = pixelPoint(vector);
            double heading;
            {
                tLocked l(t);
                heading = l.r.heading;
            }
            const double th = heading * kDegree;
            double sn = std::sin(th), cs = std::cos(th);
            if (std::fabs(sn) == 1)
                cs = 0;
            if (std::fabs(cs) == 1)
                sn = 0;
            // a along the heading's right-hand side, b along the heading; in turtle terms (y up).
            const double dx = va * cs + vb * sn, dy = -va * sn + vb * cs;
            const double length = std::hypot(dx, dy);
            // The turtle turns towards the vector, with dy negated for pixel y; a zero vector
            // neither turns nor moves.
            if (length > 0)
                setHeading(t, headingTowards(0, 0, dx, -dy));
            // Length 12 with step 5 moves 5, 5 and 2, pausing after each full step; the shorter
            // last piece ends the loop with no pause.
            for (double done = 0; done < length;) {
                const double piece = std::min(step, length - done);
                forwardBy(t, piece, false);
                done += piece;
                if (piece < step)
                    break;
                if (todo)
                    RunInstructions(a.ps, todo.get());
                else
                    glideWait(a.ps, waitMs);
            }
            tLocked l(t);
            l.r.penMode = saved;
        }
    } catch (...) {
        // The pen mode is restored when an error or stop leaves the glide.
        restore();
        throw;
    }
    restore();
    return nullptr;
}

// Each row gives a primitive's name, its number of inputs and the function that runs it.
const tClassCommand kPrimitives[] = {
    {"forward", 1, forward},
    {"back", 1, back},
    {"left", 1, turn<-1>},
    {"right", 1, turn<1>},
    {"setxy", 2, setXY},
    {".setpos", 1, dotSetPos<false>},
    {".setapos", 1, dotSetPos<true>},
    {"home", 0, home},
    {"towards", 1, towards},
    {"penup", 0, setPenMode<pmUp>},
    {"pendown", 0, setPenMode<pmDown>},
    {"penerase", 0, setPenMode<pmErase>},
    {"penreverse", 0, setPenMode<pmReverse>},
    {"penstate", 0, penState},
    {"setpenstate", 1, setPenState},
    {"turtlestate", 0, turtleState},
    {"shown?", 0, isShown},
    {"hideturtle", 0, showCommand<false>},
    {"hideme", 0, showCommand<false>},
    {"showturtle", 0, showCommand<true>},
    {"showme", 0, showCommand<true>},
    {"dot", 0, dot},
    {"point", 1, point},
    {"dotcolor", 0, dotColour},
    {"circle", 1, circle<false>},
    {"filledcircle", 1, circle<true>},
    {"ellipse", 1, listCommand<kEllipse>},
    {"filledellipse", 1, listCommand<kFilledEllipse>},
    {"polygon", 1, listCommand<kPolygon>},
    {"outline", 1, listCommand<kOutline>},
    {"drawspline", 1, listCommand<kSpline>},
    {"drawlist", 1, drawList},
    {"glide", 2, glide},
    {"fill", 0, fill},
    {"label", 1, label<false>},
    {"label2", 1, label<true>},
    {"textsize", 1, textSize},
    {"settt", 2, setTT},
    {"stamp", 0, stamp},
    {"stamppicture", 1, stampPicture},
    {"shapeimage", 0, shapeImage},
    {"getimage", 1, getImage},
    {"wrap", 0, rangeCommand<rsWrap>, true},
    {"window", 0, rangeCommand<rsWindow>, true},
    {"fence", 0, rangeCommand<rsFence>, true},
    {"bounce", 0, rangeCommand<rsBounce>, true},
    {"overlap?", 1, overlapQ},
    {"overlaplist", 1, overlapList},
    {"overlapped", 0, overlapped},
    {"inside?", 1, insideOrOutside<true>},
    {"outside?", 1, insideOrOutside<false>},
    {"shaperectangle", 0, shapeRectangle},
    {"clickedpos", 0, clickedPos},
    {"mousepos", 0, mousePos},
    {"startDrag", 0, startDrag},
    {"startMove", 0, startMove},
    {"toFront", 0, stacking<true>},
    {"toBack", 0, stacking<false>},
};

// Each property number is tied to its getter and setter; the primitives are added after them.
void registerTurtleEntries(tLogoControlPrototype& cls)
{
    registerProperty(&cls, 40, getHeading, setHeadingProperty);
    registerProperty(&cls, 41, getHomeState, setHomeState);
    registerProperty(&cls, 4, getPos, setPos);
    registerProperty(&cls, 1, getAPos, setAPos);
    registerProperty(&cls, 42, getCoordinate<false>, setCoordinate<false>);
    registerProperty(&cls, 43, getCoordinate<true>, setCoordinate<true>);
    registerProperty(&cls, 10, getShown, setShown);
    registerProperty(&cls, 44, getFillColour, setFillColour);
    registerProperty(&cls, 45, getFillPattern, setFillPattern);
    registerProperty(&cls, 46, getPen, setPen);
    registerProperty(&cls, 47, getPenColour, setPenColour);
    registerProperty(&cls, 48, getPenWidth, setPenWidth);
    registerProperty(&cls, 49, getPenPattern, setPenPattern);
    registerProperty(&cls, 57, getFont, setFont);
    registerProperty(&cls, 120, getFlag<&tLogoTurtleParams::frameMode>, setFlag<&tLogoTurtleParams::frameMode>);
    registerProperty(&cls, 50, getRangeStyle, setRangeStyle);
    registerProperty(&cls, 51, getRange, setRange);
    registerProperty(&cls, 131, getShownRange, setShownRange);
    registerProperty(&cls, 52, getFrame, setFrame);
    registerProperty(&cls, 63, getFrameItem, setFrameItem);
    registerProperty(&cls, 58, getFlag<&tLogoTurtleParams::transparentClick>,
                     setFlag<&tLogoTurtleParams::transparentClick>);
    registerProperty(&cls, 53, getShape, setShape);
    registerProperty(&cls, 54, getShapeScale, setShapeScale);
    registerProperty(&cls, 55, getShapeColour, setShapeColour);
    registerProperty(&cls, 56, getFlag<&tLogoTurtleParams::animation>, setFlag<&tLogoTurtleParams::animation>);
    registerProperty(&cls, 155, getDelayScale, setDelayScale);
    registerProperty(&cls, 65, getFlag<&tLogoTurtleParams::collide>, setFlag<&tLogoTurtleParams::collide>);
    registerProperty(&cls, 64, getAutoDrag, setAutoDrag);
    addClassCommands(cls, kPrimitives);
}

const tBuiltinClasses turtleClass([](tMainLogoObject& main) {
    // The class builder runs with the main object as base parent and owner.
    auto* cls = new tLogoControlPrototype();
    cls->setName(primaryName("class", "turtle"));
    cls->addBaseParent(&main);
    // Each new instance is a tTurtle.
    cls->creationClass = [] { return static_cast<tmultiobject*>(new tTurtle()); };
    cls->propertyClass = true;
    // The class's own namePrefix variable holds the "turtle" prefix word.
    cls->ownVariables().SetValue(fixedCodes().namePrefix, tValue(makeWord(primaryName("prefix", "turtle"))).get());
    registerTurtleEntries(*cls);
    // finishPrototype is followed by the second registration described below.
    cls->finishPrototype();
    // The entries every visible class gets answer for controls; a turtle's own ones win.
    registerTurtleEntries(*cls);
    main.registerChild(cls);
    cls->owner = &main;
});

} // namespace

} // namespace zembrio
