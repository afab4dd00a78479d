#include "runtime/objects/PendingVariables.h"

#include "core/eval/VariableTables.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectVariables.h"

#include <mutex>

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
};

const tClassSlots& classSlots(tmultiobject* cls)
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
    return cached;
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
    const tClassSlots& slots = classSlots(cls);
    const std::vector<tNameCode>& names = *slots.names;
    if (names.empty())
        return true;
    for (tNameCode code : names)
        if (own.Lookup(code) || needsOwnAccessors(&object, code))
            return false;
    auto values = std::make_unique<tValue[]>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        values[i] = tValue(slots.sources[i]->Value());
    std::lock_guard lock(chainLock());
    m_names = slots.names;
    m_values = std::move(values);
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
        for (size_t i = 0; i < names.size(); ++i) {
            own.SetValue(names[i], m_values[i].get());
            tLogoVarDesc* v = own.Lookup(names[i])->AsVar();
            v->creationMode = kVarOwn;
            v->programDefined = 1;
        }
    }
    m_keyMenu = false;
    m_names.reset();
    m_values.reset();
    m_any.store(false, std::memory_order_release);
}

void tPendingVariables::drop()
{
    std::lock_guard lock(chainLock());
    m_keyMenu = false;
    m_names.reset();
    m_values.reset();
    m_any.store(false, std::memory_order_release);
}

} // namespace zembrio
