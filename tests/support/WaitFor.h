// Waiting in a test for something another thread does: polls the condition every millisecond.
#pragma once

#include <chrono>
#include <thread>

namespace zembrio::testing {

// Whether the condition held within the limit.
template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(2000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace zembrio::testing
