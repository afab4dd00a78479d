// The global main-window reference: the window object made at start-up, where the project text runs and
// whose pages are shown first. Only that window becomes it, never a later one. The window kind sets it
// when it makes the main window and clears it when that window goes.
#pragma once

namespace zembrio {

class tmultiobject;

// nullptr before start-up has made the main window (and after it is erased).
tmultiobject* mainWindowObject();
void setMainWindowObject(tmultiobject* window);

} // namespace zembrio
