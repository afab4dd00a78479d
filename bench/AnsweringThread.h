// A thread that stands for the GUI thread or a timer in the benchmarks of blocking waits: asleep until a
// process asks, it then gives the answer (which ends the process's wait) and sleeps again.
#pragma once

#include "platform/WaitWord.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace zembrio {

class tAnsweringThread {
public:
    explicit tAnsweringThread(std::function<void()> answer)
        : m_answer(std::move(answer)), m_thread([this] { serve(); })
    {
    }
    ~tAnsweringThread()
    {
        m_word.store(kEnd, std::memory_order_release);
        wakeOneSleeper(m_word);
        m_thread.join();
    }
    tAnsweringThread(const tAnsweringThread&) = delete;
    tAnsweringThread& operator=(const tAnsweringThread&) = delete;

    // Wakes the thread, which answers once.
    void ask()
    {
        m_word.store(kAsked, std::memory_order_release);
        wakeOneSleeper(m_word);
    }

private:
    enum : uint32_t { kIdle, kAsked, kEnd };

    void serve()
    {
        for (;;) {
            uint32_t word = m_word.load(std::memory_order_acquire);
            if (word == kIdle) {
                sleepWhileEqual(m_word, kIdle);
                continue;
            }
            if (word == kEnd)
                return;
            m_word.store(kIdle, std::memory_order_relaxed);
            m_answer();
        }
    }

    std::atomic<uint32_t> m_word{kIdle};
    std::function<void()> m_answer;
    std::thread m_thread; // last: it starts serving at once
};

} // namespace zembrio
