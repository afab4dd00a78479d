// A list (or a word's text) compiled once into a flat array of elements and cached on the value.
#pragma once

#include "core/names/Descriptors.h"
#include "core/names/NameTable.h"

#include <cstdint>
#include <vector>

namespace zembrio {

class tLogoList;
class tPasProcRoot;
class tTier;

// Compile modes.
inline constexpr uint8_t kCompileInstructions = 0;
inline constexpr uint8_t kCompileBody = 2;     // a list of lines, compiled as one sequence
inline constexpr uint8_t kCompileCaseTable = 3; // regrouped into (item list) pairs, kept as one constant

// What a name or operator site found the last time it was run: valid while the lookup version has not
// moved and the same object (with the same table) is current. Written only under the interpreter lock,
// like everything else in an array that the processes share. Kept apart from the element, so that the
// arrays of sites never run (most constants and the texts run a piece at a time) stay small.
struct tSiteCache {
    uint64_t version = 0; // 0: nothing found yet
    tlogoobject* object = nullptr; // compared, never followed: it may be gone (the version then moved)
    tLogoTab* objectTable = nullptr;
    tProcDesc* desc = nullptr;
    tLogoTab* context = nullptr;
    // For a type dispatcher on its first input: the entry of the receiver's class, by the same rules.
    uint64_t receiverVersion = 0;
    tProcDesc* receiverOf = nullptr; // the dispatcher it was found for
    tLogoTab* receiverTable = nullptr;
    tPasProcRoot* receiverProc = nullptr;
};

struct tElement {
    uint8_t kind;         // ElementTypes
    bool afterParen;      // follows "(" directly or with only prefixes between
    tNameCode code;       // names, operators, variables, prefixes
    tlogoobject* value;   // constants (counted)
    tSiteCache* cache = nullptr; // names and operators: made when the site first finds something (owned)
};

// Counted by its owners (the cache and every run walking it), so a list may be recompiled, reassigned
// or freed while it runs.
struct tCompiledArray {
    int32_t refs = 0;
    uint8_t mode = 0;
    std::vector<tElement> elements; // the last one is etEnd (etMore in a piece that others follow)
    uint32_t runs = 0;      // as instructions, until the tier is made
    tTier* tier = nullptr;  // its compiled instructions (owned)

    ~tCompiledArray();
};

inline void retainArray(tCompiledArray* a)
{
    if (a)
        ++a->refs;
}
inline void releaseArray(tCompiledArray* a)
{
    if (a && --a->refs < 1)
        delete a;
}

// Holds one count on an array for a scope.
class tArrayRef {
public:
    explicit tArrayRef(tCompiledArray* a) : m_array(a) { retainArray(a); }
    ~tArrayRef() { releaseArray(m_array); }
    tArrayRef(const tArrayRef&) = delete;
    tArrayRef& operator=(const tArrayRef&) = delete;
    tCompiledArray* get() const { return m_array; }

private:
    tCompiledArray* m_array;
};

// Builds a fresh array (count 0) from a list in the given mode.
tCompiledArray* compileListItems(tLogoList* list, uint8_t mode);
// Appends what one item of an instruction list compiles into, after the elements already there (no end).
void appendCompiledItem(tCompiledArray& array, tlogoobject* item);
// How many elements one list item compiles into (prefixes make more than one).
int32_t elementCountOf(tlogoobject* item);

// Words that the compiler treats specially, from the language: the usual prefix and the main class name.
void setCompilerWords(std::string usualPrefix, std::string mainClassName);

} // namespace zembrio
