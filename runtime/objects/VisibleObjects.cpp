// The common properties and commands of visible classes, registered on every class of a visible kind when
// it finishes its prototype.
#include "runtime/objects/VisibleObjects.h"

#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <cmath>
#include <vector>

namespace zembrio {

namespace {

// Each function stays null until setDestinationConversion installs it; getPos and setPos then fall
// back to raw pixels.
tDestinationConversion gConversion;

// An object that is not a tVisibleObject raises erInitGraphic, so every accessor below fails the
// same way on such an object.
tVisibleObject& visible(tlogoobject* object)
{
    tVisibleObject* v = visibleObject(object);
    if (!v)
        throw eLogoException(erInitGraphic, object);
    return *v;
}

// A whole value becomes an integer and any other a real: 12.0 gives 12, and 12.5 stays 12.5.
tlogoobject* numberPair(long double a, long double b)
{
    tListBuilder out;
    out.append(tValue(a == std::floor(a) ? static_cast<tlogoobject*>(makeInt(int32_t(a))) : makeReal(a)).get());
    out.append(tValue(b == std::floor(b) ? static_cast<tlogoobject*>(makeInt(int32_t(b))) : makeReal(b)).get());
    return freshList(out);
}

// Exactly two numbers, else erExpectList2.
std::pair<long double, long double> twoNumbers(tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = listItems(static_cast<tLogoList*>(v));
    if (items.size() != 2 || !items[0]->IsNumber() || !items[1]->IsNumber())
        throw eLogoException(erExpectList2, v);
    return {items[0]->AsReal(), items[1]->AsReal()};
}

// Rounds half away from zero, then clamps to the int32 range: 2.5 gives 3, -2.5 gives -3, and 1e12
// gives INT32_MAX.
int pixelOf(long double v)
{
    const long double r = v >= 0 ? std::trunc(v + 0.5L) : std::trunc(v - 0.5L);
    return r > 2147483647.0L ? INT32_MAX : r < -2147483648.0L ? INT32_MIN : int(r);
}

tlogoobject* getAPos(tmultiobject* o)
{
    const tControlState s = visible(o).state();
    // The absolute position is the raw pixel corner of the mirror, with no conversion.
    return numberPair(s.left, s.top);
}

// The control's top-left corner in pixels of the window that holds it.
void moveControl(tmultiobject* o, int left, int top)
{
    tVisibleObject& vo = visible(o);
    // The mirror changes under its lock first; controlChanged then tells the kind after the lock
    // is released.
    vo.change([&](tControlState& s) {
        s.left = left;
        s.top = top;
    });
    vo.controlChanged();
}

void setAPos(tmultiobject* o, tlogoobject* v)
{
    const auto [x, y] = twoNumbers(v);
    moveControl(o, pixelOf(x), pixelOf(y));
}

tlogoobject* getPos(tmultiobject* o)
{
    const tControlState s = visible(o).state();
    double x = s.left, y = s.top;
    // x and y start at the pixel corner, so that value is the answer when there is no container or
    // no conversion.
    if (o->container() && gConversion.toLogical)
        gConversion.toLogical(o->container(), s.left, s.top, x, y);
    return numberPair(x, y);
}

void setPos(tmultiobject* o, tlogoobject* v)
{
    const auto [x, y] = twoNumbers(v);
    // px and py start as the rounded values, which stand when no container or conversion applies.
    int px = pixelOf(x), py = pixelOf(y);
    if (o->container() && gConversion.toPixel)
        gConversion.toPixel(o->container(), double(x), double(y), px, py);
    moveControl(o, px, py);
}

tlogoobject* getSize(tmultiobject* o)
{
    const tControlState s = visible(o).state();
    return numberPair(s.width, s.height);
}

void setSize(tmultiobject* o, tlogoobject* v)
{
    const auto [w, h] = twoNumbers(v);
    // resizeTo is virtual: a kind may refuse the size by throwing before the mirror changes.
    visible(o).resizeTo(pixelOf(w), pixelOf(h));
}

tlogoobject* getHint(tmultiobject* o)
{
    return makeWord(visible(o).state().hint);
}

void setHint(tmultiobject* o, tlogoobject* v)
{
    std::string text = v->PrintText();
    // A trailing NUL character is dropped before the text is stored as the hint.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    tVisibleObject& vo = visible(o);
    vo.change([&](tControlState& s) { s.hint = std::move(text); });
    vo.controlChanged();
}

// A pointer to a bool member picks the field, so one getter and one setter template serve enabled,
// shown and frozen alike.
template <bool tControlState::*field>
tlogoobject* getFlag(tmultiobject* o)
{
    return makeBool(visible(o).state().*field);
}

template <bool tControlState::*field>
void setFlag(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    tVisibleObject& vo = visible(o);
    vo.change([&](tControlState& s) { s.*field = on; });
    vo.controlChanged();
}

tmultiobject* self(tArgs& a)
{
    // The current object must be a tmultiobject, else erInitGraphic; visible() then checks that it
    // is a visible one.
    auto* o = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    if (!o)
        throw eLogoException(erInitGraphic);
    return o;
}

template <bool tControlState::*field, bool on>
tlogoobject* setFlagCommand(tArgs& a)
{
    // The tValue holds the bool for the whole call while setFlag reads it back with AsBool.
    tValue value(makeBool(on));
    setFlag<field>(self(a), value.get());
    return nullptr;
}

tlogoobject* setAPosCommand(tArgs& a)
{
    setAPos(self(a), a[0]);
    return nullptr;
}

tlogoobject* setPosCommand(tArgs& a)
{
    setPos(self(a), a[0]);
    return nullptr;
}

tlogoobject* isFrozen(tArgs& a)
{
    return makeBool(frozenWithHolders(self(a)));
}

tlogoobject* clickedPos(tArgs& a)
{
    const tControlState s = visible(self(a)).state();
    // clickY is negated so that y grows upward: a press 10 pixels below the top-left corner gives
    // a y of -10.
    return numberPair(s.clickX, -s.clickY);
}

// Each row gives the command name, its input count and its handler. The flag commands fix the
// member and the value at compile time.
constexpr tClassCommand kCommands[] = {
    {"showme", 0, setFlagCommand<&tControlState::shown, true>},
    {"hideme", 0, setFlagCommand<&tControlState::shown, false>},
    {"enable", 0, setFlagCommand<&tControlState::enabled, true>},
    {"disable", 0, setFlagCommand<&tControlState::enabled, false>},
    {"freezeme", 0, setFlagCommand<&tControlState::frozen, true>},
    {"unfreezeme", 0, setFlagCommand<&tControlState::frozen, false>},
    {".setapos", 1, setAPosCommand},
    {".setpos", 1, setPosCommand},
    {"isfrozen?", 0, isFrozen},
    {"clickedpos", 0, clickedPos},
};

void registerCommonEntries(tLogoControlPrototype& prototype)
{
    // Marks the prototype as a property class, then registers each getter and setter pair at its
    // row number.
    prototype.propertyClass = true;
    registerProperty(&prototype, 1, getAPos, setAPos);
    registerProperty(&prototype, 4, getPos, setPos);
    registerProperty(&prototype, 5, getSize, setSize);
    registerProperty(&prototype, 8, getHint, setHint);
    registerProperty(&prototype, 9, getFlag<&tControlState::enabled>, setFlag<&tControlState::enabled>);
    registerProperty(&prototype, 10, getFlag<&tControlState::shown>, setFlag<&tControlState::shown>);
    registerProperty(&prototype, 178, getFlag<&tControlState::frozen>, setFlag<&tControlState::frozen>);
    addClassCommands(prototype, kCommands);
}

// Installs the registrar while this translation unit's statics initialize; the bool exists only to
// run the lambda.
const bool gRegistrarInstalled = [] {
    setPrototypeEntryRegistrar(registerCommonEntries);
    return true;
}();

} // namespace

tControlState tVisibleObject::state() const
{
    // The copy is made under the lock, so callers get a consistent snapshot without holding the
    // mutex.
    std::lock_guard lock(m_lock);
    return m_state;
}

void tVisibleObject::resizeTo(int width, int height)
{
    // The base version only updates the mirror and notifies; a kind that overrides it may throw
    // first.
    change([&](tControlState& s) {
        s.width = width;
        s.height = height;
    });
    controlChanged();
}

tVisibleObject* visibleObject(tlogoobject* object)
{
    // Yields nullptr for a null object or for one that is not a tVisibleObject.
    return dynamic_cast<tVisibleObject*>(object);
}

bool frozenWithHolders(tmultiobject* object)
{
    // Climbs from the object through its containers. The first frozen visible holder answers true,
    // and holders that are not visible are passed over.
    for (tmultiobject* o = object; o; o = o->container())
        if (tVisibleObject* v = visibleObject(o); v && v->state().frozen)
            return true;
    return false;
}

void setDestinationConversion(tDestinationConversion conversion)
{
    // Replaces both functions at once; a field left null turns off the conversion in that
    // direction.
    gConversion = conversion;
}

} // namespace zembrio
