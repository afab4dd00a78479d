#include "core/names/MethodTable.h"

#include "core/errors/LogoException.h"
#include "core/names/Descriptors.h"
#include "core/names/NameCompare.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace zembrio {

namespace {
std::atomic<bool> gRegisteringBuiltins{false};
constexpr uint32_t kGrowStep = 512;
constexpr uint32_t kCompactSpan = 8;
// A compact table keeps up to this many entries in its sorted list before it tries the direct array.
constexpr uint32_t kSparseMost = 16;
// A compact table of up to this many entries has no direct array at all: a plain instance (its two or
// three variables and its key-menu entry) holds one short list.
constexpr uint32_t kListOnlyMost = 4;
// The direct array of a compact table spans at most this many slots per entry (before its growth step):
// a few entries a little apart go to the sorted list rather than hold a span of empty slots each.
constexpr uint32_t kSlotsPerEntry = 4;
// An array holding at most this many entries moves to a far new code rather than leave it to the list.
constexpr uint32_t kMovableArray = 2;

} // namespace

std::recursive_mutex& chainLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Starts at 1: a site that never looked anything up holds 0.
std::atomic<uint64_t> gLookupVersion{1};

void setRegisteringBuiltins(bool on)
{
    gRegisteringBuiltins.store(on, std::memory_order_relaxed);
}

bool registeringBuiltins()
{
    return gRegisteringBuiltins.load(std::memory_order_relaxed);
}

tLogoTab::tLogoTab(tlogoobject* owner, bool shared) : m_shared(shared), m_owner(owner) {}

tLogoTab::~tLogoTab()
{
    Clear();
}

void tLogoTab::Clear()
{
    std::lock_guard lock(chainLock());
    for (tTabDesc* d = m_first; d;) {
        tTabDesc* next = d->next;
        delete d;
        d = next;
    }
    m_first = m_last = nullptr;
    m_entries.clear();
    m_sparse.clear();
    m_sparseMask = 0;
    m_count = 0;
    m_low = 1;
    ++m_changes;
    raiseLookupVersion();
}

void tLogoTab::growFor(tNameCode code)
{
    // Anonymous "#n" codes are never entries: they would stretch the array to billions of slots.
    if (code < 1 || isAnonymousCode(code))
        throw eLogoException::withCulpritCode(erInternLogoTab, code);
    const uint32_t first = kGrowStep + 1;
    if (m_entries.empty()) {
        m_low = code > first / 2 ? code - first / 2 : 1;
        m_entries.assign(first, nullptr);
        if (code <= highBound())
            return;
    }
    const uint32_t step = kGrowStep;
    const uint32_t high = highBound();
    if (code > high) {
        const uint32_t newHigh = code - high <= step ? high + step : code;
        m_entries.resize(newHigh - m_low + 1, nullptr);
    } else if (code < m_low) {
        const uint32_t newLow = m_low - code <= step ? (m_low > step ? m_low - step : 1) : code;
        m_entries.insert(m_entries.begin(), m_low - newLow, nullptr);
        m_low = newLow;
    }
}

bool tLogoTab::codeBelow(const tSparseEntry& e, tNameCode code)
{
    return e.code < code;
}

// The span of an object's table follows its entries: an instance holds a few variables and its key-menu
// entry, whose codes lie hundreds apart, and a hundred thousand instances must not each hold an array
// across that gap. A miss in the direct array looks in the sorted list only when it has anything.
tTabDesc*& tLogoTab::compactSlotFor(tNameCode code)
{
    if (code < 1 || isAnonymousCode(code))
        throw eLogoException::withCulpritCode(erInternLogoTab, code);
    const uint32_t count = m_count + 1;
    const uint32_t direct = m_count - static_cast<uint32_t>(m_sparse.size());
    if (direct == 0 && !m_entries.empty()) {
        // Emptied by removals: widened again later, it would span the old place as well as the new.
        std::vector<tTabDesc*>().swap(m_entries);
        m_low = 1;
    }
    if (code - m_low < m_entries.size())
        return m_entries[code - m_low]; // inside the array's span: nothing of the list is there
    if (m_entries.empty() && count <= kListOnlyMost) {
        if (m_sparse.empty())
            m_sparse.reserve(kListOnlyMost);
        insertSparse(code, nullptr);
        return std::lower_bound(m_sparse.begin(), m_sparse.end(), code, codeBelow)->desc;
    }
    // The direct array, widened to the new code, if it stays small or dense: lookups in it are an index.
    uint32_t low = code;
    uint32_t high = code;
    if (!m_entries.empty()) {
        low = std::min(low, m_low);
        high = std::max(high, highBound());
    }
    if (high - low < kSlotsPerEntry * (direct + 1)) {
        widenCompact(low, high);
        return m_entries[code - m_low];
    }
    auto at = std::lower_bound(m_sparse.begin(), m_sparse.end(), code, codeBelow);
    if (count > kSparseMost) {
        // Or every entry in the array, if they are dense together.
        if (!m_sparse.empty()) {
            low = std::min(low, m_sparse.front().code);
            high = std::max(high, m_sparse.back().code);
        }
        if (high - low < kSlotsPerEntry * count) {
            widenCompact(low, high);
            return m_entries[code - m_low];
        }
        // Or a run of close codes around the new one, bigger than what the array holds: the array moves
        // there, and what it held joins the far ones in the list.
        auto first = at;
        auto last = at;
        low = high = code;
        while (first != m_sparse.begin() && low - first[-1].code <= kSlotsPerEntry)
            low = (--first)->code;
        while (last != m_sparse.end() && last->code - high <= kSlotsPerEntry)
            high = (last++)->code;
        const auto run = static_cast<uint32_t>(last - first) + 1;
        if (run >= kSparseMost / 2 && run > direct)
            return moveArray(code, low, high);
    }
    // An array of one or two entries moves to the newest: what an object gets after it is made (its own
    // variables) is read more often than its property and key-menu entries.
    if (direct <= kMovableArray)
        return moveArray(code, code, code);
    m_sparseMask |= sparseBit(code);
    return m_sparse.insert(at, {code, nullptr})->desc;
}

