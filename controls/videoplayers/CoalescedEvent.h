// One event of a player, run one process at a time: what is asked for while its process runs only leaves
// a mark, however often it is asked, and the mark starts it once more when the process ends. Five changes
// of the play state during one slow "onPlayStateChange" therefore run it exactly once more. Once closed
// (the player erased) nothing starts. Any thread; no Qt and no Logo values, so it is tested alone.
#pragma once

#include <functional>
#include <mutex>

namespace zembrio {

class tCoalescedEvent {
public:
    // Starts the event's process; whoever runs it calls ended() exactly once when it is over (at once
    // when there is nothing to run). Called without the lock, so it may call ended() itself.
    using tStarter = std::function<void()>;

    explicit tCoalescedEvent(tStarter start) : m_start(std::move(start)) {}

    void request();
    void ended();
    void close();

    bool running() const;
    bool pending() const;

private:
    mutable std::mutex m_mutex;
    bool m_running = false, m_pending = false, m_closed = false; // under m_mutex
    const tStarter m_start;
};

} // namespace zembrio
