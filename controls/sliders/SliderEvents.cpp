/*
 * Runs a slider's event processes one at a time: request starts one at once or only marks it while
 * another runs, and ended picks the next mark, onChange before onChanged, or clears the running
 * flag.
 */
#include "controls/sliders/SliderEvents.h"

namespace zembrio {

void tSliderEventQueue::request(tEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        if (m_running) {
            m_pending[event] = true;
            return;
        }
        m_running = true;
    }
    m_start(event);
}

void tSliderEventQueue::ended()
{
    tEvent next;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed || (!m_pending[evChange] && !m_pending[evChanged])) {
            m_running = false;
            return;
        }
        // Only the chosen mark is cleared, so the other waits for the next ended() while m_running
        // stays true.
        next = m_pending[evChange] ? evChange : evChanged;
        m_pending[next] = false;
    }
    m_start(next);
}

void tSliderEventQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_pending[evChange] = m_pending[evChanged] = false;
}

bool tSliderEventQueue::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool tSliderEventQueue::pending(tEvent event) const
{
    std::lock_guard lock(m_mutex);
    return m_pending[event];
}

} // namespace zembrio
