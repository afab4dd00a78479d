/*
 * Runs the starter at most once at a time, using running and pending flags kept under the mutex.
 * request starts the starter when it is idle, or only marks it pending. ended restarts it for that
 * mark or goes idle.
 */
#include "controls/videoplayers/CoalescedEvent.h"

namespace zembrio {

void tCoalescedEvent::request()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        if (m_running) {
            m_pending = true;
            return;
        }
        m_running = true;
    }
    m_start();
}

void tCoalescedEvent::ended()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed || !m_pending) {
            m_running = false;
            return;
        }
        m_pending = false;
    }
    // m_running stays true across the restart, so a request made meanwhile only marks pending
    // again.
    m_start();
}

void tCoalescedEvent::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_pending = false;
}

bool tCoalescedEvent::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool tCoalescedEvent::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_pending;
}

} // namespace zembrio
