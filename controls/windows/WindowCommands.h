// The window primitives beyond pages and coordinates: the menu bar ("setmenu"), "cleartext",
// "maketurtle" and the prompts of the text-input primitives.
#pragma once

namespace zembrio {

class tmultiobject;

// Adds them to the class "window" (the main window's class inherits them).
void registerWindowCommands(tmultiobject* windowClass);

} // namespace zembrio
