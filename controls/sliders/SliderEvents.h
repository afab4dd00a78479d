// The order in which a slider's two events run. One event process of the slider runs at a time; what is
// asked for meanwhile only leaves a mark, one per event however often it is asked, and when the running
// process ends a marked "onChange" goes first, else a marked "onChanged". Dragging quickly therefore runs
// "onChange" for the first change and once more after it, not once per mouse move. Once closed (the
// slider erased) nothing starts, marked or not. Any thread; no Qt and no Logo values, so it is tested
// alone.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace zembrio {

class tSliderEventQueue {
public:
    enum tEvent : uint8_t { evChange, evChanged };
    // Starts the event's process; whoever runs it calls ended() exactly once when it is over (at once
    // when there is nothing to run). Called without the queue's lock, so it may call ended() itself.
    using tStarter = std::function<void(tEvent)>;

    explicit tSliderEventQueue(tStarter start) : m_start(std::move(start)) {}

    void request(tEvent event);
    void ended();
    void close();

    bool running() const;
    bool pending(tEvent event) const;

private:
    mutable std::mutex m_mutex;
    bool m_running = false, m_closed = false; // under m_mutex
    bool m_pending[2] = {false, false};       // under m_mutex
    const tStarter m_start;
};

} // namespace zembrio
