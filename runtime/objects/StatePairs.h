// Name-value pairs applied to an object as a saved state does it (creation lists, "newclass"). This
// version gives plain names to "haveown" and event names to the event table; the property machinery
// replaces the body with the full rules (properties, qualified names).
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>

namespace zembrio {

class tmultiobject;

enum class tStateMode : uint8_t {
    creation, // the pairs of a creation list ("initList")
    saved,    // a saved state being loaded (".new", "newclass")
    state,    // "setstate": the name pair renames the object
};

// The list holds names and values alternately; the object is the current object while they apply.
void applyStatePairs(tmultiobject* object, tlogoobject* pairs, tStateMode mode);

// A saved state names properties by their row numbers: the list with each such number replaced by the
// property's name. A number that is no row with a property (0.5, a row too high) is erBadValue. While a
// project loads, the number given to a picture property is the load's image of that number.
tValue savedStateNames(tlogoobject* list);
// Rows whose values are pictures: a saved project writes them as image numbers.
bool isPictureRow(int32_t row);
using tSavedImageLookup = tlogoobject* (*)(int64_t n); // nullptr outside a load
void setSavedImageLookup(tSavedImageLookup lookup);

// The parameter list of the load in progress (names and values), taken by the first object made from a
// saved state; nullptr when there is none. Installed by the project loader.
using tLoadParameterSource = tValue (*)();
void setLoadParameterSource(tLoadParameterSource source);
// The creation list with the load's parameters in force: each replaces the pair of its name.
tValue withLoadParameters(tlogoobject* list);

} // namespace zembrio
