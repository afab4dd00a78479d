/*
 * Holds the main object's property lists: a global table of named groups, each keeping
 * property/value pairs in the order they were added. Neither level shifts entries on removal. A
 * removed pair leaves a hole in its group, and a dropped group leaves a null slot in the table
 * that obtain fills first. Names match with trailing blanks ignored, and new group names are
 * stored trimmed. propertyListLines and propertyListsSourceText turn the groups into display lines
 * and into setplist commands for the project text.
 */
#include "runtime/properties/PropertyLists.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/MethodTable.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"

#include <algorithm>

namespace zembrio {

namespace {

// Vectors grow by this many slots at a time, not by doubling.
constexpr size_t kGrowth = 10;
// Every line the texts produce ends with CR LF.
constexpr const char* kLineBreak = "\r\n";

// Created on first use by propertyLists and replaced as a whole by resetPropertyLists.
std::unique_ptr<tlogotable> gPropertyLists;

// Names compare without their trailing blanks.
bool sameListName(std::string_view a, std::string_view b)
{
    // Only trailing spaces and tabs are stripped, so "ab " matches "ab" but " ab" does not.
    while (!a.empty() && isBlank(a.back(), tBlanks::spacesAndTabs))
        a.remove_suffix(1);
    while (!b.empty() && isBlank(b.back(), tBlanks::spacesAndTabs))
        b.remove_suffix(1);
    return sameName(a, b);
}

template <class T>
void reserveInSteps(std::vector<T>& v)
{
    // Capacity grows only when full: with size 10 and capacity 10, it becomes 20.
    if (v.size() == v.capacity())
        v.reserve(v.capacity() + kGrowth);
}

// A pooled temporary would go back to its pool: the list keeps a copy.
tlogoobject* keepable(tlogoobject* value)
{
    // A pooled value is kept as it is only when it has at most one reference and leavePool takes
    // it out of the pool; otherwise a kept copy is stored. Null and unpooled values pass through
    // unchanged.
    if (value && value->pooled && !(value->refCount <= 1 && leavePool(value)))
        return makeKeptCopy(value);
    return value;
}

} // namespace

tlogotable& propertyLists()
{
    if (!gPropertyLists)
        gPropertyLists = std::make_unique<tlogotable>();
    return *gPropertyLists;
}

void resetPropertyLists()
{
    // Replacing the table drops every list and group at once.
    gPropertyLists = std::make_unique<tlogotable>();
}

// --- one list ---

tTableGroup::tPair* tTableGroup::find(std::string_view property)
{
    // Slots from m_end onward are unused, and a slot with no value is a hole.
    for (size_t i = 0; i < m_end; ++i)
        if (m_slots[i].value && sameListName(m_slots[i].property, property))
            return &m_slots[i];
    return nullptr;
}

tlogoobject* tTableGroup::get(std::string_view property) const
{
    // find only looks, so casting away const here changes nothing.
    tPair* pair = const_cast<tTableGroup*>(this)->find(property);
    return pair ? pair->value.get() : nullptr;
}

void tTableGroup::put(std::string_view property, tlogoobject* value)
{
    // The value is made keepable before the lookup, so overwriting an existing pair and adding a
    // new one store the same held value.
    tValue kept(keepable(value));
    if (tPair* pair = find(property)) {
        pair->value = kept;
        return;
    }
    // Compaction happens only when no free slot is left at the end and there are holes. For
    // example, with 4 slots, m_end 4 and m_used 2, the two live pairs move to the front in order
    // and m_end becomes 2.
    if (m_end == m_slots.size() && size_t(m_used) < m_end) {
        // Full of holes: close them up (the pairs keep their order), so that a list whose pairs come and
        // go does not grow for ever.
        std::stable_partition(m_slots.begin(), m_slots.begin() + ptrdiff_t(m_end), [](auto& p) { return bool(p.value); });
        m_end = size_t(m_used);
    }
    // Only when every slot is in use does the vector get one more slot.
    if (m_end == m_slots.size()) {
        reserveInSteps(m_slots);
        m_slots.emplace_back();
    }
    // When trailing holes were trimmed, m_end is below the slot count and the new pair reuses a
    // slot.
    m_slots[m_end++] = {std::string(property), kept};
    ++m_used;
}

bool tTableGroup::remove(std::string_view property)
{
    tPair* pair = find(property);
    if (!pair)
        return false;
    *pair = {};
    --m_used;
    // Trailing holes are trimmed away: removing c from [a, b, hole, c] takes m_end from 4 to 2.
    while (m_end > 0 && !m_slots[m_end - 1].value)
        --m_end; // the next pair goes right after the last one used
    return true;
}

void tTableGroup::forEach(const std::function<void(const tPair&)>& visit) const
{
    // Holes are skipped, and pairs come out in the order they were added.
    for (size_t i = 0; i < m_end; ++i)
        if (m_slots[i].value)
            visit(m_slots[i]);
}

// --- the table ---

tTableGroup* tlogotable::find(std::string_view name) const
{
    // Null slots are groups that were dropped.
    for (const auto& group : m_groups)
        if (group && sameListName(group->name(), name))
            return group.get();
    return nullptr;
}

tTableGroup& tlogotable::obtain(std::string_view name)
{
    if (tTableGroup* group = find(name))
        return *group;
    // The stored name is the trimmed input.
    auto group = std::make_unique<tTableGroup>(std::string(trimmed(name)));
    // The first free slot is reused, so a new group can come before older ones in forEach order.
    for (auto& slot : m_groups) {
        if (!slot) {
            slot = std::move(group);
            return *slot;
        }
    }
    reserveInSteps(m_groups);
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

void tlogotable::dropIfEmpty(tTableGroup& group)
{
    if (!group.empty())
        return;
    // Only an emptied group is dropped; a group that still has pairs stays.
    for (auto& slot : m_groups)
        if (slot.get() == &group)
            slot.reset();
}

void tlogotable::erase(std::string_view name)
{
    // Every group whose name matches is dropped, whatever pairs it holds.
    for (auto& slot : m_groups)
        if (slot && sameListName(slot->name(), name))
            slot.reset();
}

void tlogotable::forEach(const std::function<void(tTableGroup&)>& visit) const
{
    for (const auto& group : m_groups)
        if (group)
            visit(*group);
}

// --- texts ---

std::string propertyListLines(const tTableGroup& group)
{
    // Each pair becomes a line of the form "list property is value", with "is" taken as the
    // primary name under "other".
    const std::string is = primaryName("other", "is");
    std::string text;
    group.forEach([&](const tTableGroup::tPair& pair) {
        text += group.name() + ' ' + pair.property + ' ' + is + ' ';
        pair.value->PrintForm(true, text);
        text += kLineBreak;
    });
    return text;
}

std::string propertyListsSourceText()
{
    const std::string setplist = primaryName("dict", "setplist");
    std::string text;
    propertyLists().forEach([&](tTableGroup& group) {
        // An empty group writes nothing.
        if (group.empty())
            return;
        tListBuilder pairs;
        group.forEach([&](const tTableGroup::tPair& pair) {
            pairs.append(tValue(makeLongLivedWord(pair.property)).get());
            pairs.append(pair.value.get());
        });
        // Each group becomes one setplist command: a quote, the name and the pair list in source
        // form, with a line break before and after.
        text += kLineBreak + setplist + " \"";
        tValue(makeLongLivedWord(group.name()))->SourceForm(false, text);
        text += ' ';
        pairs.take()->SourceForm(true, text);
        text += kLineBreak;
    });
    return text;
}

} // namespace zembrio
