// The pop-up menu of "popup": built from a menu list, shown at a screen point, and the chosen item's
// instructions handed back to the caller instead of run.
#pragma once

#include <QMenu>

#include <functional>

namespace zembrio {

// Called in the GUI thread once a pop-up menu is up, to choose in it or close it the way a user would.
// With one installed, menus are shown even where no user could see them (the offscreen platform).
using tPopupMenuDriver = std::function<void(QMenu&)>;
void setPopupMenuDriver(tPopupMenuDriver driver);

} // namespace zembrio
