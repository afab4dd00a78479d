// Keys as projects name them: "a", "f1", "ctrl.c", "shift.up", "off.enter", in the words of the
// project's language (section "keynames"); and key lists, which give keys instructions to run.
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

inline constexpr uint8_t kShiftKey = 1;
inline constexpr uint8_t kAltKey = 2;
inline constexpr uint8_t kCtrlKey = 4;

// Special keys: 59-68 f1-f10, 69 f11, 70 f12, then home, up, pageup, (74 none), left, num5, right,
// (78 none), end, down, pagedown, insert, delete, enter, backspace, tab and 87 esc.
inline constexpr uint16_t kFirstSpecialKey = 59;
inline constexpr uint16_t kLastSpecialKey = 87;
// In a key list: the entry for every key that has none of its own.
inline constexpr uint16_t kEveryOtherKey = 3;

struct tKeyDescriptor {
    bool release = false;
    uint16_t special = 0;  // special-key number; 0 for a character key
    uint8_t modifiers = 0; // kShiftKey | kAltKey | kCtrlKey
    uint8_t character = 0; // of a character key, in the code page; below 32 a control character
    bool operator==(const tKeyDescriptor&) const = default;
};

// The dictionary key (section "keynames") of a special-key number: "f1", "home" ...; "nokey" for a
// number without a key of its own.
std::string_view specialKeyName(uint16_t number);

// The key's name in the project's language: "alt.shift.ctrl.f1", "ctrl.A", "space", "off.enter".
std::string keyName(const tKeyDescriptor& key);

// One key word of a key list. erUnknownKeyMenu (with the word) for a word that names no key.
tKeyDescriptor parseKeyWord(tlogoobject* word);

struct tKeyListEntry {
    tKeyDescriptor key;
    tValue instructions;
};
// A key list: key words, each followed by a list of instructions; several words may share one list. A
// last list with no word before it is the entry for every other key (dropped when empty). erExpectList
// for anything but a list; erBadStructure (with the list) for an item that is neither word nor list, a
// list with no word before it elsewhere, or words left without a list at the end; erUnknownKeyMenu for a
// word that names no key.
std::vector<tKeyListEntry> parseKeyList(tlogoobject* list);

} // namespace zembrio
