// The width (6) and the height (7) of the kinds of controls that take either side alone: kindOf gives
// the kind's object (raising its own error for another), whose setSide knows what a side set alone means
// for it.
#pragma once

#include "core/values/ValuePools.h"
#include "runtime/objects/VisibleObjects.h"
#include "runtime/properties/PropertyDescriptors.h"

namespace zembrio {

template <auto kindOf, bool width>
tlogoobject* getSide(tmultiobject* o)
{
    const tControlState s = kindOf(o).state();
    return makeInt(width ? s.width : s.height);
}

template <auto kindOf, bool width>
void setSide(tmultiobject* o, tlogoobject* v)
{
    kindOf(o).setSide(width, v->AsInteger());
}

template <auto kindOf>
void registerSideProperties(tmultiobject* cls)
{
    registerProperty(cls, 6, getSide<kindOf, true>, setSide<kindOf, true>);
    registerProperty(cls, 7, getSide<kindOf, false>, setSide<kindOf, false>);
}

} // namespace zembrio