// The direct array's entries join the list, and the array spans low..high instead (code among them).
tTabDesc*& tLogoTab::moveArray(tNameCode code, uint32_t low, uint32_t high)
{
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        if (tTabDesc* d = m_entries[i])
            insertSparse(m_low + i, d);
    std::vector<tTabDesc*>().swap(m_entries);
    m_low = 1;
    widenCompact(low, high);
    return m_entries[code - m_low];
}

void tLogoTab::insertSparse(tNameCode code, tTabDesc* desc)
{
    m_sparseMask |= sparseBit(code);
    m_sparse.insert(std::lower_bound(m_sparse.begin(), m_sparse.end(), code, codeBelow), {code, desc});
}

void tLogoTab::resetSparseMask()
{
    m_sparseMask = 0;
    for (const tSparseEntry& e : m_sparse)
        m_sparseMask |= sparseBit(e.code);
}

// Makes the direct array span at least low..high (growing by at least its own size), then moves the
// entries of the sorted list that now fall inside it.
void tLogoTab::widenCompact(uint32_t low, uint32_t high)
{
    if (m_entries.empty()) {
        m_low = low;
        m_entries.assign(high - low + 1, nullptr);
    } else {
        const uint32_t step = std::clamp<uint32_t>(static_cast<uint32_t>(m_entries.size()), kCompactSpan, kGrowStep);
        const uint32_t oldHigh = highBound();
        if (high > oldHigh) {
            const uint32_t newHigh = high - oldHigh <= step ? oldHigh + step : high;
            m_entries.resize(newHigh - m_low + 1, nullptr);
        }
        if (low < m_low) {
            const uint32_t newLow = m_low - low <= step ? (m_low > step ? m_low - step : 1) : low;
            m_entries.insert(m_entries.begin(), m_low - newLow, nullptr);
            m_low = newLow;
        }
    }
    const size_t moved = std::erase_if(m_sparse, [this](const tSparseEntry& e) {
        const uint32_t i = e.code - m_low;
        if (i >= m_entries.size())
            return false;
        m_entries[i] = e.desc;
        return true;
    });
    if (moved != 0)
        resetSparseMask();
}

tTabDesc* tLogoTab::lookupSparse(tNameCode code) const
{
    if (m_sparse.size() <= kSparseMost) {
        // A few entries: a scan is shorter than a search.
        for (const tSparseEntry& e : m_sparse)
            if (e.code >= code)
                return e.code == code ? e.desc : nullptr;
        return nullptr;
    }
    auto at = std::lower_bound(m_sparse.begin(), m_sparse.end(), code, codeBelow);
    return at != m_sparse.end() && at->code == code ? at->desc : nullptr;
}

