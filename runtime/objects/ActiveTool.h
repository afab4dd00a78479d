// The active tool button: while one is set, a left press on a graphic object runs that tool's "onTool"
// for the object instead of the object's own mouse handling. One global reference, read without the
// interpreter lock by the GUI thread's mouse routing; the tool buttons set and clear it.
#pragma once

namespace zembrio {

class tmultiobject;

// nullptr when no tool mode is on.
tmultiobject* activeToolButton();
void setActiveToolButton(tmultiobject* button);
// Clears the reference when it is that button (an erased or released tool); true when it was.
bool clearActiveToolButton(tmultiobject* button);

} // namespace zembrio
