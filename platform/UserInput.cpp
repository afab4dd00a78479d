#include "platform/UserInput.h"

#include <atomic>

namespace zembrio {

namespace {

std::atomic<bool> gSeen{false}; // set in the GUI thread, read in Logo processes

} // namespace

void noteUserInput()
{
    gSeen.store(true, std::memory_order_relaxed);
}

bool userInputSeen()
{
    return gSeen.load(std::memory_order_relaxed);
}

} // namespace zembrio
