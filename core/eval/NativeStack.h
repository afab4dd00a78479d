// Expressions nest without a list run between their levels (a million nested calls, a million
// parentheses), and each level is native recursion, as is each list run: the stack itself is measured,
// so that no text runs the thread off it, whatever the frames of this build weigh. A process starts on a
// small stack; the call that would pass its end goes on on a large stack segment, and returns from it.
#pragma once

#include "core/process/ProcessState.h"
#include "platform/ProcessStack.h"

#include <type_traits>

namespace zembrio {

// Whether the caller is below the lowest address the process may reach on the stack it is on.
[[gnu::always_inline]] inline bool nativeStackFull(const tProcessState& ps)
{
    return currentStackAddress() < ps.stackLimit;
}

// Runs rest(data) on a stack segment, with the process's stack limit there; the depth error when the
// process has no deeper stack to go to (a thread, or a context on its segment already).
void continueOnSegment(tProcessState& ps, void (*rest)(void*), void* data);

// The rest of a call that found its stack full, run deeper: `return continueDeeper(ps, [&] { ... })`.
template <class F>
[[gnu::noinline, gnu::cold]] auto continueDeeper(tProcessState& ps, const F& rest) -> decltype(rest())
{
    using tResult = decltype(rest());
    if constexpr (std::is_void_v<tResult>) {
        continueOnSegment(ps, [](void* f) { (*static_cast<const F*>(f))(); }, const_cast<F*>(&rest));
    } else {
        tResult result{};
        auto keep = [&] { result = rest(); };
        continueOnSegment(ps, [](void* k) { (*static_cast<decltype(keep)*>(k))(); }, &keep);
        return result;
    }
}

} // namespace zembrio
