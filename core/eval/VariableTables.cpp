/*
 * Implements the global variable table and each process's local table, which uses shallow binding.
 * A name's current local value always sits in its table entry, while m_saved holds, for each
 * frame, a marker and the outer value that each binding displaced. PushFrame, RebindFrame and
 * MakeLocal add saved entries; PopFrame and Unbind put the outer values back, so frames must be
 * popped in the reverse order of their pushing. A read tries a bound local entry first, then the
 * shared global table. An entry whose binding has ended stays in the table, marked unbound, so the
 * entry pointers that compiled sites cache stay valid.
 */
#include "core/eval/VariableTables.h"

#include "core/errors/LogoException.h"
#include "core/eval/LogoStack.h"

#include <algorithm>
#include <typeinfo>

namespace zembrio {

// --- variable tables ---

void tLogoVarTab::NotFoundOnRemove(tNameCode code)
{
    throw eLogoException::withCulpritCode(erNoVal, code);
}

void tLogoVarTab::SetValue(tNameCode code, tlogoobject* value, uint8_t flags)
{
    // The do-not-save flag is cleared before the new flags are ORed in, so a plain assignment
    // makes the variable saved again.
    if (tTabDesc* d = Lookup(code); d && d->AsVar()) {
        d->flags = static_cast<uint8_t>((d->flags & ~kDescDoNotSave) | flags);
        d->AsVar()->AssignValue(value);
        return;
    }
    tLogoVarDesc* entry = newEntry(code);
    entry->flags |= flags;
    Add(entry);
    entry->SetValue(value);
}

void tLogoVarTab::SetValueNew(tNameCode code, tlogoobject* value)
{
    // Newness is checked before SetValue adds the entry, because the lookup afterwards always
    // succeeds.
    const bool isNew = !Lookup(code);
    SetValue(code, value);
    if (isNew)
        Lookup(code)->AsVar()->creationMode = 1;
}

void tLogoVarTab::SetIfChanged(tNameCode code, tlogoobject* value)
{
    tlogoobject* current = PeekValue(code);
    // The assignment is skipped only when a value exists and IsEqualExact finds it equal.
    if (!current || !current->IsEqualExact(value))
        SetValue(code, value);
}

tlogoobject* tLogoVarTab::GetValue(tNameCode code)
{
    if (tlogoobject* v = PeekValue(code))
        return v;
    throw eLogoException::withCulpritCode(erNoVal, code);
}

tlogoobject* tLogoVarTab::PeekValue(tNameCode code)
{
    tTabDesc* d = Lookup(code);
    return d ? d->Value() : nullptr;
}

tLogoGlobalVarTab& globalVariables()
{
    static tLogoGlobalVarTab globals;
    return globals;
}

// --- the local table ---

tLogoLocaltab::~tLogoLocaltab()
{
    // Markers have code 0 and absent slots hold no reference, so only the outer values displaced
    // by bindings still in force are released here.
    for (int32_t i = 0; i < m_used; ++i)
        if (m_saved[i].code != 0 && !m_saved[i].absent)
            release(m_saved[i].value);
}

inline tLogoVarDesc* tLogoLocaltab::anyEntry(tNameCode code) const
{
    tTabDesc* d = Lookup(code);
    return d ? d->AsVar() : nullptr;
}

inline tLogoVarDesc* tLogoLocaltab::localEntry(tNameCode code) const
{
    tLogoVarDesc* v = anyEntry(code);
    return v && !v->unbound ? v : nullptr;
}

tLogoVarDesc* tLogoLocaltab::entryToBind(tNameCode code, tLogoVarDesc* existing)
{
    if (!existing) {
        existing = new tLogoVarDesc(code);
        Add(existing);
    }
    // An entry kept from an ended binding is reused, not replaced, so any site pointing at it
    // still finds the new binding.
    existing->unbound = false;
    return existing;
}

void tLogoLocaltab::unbindEntry(tLogoVarDesc* entry)
{
    entry->adoptValue(nullptr);
    entry->unbound = true;
}

tlogoobject* tLogoLocaltab::GetValue(tNameCode code)
{
    // A bound local with no value, as Erase leaves it, raises erNoVal instead of falling through
    // to the global.
    if (tLogoVarDesc* d = localEntry(code)) {
        if (!d->value())
            throw eLogoException::withCulpritCode(erNoVal, code);
        return d->value();
    }
    return m_globals.GetValue(code);
}

tlogoobject* tLogoLocaltab::globalValueOf(tNameCode code)
{
    if (tTabDesc* g = m_globals.Lookup(code); g && g->AsVar())
        if (tlogoobject* value = g->Value())
            return value;
    return m_globals.GetValue(code); // erNoVal, or a global that is not a plain variable
}

void tLogoLocaltab::fillSite(tVariableSite& site, tNameCode code)
{
    site.version = lookupVersion();
    site.table = this;
    site.local = anyEntry(code);
    // Only a plain variable holds its value where the site reads it; any other kind answers through Value()
    // and is set through its own SetValue.
    tTabDesc* g = m_globals.Lookup(code);
    // The exact type match makes a global of any derived kind leave the site's global slot empty,
    // so those reads take the slow path.
    site.global = g && typeid(*g) == typeid(tlogoglobalvardesc) ? g->AsVar() : nullptr;
}

tlogoobject* tLogoLocaltab::valueFillingSite(tVariableSite& site, tNameCode code)
{
    fillSite(site, code);
    return ValueOf(code);
}

void tLogoLocaltab::assignFillingSite(tVariableSite& site, tNameCode code, tlogoobject* value)
{
    SetValue(code, value);
    fillSite(site, code); // after: a global made by the assignment raised the lookup version
}

tlogoobject* tLogoLocaltab::PeekValue(tNameCode code)
{
    if (tLogoVarDesc* d = localEntry(code))
        return d->value();
    return m_globals.PeekValue(code);
}

void tLogoLocaltab::SetValue(tNameCode code, tlogoobject* value, uint8_t flags)
{
    if (tLogoVarDesc* d = localEntry(code)) {
        d->AssignValue(value);
        return;
    }
    m_globals.SetValue(code, value, flags);
}

inline tLogoLocaltab::tSaved* tLogoLocaltab::room(int32_t n)
{
    if (m_used + n > static_cast<int32_t>(m_saved.size())) [[unlikely]]
        growSaved(n);
    return m_saved.data() + m_used;
}

void tLogoLocaltab::growSaved(int32_t n)
{
    // Growth doubles the size, or grows to the needed count plus 16 if that is more: an empty
    // stack asked for 3 slots gets 19.
    m_saved.resize(std::max<size_t>(2 * m_saved.size(), static_cast<size_t>(m_used + n) + 16));
}

inline tLogoLocaltab::tSaved tLogoLocaltab::bound(tNameCode code, tlogoobject* value)
{
    tLogoVarDesc* entry = anyEntry(code);
    // The saved slot starts absent, and it takes a value only when a current binding is displaced.
    tSaved saved{code, nullptr, true, 0};
    if (entry && !entry->unbound) {
        saved.value = entry->takeValue();
        saved.absent = false;
    } else {
        entry = entryToBind(code, entry);
    }
    entry->adoptValue(value);
    return saved;
}

void tLogoLocaltab::bind(tNameCode code, tlogoobject* value)
{
    tSaved* slot = room(1);
    *slot = bound(code, value);
    ++m_used;
}

bool tLogoLocaltab::boundInCurrentFrame(tNameCode code) const
{
    for (int32_t i = m_frameStart + 1; i < m_used; ++i)
        if (m_saved[i].code == code)
            return true;
    return false;
}

void tLogoLocaltab::PushEmptyFrame()
{
    *room(1) = {0, nullptr, true, m_frameStart};
    m_frameStart = m_used++;
}

void tLogoLocaltab::PushFrame(tLogoStack& stack, const tNameCode* names, int32_t count)
{
    // The marker and every name get their room at once, so nothing grows midway. m_used advances
    // after each written slot, so the catch's PopFrame restores only what was bound.
    tSaved* slot = room(count + 1);
    *slot = {0, nullptr, true, m_frameStart};
    m_frameStart = m_used++;
    try {
        // The last input is on top of the stack, so the names bind from last to first.
        for (int32_t i = count - 1; i >= 0; --i) {
            *++slot = bound(names[i], stack.Top()); // the stack's reference goes to the binding
            stack.PopTransfer();
            ++m_used;
        }
    } catch (...) {
        PopFrame(); // a name that could not be bound: the frame goes with what it had bound
        throw;
    }
}

void tLogoLocaltab::RebindFrame(tLogoStack& stack, const tNameCode* names, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i) {
        tlogoobject* value = stack.Top(); // the stack's reference goes to the binding
        // A name this frame already binds keeps its saved outer value. Only names new to the frame
        // push a saved slot, so repeated tail calls don't grow the save stack.
        if (boundInCurrentFrame(names[i]))
            localEntry(names[i])->adoptValue(value); // the saved outer value stays
        else
            bind(names[i], value);
        stack.PopTransfer();
    }
}

