// The pointer as the kinds of controls that hold nothing see it: in the coordinates of their container.
#pragma once

namespace zembrio {

class tmultiobject;

// Registers "mousepos" and "setmousepos" on a class of such controls: they run the container's own
// "mousepos" and "setmousepos"; without a container "mousepos" is [0 0] and "setmousepos" does nothing.
void registerContainerMouse(tmultiobject* cls);

} // namespace zembrio
