// Method tables: name code -> descriptor, by array index. Every value and object reaches its primitives,
// procedures and variables through one.
#pragma once

#include "core/names/NameTable.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zembrio {

class tTabDesc;
class tlogoobject;
struct tSaveContext;

// Raised by every change that can change what a name finds: an entry added, replaced or removed, a table
// cleared, a lookup chain rebuilt, an object made or erased, a language loaded. A call site keeps what it
// found together with the number it found it under, and looks again once the number has moved. Changes
// happen under the interpreter lock (as do the lookups), so relaxed order is enough; it never wraps.
extern std::atomic<uint64_t> gLookupVersion;
inline uint64_t lookupVersion()
{
    return gLookupVersion.load(std::memory_order_relaxed);
}
inline void raiseLookupVersion()
{
    gLookupVersion.fetch_add(1, std::memory_order_relaxed);
}

// Descriptor flag bits.
inline constexpr uint8_t kDescNotSaved = 1;
inline constexpr uint8_t kDescDoNotSave = 4; // set by the project services, cleared by a new value
inline constexpr uint8_t kDescSystem = 8;    // registered with the built-in vocabulary; survives RemoveAllUser
inline constexpr uint8_t kDescHidden = 16;
inline constexpr uint8_t kDescBuried = 32;

class tLogoTab {
public:
    explicit tLogoTab(tlogoobject* owner = nullptr, bool shared = false);
    virtual ~tLogoTab();
    tLogoTab(const tLogoTab&) = delete;
    tLogoTab& operator=(const tLogoTab&) = delete;

    // ORDER tLogoTab-slots
    virtual void DeleteAt(uint32_t index);                                      // 0
    virtual tTabDesc* Find(tNameCode code);                                     // 1
    tTabDesc* Lookup(tNameCode code) const                                      // 2 (the hot path)
    {
        const uint32_t i = code - m_low;
        if (i < m_entries.size())
            return m_entries[i];
        return (m_sparseMask & sparseBit(code)) ? lookupSparse(code) : nullptr;
    }
    virtual void NotFoundOnRemove(tNameCode code); // 3: raises
    virtual void NotFound(tNameCode code);         // 4: raises
    virtual void SaveAll(tSaveContext& save, bool byName, int kind);            // 5
    virtual void RemoveAllUser(tNameCode except);                               // 6
    virtual void EnumProcs(const std::function<void(tTabDesc*)>& callback);     // 7

    // Adds (replacing and destroying an entry of the same code) and links it at the end of the chain.
    void Add(tTabDesc* desc);
    // Destroys every entry, built-in or not (the codes they were made for are gone).
    void Clear();
    void Remove(tNameCode code);
    bool RemoveIfPresent(tNameCode code);
    bool IndexOf(tNameCode code, uint32_t& index) const; // an entry of the direct array
    void ForEach(const std::function<void(tTabDesc*)>& callback) const;      // code order
    void ForEachInOrder(const std::function<void(tTabDesc*)>& callback);     // insertion order
    tTabDesc* FindByText(std::string_view name);
    tTabDesc* LookupByText(std::string_view name) const;
    bool SetHidden(std::string_view name, bool on); // returns the previous mark
    bool SetBuried(std::string_view name, bool on);

    // Tables of objects: a handful of entries, whose codes may lie far apart, in a short sorted list; the
    // direct array only where the entries are dense enough, grown by doubling instead of 513 slots at once.
    void setCompact() { m_compact = true; }
    // Slots held: the direct array and the sorted list (what a table costs in memory).
    size_t slotCount() const { return m_entries.size() + m_sparse.size(); }
    bool shared() const { return m_shared; }
    tlogoobject* owner() const { return m_owner; }
    uint32_t lowBound() const { return m_low; }
    uint32_t highBound() const { return m_low + static_cast<uint32_t>(m_entries.size()) - 1; }
    bool empty() const { return m_first == nullptr; }
    // Counts every entry added or removed and every clearing: equal counts mean the same descriptors.
    uint64_t changes() const { return m_changes; }

protected:
    // Unlinks the descriptor from the chain and the array without destroying it.
    void detach(tTabDesc* desc);

private:
    struct tSparseEntry {
        tNameCode code;
        tTabDesc* desc;
    };

    static bool codeBelow(const tSparseEntry& e, tNameCode code);
    // A miss is told apart without a search unless a code of the list has the same low six bits.
    static uint64_t sparseBit(tNameCode code) { return uint64_t{1} << (code & 63); }
    tTabDesc*& moveArray(tNameCode code, uint32_t low, uint32_t high);
    void insertSparse(tNameCode code, tTabDesc* desc);
    void resetSparseMask();
    void growFor(tNameCode code);
    tTabDesc*& compactSlotFor(tNameCode code);
    void widenCompact(uint32_t low, uint32_t high);
    [[gnu::noinline]] tTabDesc* lookupSparse(tNameCode code) const; // kept out of the callers of Lookup
    // Every entry in code order (the sorted list lies outside the direct array's span).
    void forEachByCode(const std::function<void(tTabDesc*)>& callback) const;
    bool setMark(std::string_view name, uint8_t bit, bool on);

    std::vector<tTabDesc*> m_entries; // index = code - m_low
    std::vector<tSparseEntry> m_sparse; // by code; codes outside the direct array's span (compact tables)
    uint64_t m_sparseMask = 0;          // sparseBit of every code in m_sparse
    uint32_t m_count = 0;
    uint64_t m_changes = 0;
    bool m_shared;
    bool m_compact = false;
    uint32_t m_low = 1;
    tTabDesc* m_first = nullptr; // insertion-order chain
    tTabDesc* m_last = nullptr;
    tlogoobject* m_owner;
};

// The insertion-order chains of every table under one lock, not one each (an object's table would carry
// its own): writers hold the interpreter lock anyway, so the lock only keeps a walk on another thread from
// seeing a chain half-linked. Recursive: a walk may add to another table, and an entry freed by Clear may
// free an object that clears its own tables.
std::recursive_mutex& chainLock();

// Whether descriptors created now belong to the built-in vocabulary (start-up registration).
void setRegisteringBuiltins(bool on);
bool registeringBuiltins();

} // namespace zembrio
