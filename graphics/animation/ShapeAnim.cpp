/*
 * Runs one background thread that advances animated shapes when they are due. Plans wait in
 * m_active sorted by due time. run sleeps until the earliest one is due, takes it off and calls
 * advance with the lock released, while put inserts plans and wakes the thread. While a solo owner
 * is set, plans of other owners wait in m_parked until setSolo sorts them again. m_advancing and
 * m_advanced let remove wait until any advance of the removed shape has finished.
 */
#include "graphics/animation/ShapeAnim.h"

#include "shell/RuntimeServices.h"

#include <algorithm>
#include <cmath>

namespace zembrio {

void tShapeAnim::start()
{
    std::lock_guard guard(m_lock);
    // Calling start again while the thread exists does nothing.
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    m_threadId = m_thread.get_id();
}

void tShapeAnim::stop()
{
    std::thread thread;
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_active.clear();
        m_parked.clear();
        m_solo = nullptr;
        // The thread is moved out under the lock and joined only after the lock is released,
        // because run needs the lock to see m_stopping. Calling stop from the animation thread
        // skips the join.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

bool tShapeAnim::running() const
{
    std::lock_guard guard(m_lock);
    return m_thread.joinable();
}

void tShapeAnim::run()
{
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        const auto now = tClock::now();
        if (m_active.empty() || m_active.front().due > now) {
            // Exactly until the earliest step, or a minute when there is none; new entries wake us.
            const auto until = m_active.empty() ? now + std::chrono::seconds(60) : m_active.front().due;
            // An early or spurious wake just loops back and checks the stop flag and the front of
            // the queue again.
            m_wake.wait_until(lock, until);
            continue;
        }
        // The plan is copied before the erase, because the erase destroys the front element.
        const tPlan plan = m_active.front();
        m_active.erase(m_active.begin());
        // This is recorded so that remove can wait for this advance to finish.
        m_advancing = plan.shape;
        lock.unlock();
        plan.shape->advance(); // takes the canvas lock: never under ours
        lock.lock();
        m_advancing = nullptr;
        ++m_advances;
        m_advanced.notify_all();
    }
}

void tShapeAnim::insert(tPlan plan)
{
    // While a solo owner is set, plans of every other owner are parked instead of queued.
    if (m_solo && plan.owner != m_solo) {
        m_parked.push_back(plan);
        return;
    }
    // upper_bound puts a plan after others with the same due time, so plans due at the same moment
    // run in insertion order.
    const auto at = std::upper_bound(m_active.begin(), m_active.end(), plan.due,
                                     [](tClock::time_point due, const tPlan& p) { return due < p.due; });
    m_active.insert(at, plan);
}

bool tShapeAnim::eraseShape(tAnimatedShape* shape)
{
    bool found = false;
    for (auto* list : {&m_active, &m_parked}) {
        const auto end = std::remove_if(list->begin(), list->end(), [&](const tPlan& p) { return p.shape == shape; });
        found = found || end != list->end();
        list->erase(end, list->end());
    }
    return found;
}

void tShapeAnim::put(tAnimatedShape* shape, const void* owner, double delayMs, bool keepDue)
{
    if (!(delayMs >= kMinimumDelayMs))
        delayMs = kMinimumDelayMs; // also NaN
    delayMs = std::min(delayMs, 1e9); // a day and more is "later", not an overflow
    {
        std::lock_guard guard(m_lock);
        // Plans are refused before start and after stop, so the queue never fills while no thread
        // runs it.
        if (m_stopping || !m_thread.joinable())
            return;
        // schedule keeps a shape's existing plan and its due time, while reschedule drops that
        // plan and uses the new delay.
        if (keepDue) {
            for (const auto* list : {&m_active, &m_parked})
                for (const tPlan& p : *list)
                    if (p.shape == shape)
                        return;
        } else {
            eraseShape(shape);
        }
        // A delay of 16.7 ms becomes 16700 microseconds from now.
        const auto due = tClock::now() + std::chrono::microseconds(std::llround(delayMs * 1000));
        insert({due, shape, owner});
    }
    m_wake.notify_one();
}

void tShapeAnim::schedule(tAnimatedShape* shape, const void* owner, double delayMs)
{
    put(shape, owner, delayMs, true);
}

void tShapeAnim::reschedule(tAnimatedShape* shape, const void* owner, double delayMs)
{
    put(shape, owner, delayMs, false);
}

void tShapeAnim::remove(tAnimatedShape* shape)
{
    std::unique_lock lock(m_lock);
    eraseShape(shape);
    // Waiting here on the animation thread would never end, because m_advancing is cleared only
    // after the advance returns.
    if (std::this_thread::get_id() == m_threadId)
        return; // from inside an advance: it is this very call's caller
    // Erased plans cannot start a new advance, so this waits only for an advance of this shape
    // that is already under way.
    m_advanced.wait(lock, [&] { return m_advancing != shape; });
}

void tShapeAnim::setSolo(const void* owner)
{
    {
        std::lock_guard guard(m_lock);
        m_solo = owner;
        std::vector<tPlan> all;
        // Every plan is inserted again so that the new solo owner decides whether it is active or
        // parked. A null owner makes all plans active.
        all.swap(m_active);
        all.insert(all.end(), m_parked.begin(), m_parked.end());
        m_parked.clear();
        for (const tPlan& p : all)
            insert(p);
    }
    m_wake.notify_one();
}

size_t tShapeAnim::activeCount() const
{
    std::lock_guard guard(m_lock);
    return m_active.size();
}

size_t tShapeAnim::advanceCount() const
{
    std::lock_guard guard(m_lock);
    return m_advances;
}

size_t tShapeAnim::parkedCount() const
{
    std::lock_guard guard(m_lock);
    return m_parked.size();
}

tShapeAnim& shapeAnimation()
{
    static tShapeAnim animation;
    return animation;
}

namespace {

// The start and stop of the shared animation are handed to tRuntimeService as its two callbacks.
const tRuntimeService animationThread([] { shapeAnimation().start(); }, [] { shapeAnimation().stop(); });

} // namespace

} // namespace zembrio
