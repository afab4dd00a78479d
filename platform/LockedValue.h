// A value that several threads read and replace whole: each reads a copy under a small lock of its own,
// so a replacement never tears what another thread is using (test hooks set from one thread, read in the
// GUI thread).
#pragma once

#include <mutex>
#include <utility>

namespace zembrio {

template <typename T>
class tLockedValue {
public:
    T get() const
    {
        std::lock_guard lock(m_lock);
        return m_value;
    }
    void set(T value)
    {
        std::lock_guard lock(m_lock);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_lock;
    T m_value{};
};

} // namespace zembrio