// The sorted list is searched again for each next entry: a callback may remove entries.
void tLogoTab::forEachByCode(const std::function<void(tTabDesc*)>& callback) const
{
    const auto sparseFrom = [this](tNameCode from) {
        return std::lower_bound(m_sparse.begin(), m_sparse.end(), from, codeBelow);
    };
    tNameCode from = 0;
    for (auto at = sparseFrom(from); at != m_sparse.end() && at->code < m_low; at = sparseFrom(from)) {
        from = at->code + 1;
        callback(at->desc);
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (tTabDesc* d = m_entries[i])
            callback(d);
    from = m_low + static_cast<uint32_t>(m_entries.size());
    for (auto at = sparseFrom(from); at != m_sparse.end(); at = sparseFrom(from)) {
        from = at->code + 1;
        callback(at->desc);
    }
}

void tLogoTab::Add(tTabDesc* desc)
{
    std::unique_ptr<tTabDesc> guard(desc);
    const tNameCode code = desc->code;
    if (tTabDesc* old = Lookup(code)) {
        detach(old);
        delete old;
    }
    if (m_compact) {
        tTabDesc*& slot = compactSlotFor(code); // may raise: the guard still holds the descriptor
        slot = guard.release();
    } else {
        growFor(code);
        m_entries[code - m_low] = guard.release();
    }
    ++m_count;
    ++m_changes;
    desc->table = this;
    raiseLookupVersion();
    std::lock_guard lock(chainLock());
    desc->prev = m_last;
    desc->next = nullptr;
    if (m_last)
        m_last->next = desc;
    else
        m_first = desc;
    m_last = desc;
}

void tLogoTab::detach(tTabDesc* desc)
{
    {
        std::lock_guard lock(chainLock());
        if (desc->prev)
            desc->prev->next = desc->next;
        else
            m_first = desc->next;
        if (desc->next)
            desc->next->prev = desc->prev;
        else
            m_last = desc->prev;
        desc->prev = desc->next = nullptr;
    }
    const uint32_t i = desc->code - m_low;
    if (i < m_entries.size() && m_entries[i] == desc) {
        m_entries[i] = nullptr;
        --m_count;
    } else if (std::erase_if(m_sparse, [desc](const tSparseEntry& e) { return e.desc == desc; }) != 0) {
        --m_count;
        resetSparseMask();
    }
    desc->table = nullptr;
    ++m_changes;
    raiseLookupVersion();
}

void tLogoTab::DeleteAt(uint32_t index)
{
    if (index >= m_entries.size() || !m_entries[index])
        return;
    tTabDesc* d = m_entries[index];
    detach(d);
    delete d;
}

tTabDesc* tLogoTab::Find(tNameCode code)
{
    if (tTabDesc* d = Lookup(code))
        return d;
    NotFound(code);
    return nullptr; // NotFound raises
}

void tLogoTab::NotFoundOnRemove(tNameCode code)
{
    throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
}

void tLogoTab::NotFound(tNameCode code)
{
    NotFoundOnRemove(code);
}

void tLogoTab::SaveAll(tSaveContext& save, bool byName, int kind)
{
    forEachByCode([&](tTabDesc* d) {
        if (!(d->flags & (kDescNotSaved | kDescDoNotSave)))
            d->Save(save, byName, kind);
    });
}

void tLogoTab::RemoveAllUser(tNameCode except)
{
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        tTabDesc* d = m_entries[i];
        if (d && !(d->flags & kDescSystem) && d->code != except)
            DeleteAt(i);
    }
    std::vector<tTabDesc*> gone;
    for (const tSparseEntry& e : m_sparse)
        if (!(e.desc->flags & kDescSystem) && e.code != except)
            gone.push_back(e.desc);
    for (tTabDesc* d : gone) {
        detach(d);
        delete d;
    }
}

void tLogoTab::EnumProcs(const std::function<void(tTabDesc*)>& callback)
{
    ForEachInOrder([&](tTabDesc* d) {
        if (d->programDefined && d->AsProc())
            callback(d);
    });
}

void tLogoTab::Remove(tNameCode code)
{
    if (!RemoveIfPresent(code))
        NotFoundOnRemove(code);
}

bool tLogoTab::RemoveIfPresent(tNameCode code)
{
    tTabDesc* d = Lookup(code);
    if (!d)
        return false;
    detach(d);
    delete d;
    return true;
}

bool tLogoTab::IndexOf(tNameCode code, uint32_t& index) const
{
    index = code - m_low;
    return index < m_entries.size() && m_entries[index];
}

void tLogoTab::ForEach(const std::function<void(tTabDesc*)>& callback) const
{
    forEachByCode(callback);
}

void tLogoTab::ForEachInOrder(const std::function<void(tTabDesc*)>& callback)
{
    std::lock_guard lock(chainLock());
    for (tTabDesc* d = m_first; d; d = d->next)
        callback(d);
}

tTabDesc* tLogoTab::FindByText(std::string_view name)
{
    return Find(Intern(name));
}

tTabDesc* tLogoTab::LookupByText(std::string_view name) const
{
    const tNameCode code = FindCode(name);
    return code ? Lookup(code) : nullptr;
}

bool tLogoTab::setMark(std::string_view name, uint8_t bit, bool on)
{
    tTabDesc* d = FindByText(name);
    const bool previous = d->flags & bit;
    d->flags = on ? (d->flags | bit) : (d->flags & ~bit);
    return previous;
}

bool tLogoTab::SetHidden(std::string_view name, bool on)
{
    return setMark(name, kDescHidden, on);
}

bool tLogoTab::SetBuried(std::string_view name, bool on)
{
    return setMark(name, kDescBuried, on);
}

} // namespace zembrio
