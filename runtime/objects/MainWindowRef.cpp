#include "runtime/objects/MainWindowRef.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tmultiobject*> gMainWindow{nullptr};
}

tmultiobject* mainWindowObject() { return gMainWindow.load(); }
void setMainWindowObject(tmultiobject* window) { gMainWindow.store(window); }

} // namespace zembrio
