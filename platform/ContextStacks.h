// The stacks contexts run on. A context starts on a small stack, and the small stacks lie side by side in
// large reservations: a switch to a context not run for a while then finds the translation of its stack
// top among its neighbours' instead of walking the page tables from memory, as it does when every stack
// is a reservation of its own hundreds of megabytes from the next. The evaluator recurses natively, so a
// call that would pass a small stack's end goes on on a stack segment as large as a process thread's
// stack, taken from a pool for as long as the call lasts.
#pragma once

#include "platform/ProcessStack.h"

#include <cstddef>

namespace zembrio {

inline constexpr size_t kSmallStackSize = size_t(2) << 20;   // far more than a busy process's frames
inline constexpr size_t kStackSegmentSize = kProcessStackSize; // the depth one process thread reaches

// A stack in use: its lowest address (a guard page) and size, and its registration with valgrind.
struct tStackArea {
    void* lowest = nullptr;
    size_t size = 0;
    unsigned valgrindId = 0;
};

// Any thread; throw std::bad_alloc when there is no address space left for them.
tStackArea takeSmallStack();
void giveBackSmallStack(const tStackArea& stack);
tStackArea takeStackSegment();
void giveBackStackSegment(const tStackArea& stack);

} // namespace zembrio
