// Waiting in tests for what other threads do, a few seconds at most.
#pragma once

#include "runtime/processes/LogoProcess.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zembrio::testing {

// Polls until the condition holds; false when it did not within five seconds.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether a process of that name has begun and not yet ended.
inline bool processRunning(const std::string& name)
{
    for (const auto& p : processRegistry().snapshot())
        if (p->name() == name && p->started() && !p->finished())
            return true;
    return false;
}

} // namespace zembrio::testing
