// Key menus: the keys an object gave instructions to through its "keyMenu" property. The main window
// looks a pressed key up here and runs the instructions of each match as the owning object.
#pragma once

#include "runtime/keys/KeyNames.h"

#include <mutex>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace zembrio {

class tmultiobject;
class tTabDesc;

struct tKeyMenuEntry {
    tmultiobject* object = nullptr; // not counted: an object leaves the table when it is destroyed
    std::string objectName;         // as it was when the menu was set (for the process's name)
    tKeyDescriptor key;
    tValue instructions;
};

// Entries in the order their objects set them; setting an object's menu again moves it to the end.
// Values are handed out and taken under the interpreter lock; the mutex guards the table itself.
class tKeyMenuTable {
public:
    // Replaces the object's entries by those of the parsed list and keeps the list as given; the empty
    // list keeps none.
    void set(tmultiobject* object, tlogoobject* list, std::vector<tKeyListEntry> entries);
    void remove(tmultiobject* object);
    // The list the object set, or nullptr when it has none.
    tValue keyList(tmultiobject* object) const;
    // The entries that answer the key, in table order: those for every other key answer any key
    // (releases too); the others when the special-key number, the release and the modifier flags agree
    // and, for character keys, the characters.
    std::vector<tKeyMenuEntry> lookup(const tKeyDescriptor& key) const;
    // The same without the instructions, for the GUI thread (which never touches Logo values): the
    // objects of the matching entries with their names, each object once, in table order.
    std::vector<std::pair<tmultiobject*, std::string>> matchingObjects(const tKeyDescriptor& key) const;
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<tKeyMenuEntry> m_entries;
    std::unordered_map<tmultiobject*, tValue> m_lists;
};

tKeyMenuTable& keyMenus();

// Whether the entry's key answers a pressed key.
bool keyMenuMatches(const tKeyDescriptor& entry, const tKeyDescriptor& pressed);

// Gives the object its "keyMenu" property: read, the object's key list (the empty list when none); set,
// the list is parsed as a key list and registered for the object. The procedures are shared by all
// objects (the main object holds them); each object gets its own entry.
void addKeyMenuProperty(tmultiobject* object);
// Its two halves, for an instance that gets its entry only when a path asks for its variables: the shared
// procedures, and the object's entry.
void registerKeyMenuProcedures();
tTabDesc* newKeyMenuEntry(tmultiobject* object);

} // namespace zembrio
