#include "controls/web/LoadEvents.h"

namespace zembrio {

void tLoadEvents::loadStarted()
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return;
    // A load that a new one replaced before it ended ends now.
    if (m_loading)
        push(lock, evComplete);
    m_loading = true;
    push(lock, evBegin);
    startNext(lock);
}

void tLoadEvents::loadFinished()
{
    std::unique_lock lock(m_mutex);
    // An end without a start (the end of a load whose start was made up) has nothing to end.
    if (m_closed || !m_loading)
        return;
    m_loading = false;
    push(lock, evComplete);
    startNext(lock);
}

void tLoadEvents::push(std::unique_lock<std::mutex>&, tEvent event)
{
    // A whole pair goes, the oldest after the complete of the running begin, so that every begin that
    // runs still has its complete.
    if (m_waiting.size() >= kMaxWaiting) {
        const size_t at = m_waiting.front() == evComplete ? 1 : 0;
        if (m_waiting[at] == evBegin && m_waiting[at + 1] == evComplete)
            m_waiting.erase(m_waiting.begin() + ptrdiff_t(at), m_waiting.begin() + ptrdiff_t(at) + 2);
    }
    m_waiting.push_back(event);
}

void tLoadEvents::startNext(std::unique_lock<std::mutex>& lock)
{
    if (m_running || m_closed || m_waiting.empty())
        return;
    const tEvent next = m_waiting.front();
    m_waiting.pop_front();
    m_running = true;
    lock.unlock();
    m_start(next);
}

void tLoadEvents::ended()
{
    std::unique_lock lock(m_mutex);
    m_running = false;
    startNext(lock);
}

void tLoadEvents::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_waiting.clear();
}

bool tLoadEvents::loading() const
{
    std::lock_guard lock(m_mutex);
    return m_loading;
}

size_t tLoadEvents::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

} // namespace zembrio
