/*
 * Turns key words of the project's language into key descriptors and back, and parses key lists
 * into entries of key and instructions. Names come from the dictionary's "keynames" section:
 * special keys through a fixed table indexed from the first special-key number, and modifiers and
 * "off." as prefixes written in the internal form or in any spelling the language gives.
 * parseKeyWord strips "off." once, then modifiers in any order, then reads what is left as a
 * character, a special key or "space"; keyName builds the same prefixes back in a fixed order.
 */
#include "runtime/keys/KeyNames.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValueConvert.h"

#include <optional>

namespace zembrio {

namespace {

constexpr std::string_view kSpecialKeys[] = {
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",        // 59-70
    "home", "up", "pageup", "nokey", "left", "num5", "right", "nokey",                  // 71-78
    "end", "down", "pagedown", "insert", "delete", "enter", "backspace", "tab", "esc", // 79-87
};
// The table must hold exactly one name per number from the first to the last special key.
static_assert(std::size(kSpecialKeys) == kLastSpecialKey - kFirstSpecialKey + 1);

std::string word(std::string_view key)
{
    return primaryName("keynames", key);
}

// The length of the modifier (key "ctrl." etc.) that text starts with, in the internal form
// "·keynames·ctrl." or as any spelling of the language; 0 when it does not start with it.
size_t modifierLength(std::string_view text, std::string_view key)
{
    // The internal form is always tried; the language's spellings, split into words, follow, and
    // the first one that matches the start of text gives its length.
    std::vector<std::string> forms = {"\xB7keynames\xB7" + std::string(key)};
    std::string spellings;
    if (dictionary().projectText("keynames", key, spellings))
        for (std::string& s : splitWords(spellings))
            forms.push_back(std::move(s));
    for (const std::string& form : forms)
        if (!form.empty() && text.size() >= form.size() && sameName(text.substr(0, form.size()), form))
            return form.size();
    return 0;
}

unsigned char upperAscii(unsigned char c)
{
    // ASCII only: bytes outside a-z, including those of other code pages, stay as they are.
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

std::optional<uint16_t> specialKeyNamed(std::string_view name)
{
    // From the last number down, so that "nokey" is 78.
    for (uint16_t number = kLastSpecialKey; number >= kFirstSpecialKey; --number)
        if (isSynonymOf(name, "keynames", specialKeyName(number)))
            return number;
    return std::nullopt;
}

} // namespace

std::string_view specialKeyName(uint16_t number)
{
    if (number < kFirstSpecialKey || number > kLastSpecialKey)
        return "nokey";
    return kSpecialKeys[number - kFirstSpecialKey];
}

std::string keyName(const tKeyDescriptor& key)
{
    const bool ctrl = key.modifiers & kCtrlKey, shift = key.modifiers & kShiftKey, alt = key.modifiers & kAltKey;
    std::string name;
    if (key.special != 0) {
        // Each modifier goes in front of the last: alt.shift.ctrl.f1.
        name = word(specialKeyName(key.special));
        if (ctrl)
            name = word("ctrl.") + name;
        if (shift)
            name = word("shift.") + name;
    } else if (key.character >= 32) {
        // The character shows shift by itself, unless ctrl or alt changed what it types.
        name = key.character == ' ' ? word("space") : std::string(1, static_cast<char>(key.character));
        if (ctrl)
            name = word("ctrl.") + name;
        if (shift && (ctrl || alt))
            name = word("shift.") + name;
    } else {
        // Below 32 a character is a control character: 3 plus 64 gives "C", so character 3 reads
        // "ctrl.C" even without the ctrl flag.
        name = word("ctrl.") + static_cast<char>(key.character + 64);
        if (shift)
            name = word("shift.") + name;
    }
    if (alt)
        name = word("alt.") + name;
    // "off." ends up outermost, in front of alt.
    if (key.release)
        name = word("off.") + name;
    return name;
}

tKeyDescriptor parseKeyWord(tlogoobject* value)
{
    const tWordText wordText(value);
    std::string_view text = wordText.view();
    tKeyDescriptor key;
    // A single character is that character as typed, even a "." or a letter a modifier starts with.
    if (text.size() == 1) {
        key.character = static_cast<unsigned char>(text.front());
        return key;
    }
    if (size_t n = modifierLength(text, "off.")) {
        key.release = true;
        text.remove_prefix(n);
    }
    // Repeats until a whole pass strips nothing, so modifiers may come in any order: "alt.shift.a"
    // and "shift.alt.a" give the same flags.
    for (bool more = true; more;) {
        more = false;
        for (auto [modifier, flag] : {std::pair{"shift.", kShiftKey}, {"ctrl.", kCtrlKey}, {"alt.", kAltKey}})
            if (size_t n = modifierLength(text, modifier)) {
                key.modifiers |= flag;
                text.remove_prefix(n);
                more = true;
            }
    }
    if (text.size() == 1) {
        const unsigned char typed = static_cast<unsigned char>(text.front());
        if (key.modifiers == 0) {
            key.character = typed;
            return key;
        }
        // With modifiers the key is a letter or one of @ [ \ ] ^ _; with ctrl its control character.
        const unsigned char upper = upperAscii(typed);
        if (upper < 64 || upper > 95)
            throw eLogoException(erUnknownKeyMenu, value);
        if (key.modifiers & kCtrlKey) {
            key.character = static_cast<uint8_t>(upper - 64);
            key.modifiers &= static_cast<uint8_t>(~kCtrlKey);
        } else {
            key.character = upper;
        }
        return key;
    }
    // Text emptied by its prefixes, as in "ctrl.", falls through to the error.
    if (text.size() > 1) {
        if (auto number = specialKeyNamed(text)) {
            key.special = *number;
            return key;
        }
        if (isSynonymOf(text, "keynames", "space")) {
            key.character = ' ';
            return key;
        }
    }
    throw eLogoException(erUnknownKeyMenu, value);
}

std::vector<tKeyListEntry> parseKeyList(tlogoobject* list)
{
    auto* cells = valueCast<tLogoList>(list);
    if (!cells)
        throw eLogoException(erExpectList, list);
    std::vector<tKeyListEntry> entries;
    std::vector<tKeyDescriptor> waiting; // key words not yet given their instructions
    // A cell without a first item ends the walk, as the end of the list does.
    for (tLogoList* cell = cells; cell && cell->first(); cell = cell->rest()) {
        tlogoobject* item = cell->first();
        if (item->IsWord()) {
            waiting.push_back(parseKeyWord(item));
            continue;
        }
        if (!item->IsList())
            throw eLogoException(erBadStructure, list);
        // Every waiting word gets the same instructions: in [a b [fd 10] [rt 90]], a and b share
        // [fd 10].
        if (!waiting.empty()) {
            for (const tKeyDescriptor& key : waiting)
                entries.push_back({key, tValue(item)});
            waiting.clear();
            continue;
        }
        // A list with no word before it is allowed only as the last item, where it becomes the
        // every-other-key entry: [rt 90] in the example above.
        const bool last = !cell->rest() || !cell->rest()->first();
        if (!last)
            throw eLogoException(erBadStructure, list);
        if (!item->IsEmpty())
            entries.push_back({tKeyDescriptor{.special = kEveryOtherKey}, tValue(item)});
    }
    if (!waiting.empty())
        throw eLogoException(erBadStructure, list);
    return entries;
}

} // namespace zembrio
