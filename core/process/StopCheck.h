// A primitive that loops over a huge value (sorting, searching, copying a list of millions of items)
// holds the interpreter lock for as long as it runs. Its loops count their steps here, and every few
// thousand steps a stop request ends the primitive, as it would end the process at its next yield point.
// The lock stays taken: the primitive's half-built values must not meet another process.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zembrio {

// Whether the calling thread's process has been asked to stop; threads that are no Logo process never are.
bool stopRequestedHere();
// Ends the calling primitive by the stop request of its process, if there is one.
void throwIfStopRequested();

class tStopCheck {
public:
    void step()
    {
        if (++m_steps == kStepsBetweenChecks) [[unlikely]]
            check();
    }
    // Work counted in bytes (a megabyte inflated) rather than in loop rounds.
    void step(uint32_t count)
    {
        m_steps += std::min(count, kStepsBetweenChecks);
        if (m_steps >= kStepsBetweenChecks)
            check();
    }

private:
    static constexpr uint32_t kStepsBetweenChecks = 4096;
    void check();
    uint32_t m_steps = 0;
};

} // namespace zembrio
