// Property lists: named lists of property-value pairs kept by the main object ("pprop", "gprop", "plist"
// ...). Names of lists and of properties compare without regard to case, after trailing blanks go.
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

// One named property list. Removed pairs leave empty slots, so the order of the others never changes;
// new pairs go after the last used slot.
class tTableGroup {
public:
    explicit tTableGroup(std::string name) : m_name(std::move(name)) {}

    struct tPair {
        std::string property; // empty: a free slot
        tValue value;
    };

    const std::string& name() const { return m_name; }
    uint8_t flags = 0; // kDescBuried, kDescHidden: "props" leaves such lists out

    tlogoobject* get(std::string_view property) const; // nullptr when absent
    void put(std::string_view property, tlogoobject* value);
    bool remove(std::string_view property);
    bool empty() const { return m_used == 0; }
    size_t slotCount() const { return m_slots.size(); } // used and free
    // The pairs in slot order, free slots skipped.
    void forEach(const std::function<void(const tPair&)>& visit) const;

private:
    tPair* find(std::string_view property);
    std::string m_name;
    std::vector<tPair> m_slots; // grows by 10 slots at a time
    int32_t m_used = 0;         // pairs held
    size_t m_end = 0;           // one past the last slot in use
};

// The table of all property lists. Touched only under the interpreter lock.
class tlogotable {
public:
    tTableGroup* find(std::string_view name) const;
    // The list of that name, made when there is none.
    tTableGroup& obtain(std::string_view name);
    // Drops the list when its last pair went.
    void dropIfEmpty(tTableGroup& group);
    void erase(std::string_view name);
    void forEach(const std::function<void(tTableGroup&)>& visit) const;

private:
    std::vector<std::unique_ptr<tTableGroup>> m_groups; // emptied slots stay; grows by 10
};

// The main object's table; a reset replaces it by an empty one.
tlogotable& propertyLists();
void resetPropertyLists();

// The lines that rebuild every non-empty list when a project text is run: for each, a line break, the
// language's "setplist", a blank, a quote and the name, a blank, the list, a line break.
std::string propertyListsSourceText();

// The "pps" text of one list: a line per pair (list name, property, the word for "is", value).
std::string propertyListLines(const tTableGroup& group);

} // namespace zembrio
