/*
 * Holds the main window and the interned code of its translated class name in two atomics, so that
 * mainWindowNamed answers a name lookup with one comparison and an alive check.
 */
#include "runtime/objects/MainWindowRef.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "runtime/objects/MultiObject.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tmultiobject*> gMainWindow{nullptr};
std::atomic<uint32_t> gMainWindowName{0}; // the translated class name, interned when the window came
} // namespace

tmultiobject* mainWindowObject() { return gMainWindow.load(); }

void setMainWindowObject(tmultiobject* window)
{
    // The name code is stored before the window and is reset to 0 when the window is cleared.
    gMainWindowName.store(window ? Intern(primaryName("class", "mainwindow")) : 0);
    gMainWindow.store(window);
}

tmultiobject* mainWindowNamed(uint32_t code)
{
    // Code 0 never matches, so after a clear no name finds the window.
    if (code == 0 || code != gMainWindowName.load(std::memory_order_relaxed))
        return nullptr;
    tmultiobject* window = gMainWindow.load();
    return window && window->alive() ? window : nullptr;
}

} // namespace zembrio
