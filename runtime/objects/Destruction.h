// Destroying objects: the destroy procedure, the processes that run as the object, the dependents, the
// links. The memory goes with the last reference, so a process still inside the object's procedures
// never reads freed memory.
#pragma once

#include <vector>

namespace zembrio {

class tmultiobject;
struct tProcessState;

// Destroys the object and the objects that depend on it through their class or place. With
// runDestroyProcedure, instances run their "destroy" procedure first (in a process only).
void destroyObject(tmultiobject* object, bool runDestroyProcedure = true);
// Every object goes (a reset of the project, the end of the runtime): no procedure runs. A reset keeps
// the main window, its class and what depends on them, and the objects it spares (the built-in classes
// it keeps; what depends on them goes).
void destroyAllObjects(bool keepMainWindowClass = false, const std::vector<tmultiobject*>& spared = {});

} // namespace zembrio
