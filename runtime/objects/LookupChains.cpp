#include "runtime/objects/LookupChains.h"

#include <algorithm>
#include <cassert>

namespace zembrio {

namespace {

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

} // namespace

void tLookupChains::build(tmultiobject* self, std::initializer_list<tLogoTab*> own, std::span<const tSource> sources)
{
    assert(own.size() == kKinds);
    // Gathered in lists kept from one build to the next, then copied into blocks of the exact size (a
    // rebuild of the same size reuses them): the chains a source brings overlap and shrink when merged.
    static thread_local std::vector<tLogoTab*> tables;
    static thread_local std::vector<tmultiobject*> ancestors;
    tables.clear();
    auto ownTable = own.begin();
    for (uint8_t k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<tKind>(k);
        const size_t begin = tables.size();
        if (tLogoTab* table = *ownTable++)
            tables.push_back(table); // a table not made yet has no entries
        for (const tSource& s : sources)
            if (takes(s, kind)) {
                const tTables inherited = s.chains->part(kind);
                tables.insert(tables.end(), inherited.begin(), inherited.end());
            }
        keepLastOccurrences(tables, begin);
        m_ends[k] = static_cast<uint32_t>(tables.size());
    }
    ancestors.assign(1, self);
    for (const tSource& s : sources)
        ancestors.insert(ancestors.end(), s.chains->m_ancestors.begin(), s.chains->m_ancestors.end());
    keepLastOccurrences(ancestors, 0);
    m_tables.assign(tables.begin(), tables.end());
    m_ancestors.assign(ancestors.begin(), ancestors.end());
}

} // namespace zembrio
