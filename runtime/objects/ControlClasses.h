// The built-in classes of visible kinds: each is made from the main object (or from another of them)
// under the class name of its key, gives its instances the name prefix of that key, and is registered in
// the main object once its kind has added its properties and commands.
#pragma once

#include "runtime/objects/GroupTables.h"

namespace zembrio {

class tMainLogoObject;

// With a parent, the class descends from that class and takes its name prefix too.
tLogoControlPrototype* newControlClass(tMainLogoObject& main, const char* key, tObjectMaker maker,
                                       tmultiobject* parent = nullptr);
// Makes the group table of what is registered by now and names the class in the main object.
void registerControlClass(tMainLogoObject& main, tLogoControlPrototype* cls);

} // namespace zembrio
