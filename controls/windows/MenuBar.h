// Menu bars built from Logo lists. Each item of the list is [] (a separator), [caption], [caption
// instructions] or [caption instructions submenu option value ...]; the options are "enabled_menu" and
// "checked_menu" (section "param") with true or false. Choosing an item runs its instructions in the
// process "@MenuCommand" as the object that built the menu.
#pragma once

#include "core/values/LogoObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;

namespace zembrio {
class tmultiobject;
}

namespace zembrio {

// One item as the widgets need it: plain text, no Logo values (the GUI thread never touches those).
struct tMenuItemSpec {
    bool separator = false;
    QString caption;
    int command = -1; // index of the item's instructions in the menu's commands; -1: none to run
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
    std::vector<tMenuItemSpec> submenu;
};

// The instructions of a menu's items and the object they run as. Made, read and released under the
// interpreter lock. The window that owns the commands is not referenced from them: it holds them, and
// a reference back would keep a window that is never erased (the main window) alive for ever.
struct tMenuCommands {
    std::vector<tValue> instructions;
    tValue context;                 // the object the items run as, unless it is the owner
    tmultiobject* owner = nullptr;  // the window holding these commands; valid while they can be reached
};

struct tBuiltMenu {
    std::vector<tMenuItemSpec> items;
    std::shared_ptr<tMenuCommands> commands;
};

// Reads a menu list (under the interpreter lock): erExpectList for an item or submenu that is no list,
// erBadStructure for an option without its value, erBadValue for an unknown option word.
tBuiltMenu buildMenu(tlogoobject* list, tlogoobject* context, tmultiobject& owner);

// Adds the items to an empty bar (GUI thread). The actions start "@MenuCommand" processes that find their
// instructions through the weak link, so a window erased meanwhile runs nothing.
void fillMenuBar(QMenuBar& bar, const std::vector<tMenuItemSpec>& items, std::weak_ptr<tMenuCommands> commands);

// Told the command index of the item chosen (GUI thread).
using tMenuItemChosen = std::function<void(int command)>;
// Adds the items to an empty pop-up menu (GUI thread); choosing an item only tells chosen.
void fillPopupMenu(QMenu& menu, const std::vector<tMenuItemSpec>& items, const tMenuItemChosen& chosen);

} // namespace zembrio
