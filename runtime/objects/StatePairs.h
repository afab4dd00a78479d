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

} // namespace zembrio
