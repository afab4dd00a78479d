// Qualified names: a name in a state list, a creation list, "po" or "erase" may begin with a kind prefix,
// the language's word for the kind followed by an apostrophe ("event'onclick", "common'count").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zembrio {

class tlogoobject;

// The kinds, as the prefixes number them. Some prefixes stand for another kind: "procedure" is read as
// "define", "setting" as a plain name, "var" and "variable" as "own".
// ORDER name-kinds: the prefixes are tried from the highest number down.
enum tNameKind : uint8_t {
    nkPlain = 0,      // property or plain name
    nkCommon = 1,     // "common'": a common variable
    nkEvent = 2,      // "event'"
    nkProcedure = 3,  // "procedure'", read as nkDefine
    nkDefine = 4,     // "define'"
    nkSetting = 5,    // "setting'", read as nkPlain
    nkVar = 6,        // "var'", read as nkOwn
    nkVariable = 7,   // "variable'", read as nkOwn
    nkOwn = 8,        // "own'"
    nkGlobal = 9,     // "global'" or a leading ":"
    nkProperties = 10, // "properties'" or a leading double quote
    nkObject = 11,    // "object'"
};

// State and creation lists know the kinds up to own variables; "po" and "erase" all of them, with the
// ":" and quote forms.
inline constexpr tNameKind kStateListKinds = nkOwn;
inline constexpr tNameKind kListingKinds = nkObject;

struct tQualifiedName {
    tNameKind kind = nkPlain; // what the prefix stands for (procedure, setting and var already mapped)
    std::string name;         // without the prefix
};

// Reads the prefix of a name, trying the kinds from maxKind down. A rest that holds another apostrophe
// after a prefix is error 140 (the name is the culprit).
tQualifiedName ReadQualifiedName(std::string_view text, tNameKind maxKind);

// Each name of an input (a word, or a list of words) read with its kind up to maxKind; visit gets the name
// and the item it came from. An item that is no word is error 8, an empty name (also a bare prefix)
// error 5.
void ForEachQualifiedName(tlogoobject* input, tNameKind maxKind,
                          const std::function<void(const tQualifiedName&, tlogoobject*)>& visit);

// The language's first word for a kind's prefix (section "param"), followed by the apostrophe.
std::string KindPrefix(tNameKind kind);

} // namespace zembrio
