// The built-in classes of visible kinds: each is made from the main object under the class name of its
// key, gives its instances the name prefix of that key, and is registered in the main object once its
// kind has added its properties and commands.
#pragma once

#include "runtime/objects/GroupTables.h"

namespace zembrio {

class tMainLogoObject;

tLogoControlPrototype* newControlClass(tMainLogoObject& main, const char* key, tObjectMaker maker);
// Makes the group table of what is registered by now and names the class in the main object.
void registerControlClass(tMainLogoObject& main, tLogoControlPrototype* cls);

} // namespace zembrio
