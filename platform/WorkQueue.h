// Work that other threads hand to one thread with an event loop: a queue under a lock of our own, and a
// pipe whose readable end wakes the loop (a socket notifier on wakeDescriptor()). Nothing crosses
// threads through Qt's own event queue, so the thread sanitizer sees what each hand-over orders.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace zembrio {

class tWorkQueue {
public:
    tWorkQueue();
    ~tWorkQueue();
    tWorkQueue(const tWorkQueue&) = delete;
    tWorkQueue& operator=(const tWorkQueue&) = delete;

    // False when the pipe could not be made (then nothing wakes the thread).
    bool usable() const { return m_pipe[0] >= 0; }
    int wakeDescriptor() const { return m_pipe[0]; }

    // Any thread.
    void post(std::function<void()> fn);
    // The woken thread: runs what is queued, in order.
    void drain();

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_work; // under m_lock
    int m_pipe[2] = {-1, -1};
};

} // namespace zembrio
