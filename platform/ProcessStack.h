// Logo processes recurse deeply (10000 nested list runs, more under the sanitizers' larger frames), so
// the threads that run Logo get a stack of their own size instead of the system default. The evaluator
// also measures how much of it is left, so that no Logo text can run a thread off its stack.
#pragma once

#include "platform/AddressSanitizer.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zembrio {

#ifdef ZEMBRIO_ADDRESS_SANITIZER
// The address sanitizer stops clearing the stack behind an exception thrown more than 64 MB below the top
// of a thread's stack, and then reports overflows that are none. A stack no deeper than that keeps every
// unwinding checked; the stack guard below ends recursion before the stack does.
inline constexpr size_t kProcessStackSize = size_t(64) << 20;
#else
inline constexpr size_t kProcessStackSize = size_t(256) << 20; // reserved, not committed, until used
#endif

// Runs fn on a new thread with the process stack size and waits for it; an exception from fn is
// rethrown in the caller.
void runOnProcessStack(const std::function<void()>& fn);

// Starts fn on a new joinable thread with the process stack size; fn must not throw.
using tThreadHandle = unsigned long;
tThreadHandle startProcessThread(std::function<void()> fn);
void joinThread(tThreadHandle thread);

// The lowest native stack address Logo may reach on the calling thread, or on the stack the running
// context is on: the stack less a reserve (an eighth of it, 512 KiB at the least) for what runs past the
// last check, such as a primitive's own frames, the unwinding and the error report. 0 when the thread's
// stack cannot be found (then nothing is checked).
uintptr_t logoStackLimit();

// The address of the caller's frame, for comparing with the limit.
[[gnu::always_inline]] inline uintptr_t currentStackAddress()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

} // namespace zembrio
