#include "platform/WaitWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zembrio {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

namespace {

const uint32_t* address(const std::atomic<uint32_t>& word)
{
    return reinterpret_cast<const uint32_t*>(&word);
}

} // namespace

void sleepWhileEqual(const std::atomic<uint32_t>& word, uint32_t value)
{
    // The kernel compares the word again before sleeping, so a change just before the call is never
    // slept through. Errors (a signal, the word already changed) are returns like any other.
    syscall(SYS_futex, address(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeOneSleeper(const std::atomic<uint32_t>& word)
{
    syscall(SYS_futex, address(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace zembrio
