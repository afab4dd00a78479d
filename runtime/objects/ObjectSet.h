// A set of objects in the order they were added, with adding, removing and membership in constant time:
// a class may have a hundred thousand instances that come and go, and every instance is a member of two
// or three sets (its container's children and dependents, its class's dependents). The index is an
// open-addressed table of positions in the order list, not a heap node per member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zembrio {

class tmultiobject;

class tObjectSet {
public:
    bool contains(const tmultiobject* o) const { return slotOf(o) != kAbsent; }
    void add(tmultiobject* o);
    void remove(tmultiobject* o);
    void clear();
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    std::vector<tmultiobject*> items() const; // in order

private:
    static constexpr size_t kAbsent = SIZE_MAX;

    size_t home(const tmultiobject* o) const;
    size_t slotOf(const tmultiobject* o) const;
    void index(uint32_t position);
    void reindex(size_t slots);
    void unindex(size_t slot);

    std::vector<tmultiobject*> m_items; // removed ones leave nullptr until the next compaction
    std::vector<uint32_t> m_slots;      // a position in m_items plus one, 0 when free; a power of two long
    size_t m_count = 0;
    size_t m_holes = 0;
};

} // namespace zembrio
