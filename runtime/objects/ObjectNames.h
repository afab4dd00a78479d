// How names and paths name objects: "a'b'c" resolved name by name, the special names ("receiver",
// "myParent", "myPlace", "lastObject" ...) and the numbered names "#n".
#pragma once

#include "core/names/NameTable.h"
#include "core/values/LogoObject.h"

#include <string>

namespace zembrio {

class tmultiobject;

enum class tResolveMode : uint8_t {
    special, // objects tables, then the special names and "#n"; a special name whose object is missing raises
    tables,  // objects tables only (own and ancestors'), as "objname?" asks
    quiet,   // as special, but nothing raises: nullptr instead
};

// One name seen from an object; nullptr when it does not resolve.
tmultiobject* resolveObjectName(tmultiobject* from, tNameCode code, tResolveMode mode);
// A word (a path of names joined by "'") or a list of such names as one path; the empty list is no
// object (nullptr). With required, a name that does not resolve is erNoObject (50).
tmultiobject* resolveObject(tmultiobject* from, tlogoobject* reference, bool required,
                            tResolveMode mode = tResolveMode::special);
// Whether a text may name an object: not empty, no apostrophe, not a number.
bool validObjectName(const std::string& name);

// "#n" counts every object; while a load runs, only the objects made since the outermost load began.
class tObjectNumberingScope {
public:
    tObjectNumberingScope();
    ~tObjectNumberingScope();
    tObjectNumberingScope(const tObjectNumberingScope&) = delete;
    tObjectNumberingScope& operator=(const tObjectNumberingScope&) = delete;

private:
    bool m_outermost;
};

// Runs "onAddBehaviour" / "onDeleteBehaviour" of the behaviour for the object, synchronously. The event
// machinery may install its own runner; the default runs the handler found along the behaviour's event
// chain as the object, in the calling process.
using tBehaviourEventRunner = void (*)(tmultiobject* object, tmultiobject* behaviour, bool added);
void setBehaviourEventRunner(tBehaviourEventRunner runner);
void runBehaviourEventHook(tmultiobject* object, tmultiobject* behaviour, bool added);

} // namespace zembrio
