#include "runtime/objects/PendingVariables.h"

#include "core/eval/VariableTables.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectVariables.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace zembrio {

namespace {

// What an instance takes from its class: the names (shared by the instances made while the class's table
// stays as it is) and the class's entries they are read from.
struct tClassSlots {
    uint64_t creationNumber = 0; // of the class: numbers are never used again, addresses are
    uint64_t changes = 0;
    uint32_t generation = 0;
    std::shared_ptr<const std::vector<tNameCode>> names;
    std::vector<tLogoVarDesc*> sources;
    // Whether the class line's getters and setters serve every name, for an instance with no procedures
    // of its own and the inherited chain `servesFor`: instances made alike share that chain.
    std::optional<tLookupChains::tProceduresState> servesFor;
    bool serves = false;
};

tClassSlots& classSlots(tmultiobject* cls)
{
    // Instances come by the thousand from one class at a time.
    static thread_local tClassSlots cached;
    tLogoVarTab& table = cls->ownVariables();
    if (cached.names && cached.creationNumber == cls->creationNumber() && cached.changes == table.changes()
        && cached.generation == NameGeneration())
        return cached;
    auto names = std::make_shared<std::vector<tNameCode>>();
    cached.sources.clear();
    table.ForEachInOrder([&](tTabDesc* d) {
        if (tLogoVarDesc* v = copiedToInheritors(d)) {
            names->push_back(d->code);
            cached.sources.push_back(v);
        }
    });
    cached.names = std::move(names);
    cached.creationNumber = cls->creationNumber();
    cached.changes = table.changes();
    cached.generation = NameGeneration();
    cached.servesFor.reset();
    return cached;
}

bool needsNoAccessorsOfItsOwn(tmultiobject& object, const std::vector<tNameCode>& names)
{
    return std::ranges::none_of(names, [&](tNameCode code) { return needsOwnAccessors(&object, code); });
}

// The accessor check, remembered while the inherited chain stays as it is: an instance's own procedures
// come first in its lookups, so one that has some is checked alone.
bool classLineServes(tmultiobject& object, tClassSlots& slots)
{
    if (const tLogoTab* methods = object.ownMethodsIfAny(); methods && !methods->empty())
        return needsNoAccessorsOfItsOwn(object, *slots.names);
    const tLookupChains::tProceduresState inherited = object.chains().proceduresState(false);
    if (slots.servesFor != inherited) {
        slots.serves = needsNoAccessorsOfItsOwn(object, *slots.names);
        slots.servesFor = inherited;
    }
    return slots.serves;
}

} // namespace

void tPendingVariables::holdKeyMenu()
{
    registerKeyMenuProcedures();
    std::lock_guard lock(chainLock());
    m_keyMenu = true;
    m_any.store(true, std::memory_order_release);
}

bool tPendingVariables::holdClassVariables(tmultiobject& object, const tLogoVarTab& own, tmultiobject* cls)
{
    tClassSlots& slots = classSlots(cls);
    const std::vector<tNameCode>& names = *slots.names;
    if (names.empty())
        return true;
    for (tNameCode code : names)
        if (own.Lookup(code))
            return false;
    if (!classLineServes(object, slots))
        return false;
    std::unique_ptr<tValue[]> more;
    if (names.size() > kValuesInside)
        more = std::make_unique<tValue[]>(names.size());
    std::lock_guard lock(chainLock());
    m_names = slots.names;
    m_moreValues = std::move(more);
    tValue* values = this->values();
    for (size_t i = 0; i < names.size(); ++i)
        values[i] = tValue(slots.sources[i]->Value());
    m_any.store(true, std::memory_order_release);
    return true;
}

void tPendingVariables::give(tmultiobject& object, tLogoVarTab& own)
{
    std::lock_guard lock(chainLock());
    if (!m_any.load(std::memory_order_relaxed))
        return; // given meanwhile on another thread
    if (m_keyMenu)
        own.Add(newKeyMenuEntry(&object));
    if (m_names) {
        const std::vector<tNameCode>& names = *m_names;
        const tValue* values = this->values();
        for (size_t i = 0; i < names.size(); ++i) {
            own.SetValue(names[i], values[i].get());
            tLogoVarDesc* v = own.Lookup(names[i])->AsVar();
            v->creationMode = kVarOwn;
            v->programDefined = 1;
        }
    }
    release();
}

void tPendingVariables::drop()
{
    std::lock_guard lock(chainLock());
    release();
}

// Under the chain lock.
void tPendingVariables::release()
{
    m_keyMenu = false;
    m_names.reset();
    for (tValue& v : m_values)
        v = nullptr;
    m_moreValues.reset();
    m_any.store(false, std::memory_order_release);
}

} // namespace zembrio