inline void tLogoLocaltab::restore(tSaved& saved)
{
    tlogoobject* outer = saved.absent ? nullptr : saved.value;
    saved.value = nullptr;
    if (tLogoVarDesc* d = localEntry(saved.code)) {
        if (saved.absent)
            unbindEntry(d);
        else
            d->adoptValue(outer);
        return;
    }
    // With no current binding left, the saved outer value is bound again through a fresh or kept
    // entry.
    if (!saved.absent) {
        // The binding was erased meanwhile: the outer one comes back all the same.
        entryToBind(saved.code, anyEntry(saved.code))->adoptValue(outer);
    }
}

void tLogoLocaltab::PopFrame()
{
    if (m_frameStart < 0)
        return;
    // Restored from a copy, in case releasing the inner value ends something whose end grows the stack.
    while (m_used - 1 > m_frameStart) {
        tSaved saved = m_saved[--m_used];
        restore(saved);
    }
    // The marker holds where the enclosing frame starts, so popping it makes that frame current
    // again.
    m_frameStart = m_saved[--m_used].previousFrameStart;
}

void tLogoLocaltab::MakeLocal(tNameCode code, tlogoobject* value)
{
    if (!hasFrame())
        throw eLogoException::withCulpritCode(erWrongPlace, code);
    bind(code, value);
    // bind takes over a counted reference that the caller doesn't hand over here, so one is added,
    // and only after bind succeeds, so a throw changes no count.
    addRef(value);
}

