// The one animation thread of the program: a schedule of shape graphics ordered by due time, and a
// thread that sleeps on a condition variable until the earliest is due (never a busy loop), then
// advances that graphic. Painting schedules; the thread advances; erasing removes.
//
// Lock order: a surface's canvas lock before the schedule lock. Painting holds its canvas lock when it
// schedules; the thread therefore takes an entry, releases the schedule lock, and only then lets the
// graphic lock its canvas to advance.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace zembrio {

// What the thread animates: a turtle's shape graphic on a surface.
class tAnimatedShape {
public:
    virtual ~tAnimatedShape() = default;
    // The next picture of the current frame: called by the animation thread without the schedule lock.
    // The graphic takes its surface's canvas lock, moves its picture index, recomputes its bounds and
    // invalidates the union of old and new; the paint that follows schedules the next step.
    virtual void advance() = 0;
};

class tShapeAnim {
public:
    using tClock = std::chrono::steady_clock;
    // No step comes sooner than this after another: GIF files often say 0 and a delay scale may be 0.
    static constexpr double kMinimumDelayMs = 10;

    tShapeAnim() = default;
    ~tShapeAnim() { stop(); }
    tShapeAnim(const tShapeAnim&) = delete;
    tShapeAnim& operator=(const tShapeAnim&) = delete;

    void start();
    // Ends the thread after any advance in progress; the schedule is emptied.
    void stop();

    // The step after delayMs (rounded; at least kMinimumDelayMs; NaN counts as the minimum). A graphic
    // that already has an entry keeps its due time, so a shape repainted faster than its delay still
    // advances.
    void schedule(tAnimatedShape* shape, const void* owner, double delayMs);
    // The same, but the due time is replaced (the delay scale changed).
    void reschedule(tAnimatedShape* shape, const void* owner, double delayMs);
    // Drops the graphic's entry and waits until an advance of it in progress has ended, so the caller
    // may free it. Never call it holding the canvas lock that advance takes.
    void remove(tAnimatedShape* shape);
    // Only the owner's entries run (nullptr: all again); the others wait in the parked list.
    void setSolo(const void* owner);

    size_t activeCount() const;
    size_t parkedCount() const;
    // Advances made since the thread started (for measurements).
    size_t advanceCount() const;
    bool running() const;

private:
    struct tPlan {
        tClock::time_point due;
        tAnimatedShape* shape;
        const void* owner;
    };

    void run();
    void insert(tPlan plan); // into the active list by due time, or into the parked list
    bool eraseShape(tAnimatedShape* shape);
    void put(tAnimatedShape* shape, const void* owner, double delayMs, bool keepDue);

    mutable std::mutex m_lock; // the schedule lock
    std::condition_variable m_wake;
    std::condition_variable m_advanced;
    std::vector<tPlan> m_active; // sorted by due time, earliest first
    std::vector<tPlan> m_parked;
    const void* m_solo = nullptr;
    tAnimatedShape* m_advancing = nullptr;
    size_t m_advances = 0;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

// The program's animation thread (started and stopped with the runtime).
tShapeAnim& shapeAnimation();

} // namespace zembrio
