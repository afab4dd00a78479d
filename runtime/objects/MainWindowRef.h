// The global main-window reference: the window object made at start-up, where the project's pages are
// shown first. Only that window becomes it, never a later one. The window kind sets it when it makes the
// main window and clears it when that window goes. While it exists, the main window is also reached by the
// name of its class ("mainwindow" in English), before any object of that name.
#pragma once

#include <cstdint>

namespace zembrio {

class tmultiobject;

// nullptr before start-up has made the main window (and after it is erased).
tmultiobject* mainWindowObject();
void setMainWindowObject(tmultiobject* window);

// The main window when code is the name it is registered under; nullptr otherwise.
tmultiobject* mainWindowNamed(uint32_t code);

} // namespace zembrio
