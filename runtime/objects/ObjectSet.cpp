#include "runtime/objects/ObjectSet.h"

#include <algorithm>
#include <utility>

namespace zembrio {

namespace {
constexpr size_t kFewestSlots = 8;
}

size_t tObjectSet::home(const tmultiobject* o) const
{
    // Objects are aligned: the low bits say nothing, a multiplication spreads the others.
    const uint64_t h = (reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

size_t tObjectSet::slotOf(const tmultiobject* o) const
{
    if (m_slots.empty())
        return kAbsent;
    const size_t mask = m_slots.size() - 1;
    for (size_t s = home(o); m_slots[s]; s = (s + 1) & mask)
        if (m_items[m_slots[s] - 1] == o)
            return s;
    return kAbsent;
}

void tObjectSet::index(uint32_t position)
{
    const size_t mask = m_slots.size() - 1;
    size_t s = home(m_items[position]);
    while (m_slots[s])
        s = (s + 1) & mask;
    m_slots[s] = position + 1;
}

void tObjectSet::reindex(size_t slots)
{
    m_slots.assign(slots, 0);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i])
            index(static_cast<uint32_t>(i));
}

// Empties the slot and moves back the entries after it that probing would no longer reach.
void tObjectSet::unindex(size_t slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t hole = slot;
    for (size_t s = (slot + 1) & mask; m_slots[s]; s = (s + 1) & mask) {
        const size_t h = home(m_items[m_slots[s] - 1]);
        if (((s - h) & mask) >= ((s - hole) & mask)) {
            m_slots[hole] = m_slots[s];
            hole = s;
        }
    }
    m_slots[hole] = 0;
}

void tObjectSet::add(tmultiobject* o)
{
    // At most half full: probes stay short.
    if ((m_count + 1) * 2 > m_slots.size()) {
        if (contains(o))
            return;
        reindex(std::max(kFewestSlots, m_slots.size() * 2));
    }
    // One probe finds the member, or else the free slot it takes.
    const size_t mask = m_slots.size() - 1;
    size_t s = home(o);
    for (; m_slots[s]; s = (s + 1) & mask)
        if (m_items[m_slots[s] - 1] == o)
            return;
    m_items.push_back(o);
    m_slots[s] = static_cast<uint32_t>(m_items.size());
    ++m_count;
}

void tObjectSet::remove(tmultiobject* o)
{
    const size_t slot = slotOf(o);
    if (slot == kAbsent)
        return;
    m_items[m_slots[slot] - 1] = nullptr;
    unindex(slot);
    --m_count;
    if (m_count == 0) {
        clear(); // a class whose hundred thousand instances went keeps no room for them
        return;
    }
    if (++m_holes > 16 && m_holes * 2 > m_items.size()) {
        std::erase(m_items, nullptr);
        m_holes = 0;
        // The table shrinks with the members, to a quarter full: compacting a set that empties costs in
        // proportion to what is left in it, and the set can double again before it grows.
        size_t slots = kFewestSlots;
        while (slots < m_count * 4)
            slots *= 2;
        reindex(std::min(slots, m_slots.size()));
    }
}

void tObjectSet::clear()
{
    std::vector<tmultiobject*>().swap(m_items);
    std::vector<uint32_t>().swap(m_slots);
    m_count = 0;
    m_holes = 0;
}

std::vector<tmultiobject*> tObjectSet::items() const
{
    std::vector<tmultiobject*> out;
    out.reserve(m_count);
    for (tmultiobject* o : m_items)
        if (o)
            out.push_back(o);
    return out;
}

} // namespace zembrio
