// The active tool button: while one is set, a left press on a graphic object runs that tool's "onTool"
// for the object instead of the object's own mouse handling. One global reference, read without the
// interpreter lock by the GUI thread's mouse routing; the tool buttons set and clear it.
#pragma once

#include <functional>

namespace zembrio {

class tlogoobject;
class tmultiobject;

// nullptr when no tool mode is on.
tmultiobject* activeToolButton();
void setActiveToolButton(tmultiobject* button);
// Clears the reference when it is that button (an erased or released tool); true when it was.
bool clearActiveToolButton(tmultiobject* button);

// How a press on a graphic object runs the active tool for it: the layer with the tool buttons installs
// it, so that records drawn on surfaces reach the tool without knowing the buttons. GUI thread; done is
// called once, when the action has ended or at once when none started. False when no tool is active.
using tToolActionStarter = bool (*)(tlogoobject* object, std::function<void()> done);
void setToolActionStarter(tToolActionStarter starter);
bool startActiveToolAction(tlogoobject* object, std::function<void()> done);

} // namespace zembrio
