// Making objects: instances ("new", "newobject", ".new", ".new.") and classes ("newclass"), each made and
// named by a container.
#pragma once

#include "core/values/LogoObject.h"

namespace zembrio {

class tmultiobject;
class tcontainerobject;
struct tProcessState;

enum class tCreationKind : uint8_t {
    instance,   // "new", "newobject": the create procedure runs, the class's variables are copied
    savedState, // ".new", ".new.": from a saved state, no create procedure, no copies
};

// Makes an instance of the class named by classReference (the empty list: the main object) in the
// container; outputs it.
tmultiobject* newInstance(tProcessState& ps, tcontainerobject* container, tlogoobject* classReference,
                          tlogoobject* creationList, tCreationKind kind);
// The same for a class already found.
tmultiobject* newInstanceOfClass(tProcessState& ps, tcontainerobject* container, tmultiobject* cls,
                                 tlogoobject* creationList, tCreationKind kind);
// Makes a class named name from the parent class (the empty list: the main object).
tmultiobject* newClass(tProcessState& ps, tcontainerobject* container, tlogoobject* parentReference,
                       tlogoobject* name, tlogoobject* creationList);

// Copies the property entries of the property classes on the new object's first-parent line to it.
// Installed by the property machinery; without one nothing is copied.
using tPropertyEntryCopier = void (*)(tmultiobject* propertyClass, tmultiobject* object);
void setPropertyEntryCopier(tPropertyEntryCopier copier);

} // namespace zembrio

namespace zembrio {

// Registers on the container's own method table the primitives that make and erase objects, bound to
// it ("newobject", "new", "newclass", "eraseobject", "erasecomplete"; with savedState also ".new" and
// ".new."). The main object has them from the catalogue.
void registerContainerPrimitives(tcontainerobject& container, bool savedState);

} // namespace zembrio
