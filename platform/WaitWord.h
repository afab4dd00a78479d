// A word one thread sleeps on until another changes it: the cheapest way to wake one given thread.
// It keeps no queue and no state of its own; callers decide who sleeps on which word.
#pragma once

#include <atomic>
#include <cstdint>

namespace zembrio {

// Sleeps while the word holds the value; may return without a change, so callers look again.
void sleepWhileEqual(const std::atomic<uint32_t>& word, uint32_t value);
// Wakes one thread sleeping on the word, if there is one. The word may belong to a thread that has
// already gone on: the wake is then lost, never harmful.
void wakeOneSleeper(const std::atomic<uint32_t>& word);

} // namespace zembrio
