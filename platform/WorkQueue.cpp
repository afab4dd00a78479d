/*
 * Hands closures from any thread to one event-loop thread: post queues them under the lock and
 * writes a wake byte only when the queue was empty, and drain runs each batch in order.
 */
#include "platform/WorkQueue.h"

#include <fcntl.h>
#include <unistd.h>

namespace zembrio {

tWorkQueue::tWorkQueue()
{
    if (pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        m_pipe[0] = m_pipe[1] = -1;
}

tWorkQueue::~tWorkQueue()
{
    for (int end : m_pipe)
        if (end >= 0)
            close(end);
}

void tWorkQueue::post(std::function<void()> fn)
{
    bool wake = false;
    {
        std::lock_guard guard(m_lock);
        wake = m_work.empty();
        m_work.push_back(std::move(fn));
    }
    if (wake) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(m_pipe[1], &byte, 1);
    }
}

void tWorkQueue::drain()
{
    char bytes[64];
    // The pipe is emptied before the swap, so work posted after the swap finds an empty queue and
    // writes a fresh byte.
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    std::deque<std::function<void()>> now;
    {
        std::lock_guard guard(m_lock);
        now.swap(m_work);
    }
    for (auto& fn : now)
        fn();
}

} // namespace zembrio
