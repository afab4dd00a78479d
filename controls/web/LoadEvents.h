// The order of a web window's "onBegin" and "onComplete". The browser reports a page load's start and
// end; every start gets its end, also when a load fails or a new address replaces it before it ends (the
// end of the replaced load is made up then). The events run one process at a time in the order they
// happened, so a project sees begin, complete, begin, complete. Once closed (the window erased) nothing
// starts, waiting or not. Any thread; no Qt and no Logo values, so it is tested alone.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace zembrio {

class tLoadEvents {
public:
    enum tEvent : uint8_t { evBegin, evComplete };
    // Starts the event's process; whoever runs it calls ended() exactly once when it is over (at once
    // when there is nothing to run). Called without the queue's lock, so it may call ended() itself.
    using tStarter = std::function<void(tEvent)>;
    // Events a handler that never ends could pile up: beyond this many waiting, the oldest pair goes.
    static constexpr size_t kMaxWaiting = 64;

    explicit tLoadEvents(tStarter start) : m_start(std::move(start)) {}

    // The browser's reports.
    void loadStarted();
    void loadFinished();
    void ended();
    void close();

    bool loading() const;
    size_t waiting() const;

private:
    void push(std::unique_lock<std::mutex>& lock, tEvent event);
    void startNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    bool m_loading = false, m_running = false, m_closed = false; // under m_mutex
    std::deque<tEvent> m_waiting;                                  // under m_mutex
    const tStarter m_start;
};

} // namespace zembrio