void tLogoLocaltab::MakeLocalOnce(tNameCode code, tlogoobject* value)
{
    if (hasFrame() && boundInCurrentFrame(code))
        localEntry(code)->AssignValue(value);
    else
        MakeLocal(code, value);
}

void tLogoLocaltab::Unbind(tNameCode code)
{
    if (!hasFrame())
        return;
    // The current frame is searched from the top down, so only the latest binding of the name is
    // undone. Later slots shift down one place so the frame stays contiguous.
    for (int32_t i = m_used; i-- > m_frameStart + 1;) {
        if (m_saved[i].code != code)
            continue;
        tSaved saved = m_saved[i];
        std::copy(m_saved.begin() + i + 1, m_saved.begin() + m_used, m_saved.begin() + i);
        --m_used;
        restore(saved);
        return;
    }
}

void tLogoLocaltab::Erase(tNameCode code)
{
    // A local binding stays in force with no value, so reads raise erNoVal and the global is not
    // exposed or removed.
    if (tLogoVarDesc* d = localEntry(code)) {
        d->adoptValue(nullptr);
        return;
    }
    globalVariables().Remove(code);
}

tLogoLocaltab* tLogoLocaltab::Duplicate()
{
    auto* copy = new tLogoLocaltab;
    // Without this frame MakeLocal would raise erWrongPlace. The copy takes its own reference to
    // each value.
    copy->PushEmptyFrame();
    ForEach([copy](tTabDesc* d) {
        if (tLogoVarDesc* v = d->AsVar(); v && !v->unbound)
            copy->MakeLocal(v->code, v->value());
    });
    return copy;
}

} // namespace zembrio
