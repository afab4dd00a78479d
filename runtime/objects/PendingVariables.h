// The variables an instance gets when it is made (its key-menu entry and its class's own variables), held
// as a mark and an array of values beside the names its class lists, until a path asks for the object's
// variables as descriptors: most instances are made and erased without one. Every such path goes through
// the object (its own table, a variable lookup, a new object that inherits from it), which gives them
// first, in the order they were made.
#pragma once

#include "core/names/NameTable.h"
#include "core/values/LogoObject.h"

#include <atomic>
#include <memory>
#include <vector>

namespace zembrio {

class tLogoVarTab;
class tmultiobject;

class tPendingVariables {
public:
    bool any() const { return m_any.load(std::memory_order_acquire); }

    // The object's key-menu entry, made when asked for.
    void holdKeyMenu();
    // The class's own variables, as a copy would give them to an instance, when they can wait: none of
    // them is in the object's table yet, and the class line's getters and setters serve the object.
    // False when they must be copied now.
    bool holdClassVariables(tmultiobject& object, const tLogoVarTab& own, tmultiobject* cls);
    // The held variables become entries of the table, in the order they were held. A listing on another
    // thread may be the one to ask: holding and giving take the tables' chain lock.
    void give(tmultiobject& object, tLogoVarTab& own);
    // Drops them unasked: the object is destroyed.
    void drop();

private:
    // Most classes give their instances two variables (the name prefix and one more): their values live
    // here, not in an allocation of their own beside the object.
    static constexpr size_t kValuesInside = 2;

    tValue* values() { return m_moreValues ? m_moreValues.get() : m_values; }
    void release();

    std::shared_ptr<const std::vector<tNameCode>> m_names; // the class's list, shared by its instances
    tValue m_values[kValuesInside];                         // one for each name, when they fit
    std::unique_ptr<tValue[]> m_moreValues;                 // when they do not
    std::atomic<bool> m_any{false};
    bool m_keyMenu = false;
};

} // namespace zembrio
