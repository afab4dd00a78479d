#include "runtime/objects/LookupChains.h"

#include "core/names/MethodTable.h"

#include <algorithm>
#include <cassert>

namespace zembrio {

// The chains an object inherits from its sources, merged: the same for every object that follows the same
// sources as they are now. Counted by the objects that hold it; touched under the interpreter lock.
struct tLookupChains::tInherited {
    // A source as it was when the block was made: its build number and which of its chains it gave.
    struct tMadeFrom {
        uint64_t buildNumber;
        bool events;
        bool classProcedures;
        bool operator==(const tMadeFrom&) const = default;
    };
    static tMadeFrom of(const tSource& source)
    {
        return {source.chains->m_buildNumber, source.events, source.classProcedures};
    }

    uint32_t refCount = 0;
    uint64_t number = 0; // never used again, unlike the address
    std::vector<tMadeFrom> madeFrom;
    std::vector<tLogoTab*> tables; // the four chains one after another
    uint32_t ends[kKinds] = {};    // where each chain ends in tables
    std::vector<tmultiobject*> ancestors;

    bool madeFromSources(std::span<const tSource> sources) const
    {
        if (madeFrom.size() != sources.size())
            return false;
        for (size_t i = 0; i < sources.size(); ++i)
            if (madeFrom[i] != of(sources[i]))
                return false;
        return true;
    }
};

namespace {

uint64_t gBuilds = 0;
uint64_t gBlocksMade = 0;

// Keeps only the last occurrence of each item from `from` on, in order. Chains are short: a scan is
// cheapest.
template <class T>
void keepLastOccurrences(std::vector<T>& items, size_t from)
{
    size_t kept = items.size();
    for (size_t i = items.size(); i-- > from;) {
        const T item = items[i];
        if (std::find(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end(), item) == items.end())
            items[--kept] = item;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(kept));
}

bool takes(const tLookupChains::tSource& source, tLookupChains::tKind kind)
{
    return kind == tLookupChains::kEvents            ? source.events
           : kind == tLookupChains::kClassProcedures ? source.classProcedures
                                                      : true;
}

template <class T>
void hold(T*& slot, T* block)
{
    if (block)
        ++block->refCount;
    if (slot && --slot->refCount == 0)
        delete slot;
    slot = block;
}

} // namespace

tLookupChains::~tLookupChains()
{
    hold(m_inherited, static_cast<tInherited*>(nullptr));
    hold(m_forFollowers, static_cast<tInherited*>(nullptr));
}

tLookupChains::tTables tLookupChains::part(tKind kind) const
{
    if (!m_inherited)
        return tTables(m_own[kind], {});
    const uint32_t begin = kind == 0 ? 0 : m_inherited->ends[kind - 1];
    const std::span<tLogoTab* const> inherited(m_inherited->tables);
    return tTables(m_own[kind], inherited.subspan(begin, m_inherited->ends[kind] - begin));
}

tLookupChains::tAncestors tLookupChains::ancestors() const
{
    if (!m_inherited)
        return tAncestors(m_self, {});
    return tAncestors(m_self, m_inherited->ancestors);
}

tLookupChains::tProceduresState tLookupChains::proceduresState(bool withOwn) const
{
    tProceduresState state;
    if (withOwn && m_own[kProcedures]) {
        state.own = m_own[kProcedures];
        state.changes = state.own->changes();
    }
    if (m_inherited) {
        state.block = m_inherited->number;
        for (tLogoTab* t : part(kProcedures))
            if (t != m_own[kProcedures])
                state.changes += t->changes();
    }
    return state;
}

tLookupChains::tInherited* tLookupChains::inheritedFrom(std::span<const tSource> sources)
{
    if (sources.empty())
        return nullptr;
    // Objects made alike one after another follow the same sources: the block made for the last one fits.
    const tLookupChains& leader = *sources.front().chains;
    if (leader.m_forFollowers && leader.m_forFollowers->madeFromSources(sources))
        return leader.m_forFollowers;
    auto* made = new tInherited;
    made->number = ++gBlocksMade;
    for (const tSource& s : sources)
        made->madeFrom.push_back(tInherited::of(s));
    // The own tables of a source come first in what it gives, then what it inherits.
    std::vector<tLogoTab*>& tables = made->tables;
    for (uint8_t k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<tKind>(k);
        const size_t begin = tables.size();
        for (const tSource& s : sources)
            if (takes(s, kind))
                for (tLogoTab* t : s.chains->part(kind))
                    tables.push_back(t);
        keepLastOccurrences(tables, begin);
        made->ends[k] = static_cast<uint32_t>(tables.size());
    }
    tables.shrink_to_fit();
    for (const tSource& s : sources)
        for (tmultiobject* a : s.chains->ancestors())
            made->ancestors.push_back(a);
    keepLastOccurrences(made->ancestors, 0);
    made->ancestors.shrink_to_fit();
    hold(leader.m_forFollowers, made);
    return made;
}

void tLookupChains::build(tmultiobject* self, std::initializer_list<tLogoTab*> own, std::span<const tSource> sources)
{
    assert(own.size() == kKinds);
    // The object's own tables are in none of its sources' chains (a cycle is refused before a build):
    // they go first, and the merged sources after them, as they would in one list.
    m_self = self;
    std::copy(own.begin(), own.end(), m_own);
    hold(m_inherited, inheritedFrom(sources));
    m_buildNumber = ++gBuilds;
}

} // namespace zembrio
