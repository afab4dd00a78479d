/*
 * Implements the value stack's out-of-line parts: construction, growth by doubling, and the pops
 * and removals whose empty or too-short checks throw. Growth keeps every outgrown array in m_left
 * until destruction, so an address taken from TopItems still reads its items.
 */
#include "core/eval/LogoStack.h"

#include "core/errors/LogoException.h"

#include <algorithm>
#include <cstring>

namespace zembrio {

tLogoStack::tLogoStack(int32_t capacity)
{
    // Any capacity below 16 becomes 16, so doubling never starts from zero.
    const int32_t size = std::max(capacity, 16);
    m_base = new tlogoobject*[static_cast<size_t>(size)];
    m_top = m_base;
    m_limit = m_base + size;
}

tLogoStack::~tLogoStack()
{
    Clear();
    delete[] m_base;
    for (tlogoobject** array : m_left)
        delete[] array;
}

void tLogoStack::grow()
{
    const size_t size = static_cast<size_t>(m_limit - m_base);
    const size_t used = static_cast<size_t>(m_top - m_base);
    auto* bigger = new tlogoobject*[size * 2];
    // The old array is recorded before the switch; if recording throws, the new array is freed and
    // the stack is unchanged.
    try {
        m_left.push_back(m_base);
    } catch (...) {
        delete[] bigger;
        throw;
    }
    std::memcpy(bigger, m_base, used * sizeof(tlogoobject*));
    m_base = bigger;
    m_top = bigger + used;
    m_limit = bigger + size * 2;
}

void tLogoStack::PopRelease()
{
    if (m_top == m_base)
        fail(erStackDeletetop);
    release(*--m_top);
}

void tLogoStack::PopInto(tlogoobject*& slot)
{
    if (m_top == m_base)
        fail(erStackPop);
    // The slot's old value is released only after the slot holds the popped one.
    tlogoobject* old = slot;
    slot = *--m_top;
    release(old);
}

tlogoobject* tLogoStack::PopDrop()
{
    if (m_top == m_base)
        fail(erStackPopdec);
    tlogoobject* v = *--m_top;
    dropWithoutFree(v);
    return v;
}

tlogoobject* tLogoStack::TakeAt(int32_t depth)
{
    if (depth < 0 || depth >= count())
        fail(erStackShift);
    tlogoobject** at = m_top - 1 - depth;
    tlogoobject* v = *at;
    // Items above the taken one move down a slot: from a b c d (d on top), depth 2 takes b and
    // leaves a c d.
    std::memmove(at, at + 1, static_cast<size_t>(depth) * sizeof(tlogoobject*));
    --m_top;
    return v;
}

void tLogoStack::RemoveAt(int32_t depth)
{
    release(TakeAt(depth));
}

void tLogoStack::fail(errorConst number)
{
    throw eLogoException(number);
}

void tLogoStack::popNilFailed()
{
    if (m_top == m_base)
        fail(erStackPopnil);
    tlogoobject* v = *--m_top;
    // The error takes its own reference to the culprit before ours goes.
    eLogoException error(erWhatToDo, v);
    release(v);
    throw error;
}

} // namespace zembrio
