/*
 * Backs each object's "keyMenu" property with one process-wide table that holds parsed key entries
 * and the lists they came from, and answers which entries a pressed key reaches. Reading the
 * property clones the stored list. Setting it parses first, then replaces the object's entries
 * under the table's mutex. The get/set pair lives in one shared access object, registered once as
 * procedures on the main object, while each object gets its own entry pointing at it.
 */
#include "runtime/keys/KeyMenus.h"

#include "core/names/CodeTable.h"
#include "core/values/LogoValues.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <algorithm>
#include <typeinfo>

namespace zembrio {

namespace {

constexpr int kRowKeyMenu = 176;

// Hands out a clone, so the caller's list and the table's stay apart; an object that never set a
// menu reads as the empty list.
tlogoobject* getKeyMenu(tmultiobject* object)
{
    tValue list = keyMenus().keyList(object);
    return list ? list->Clone() : new tLogoList;
}

void setKeyMenu(tmultiobject* object, tlogoobject* value)
{
    // Parsed first: a bad list leaves the menu as it was.
    std::vector<tKeyListEntry> entries = parseKeyList(value);
    keyMenus().set(object, value, std::move(entries));
}

const tPropertyRef& keyMenuAccess()
{
    // Built once: registerKeyMenuProcedures compares this very pointer to tell whether the main
    // object already holds these procedures.
    static const tPropertyRef access =
        std::make_shared<const tPropertyAccess>(tPropertyAccess{kRowKeyMenu, getKeyMenu, setKeyMenu});
    return access;
}

} // namespace

void tKeyMenuTable::set(tmultiobject* object, tlogoobject* list, std::vector<tKeyListEntry> entries)
{
    std::lock_guard lock(m_mutex);
    // The object's old entries go first, whatever the new list is; the new ones are appended,
    // which moves the object to the end of the table order.
    std::erase_if(m_entries, [&](const tKeyMenuEntry& e) { return e.object == object; });
    // Null or the empty list keeps neither entries nor list. A non-empty list whose parse gave no
    // entries (a lone empty list) is still kept, so it reads back as it was set.
    if (!list || (list->IsList() && list->IsEmpty())) {
        m_lists.erase(object);
        return;
    }
    for (tKeyListEntry& e : entries)
        m_entries.push_back({object, object->name(), e.key, std::move(e.instructions)});
    m_lists[object] = tValue(list->Clone());
}

void tKeyMenuTable::remove(tmultiobject* object)
{
    std::lock_guard lock(m_mutex);
    // Entries exist only for objects with a kept list, so the list's presence decides whether
    // there is anything to erase.
    if (m_lists.erase(object))
        std::erase_if(m_entries, [&](const tKeyMenuEntry& e) { return e.object == object; });
}

tValue tKeyMenuTable::keyList(tmultiobject* object) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_lists.find(object);
    return it == m_lists.end() ? tValue() : it->second;
}

std::vector<tKeyMenuEntry> tKeyMenuTable::lookup(const tKeyDescriptor& key) const
{
    std::lock_guard lock(m_mutex);
    std::vector<tKeyMenuEntry> out;
    for (const tKeyMenuEntry& e : m_entries)
        if (keyMenuMatches(e.key, key))
            out.push_back(e);
    return out;
}

std::vector<std::pair<tmultiobject*, std::string>> tKeyMenuTable::matchingObjects(const tKeyDescriptor& key) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<tmultiobject*, std::string>> out;
    for (const tKeyMenuEntry& e : m_entries)
        if (keyMenuMatches(e.key, key)
            && std::none_of(out.begin(), out.end(), [&](const auto& o) { return o.first == e.object; }))
            out.emplace_back(e.object, e.objectName);
    return out;
}

bool tKeyMenuTable::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.empty();
}

tKeyMenuTable& keyMenus()
{
    static tKeyMenuTable table;
    return table;
}

bool keyMenuMatches(const tKeyDescriptor& entry, const tKeyDescriptor& pressed)
{
    // Every-other-key entries answer any key, releases included. Otherwise the characters count
    // only for character keys: an entry of character 3 with no modifiers answers a pressed
    // character 3 with no modifiers, but not its release.
    if (entry.special == kEveryOtherKey)
        return true;
    if (entry.special != pressed.special || entry.release != pressed.release || entry.modifiers != pressed.modifiers)
        return false;
    return entry.special != 0 || entry.character == pressed.character;
}

void registerKeyMenuProcedures()
{
    const tPropertyRow& row = PropertyRow(kRowKeyMenu);
    // The procedures once, where every chain ends; again after a language load changed the codes.
    // Every object made asks: its exact type is told for a fraction of a dynamic_cast's price.
    if (tmultiobject* main = mainObject()) {
        tTabDesc* getter = main->ownMethod(row.nameCode);
        // The exact-type test stands in for a dynamic_cast; a getter of another type, or one with
        // another access, leads to registering again.
        if (!getter || typeid(*getter) != typeid(tPseudoVarGetter)
            || static_cast<tPseudoVarGetter*>(getter)->access != keyMenuAccess())
            registerPropertyProcedures(main, keyMenuAccess());
    }
}

tTabDesc* newKeyMenuEntry(tmultiobject* object)
{
    return new tPseudoVarDesc(PropertyRow(kRowKeyMenu).nameCode, keyMenuAccess(), object);
}

void addKeyMenuProperty(tmultiobject* object)
{
    // The shared procedures are made sure of before the object's own entry is added.
    registerKeyMenuProcedures();
    object->ownVariables().Add(newKeyMenuEntry(object));
}

} // namespace zembrio
