#include "platform/Event.h"

#include "platform/ProcessContexts.h"

#include <algorithm>

namespace zembrio {

namespace {
// One mutex for every event: a waiter attaches to its events and detaches under it, so a signal that
// notifies a waiter can never outlive the waiter's condition variable.
std::mutex gEventsMutex;
} // namespace

tEvent::tEvent(tReset reset, bool signalled) : m_reset(reset), m_signalled(signalled) {}

void tEvent::signal()
{
    std::lock_guard lock(gEventsMutex);
    m_signalled = true;
    wakeWaiters();
}

void tEvent::reset()
{
    std::lock_guard lock(gEventsMutex);
    m_signalled = false;
}

bool tEvent::isSignalled() const
{
    std::lock_guard lock(gEventsMutex);
    return m_signalled;
}

// Called with gEventsMutex held.
bool tEvent::take()
{
    if (!m_signalled)
        return false;
    if (m_reset == tReset::automatic)
        m_signalled = false;
    return true;
}

void tEvent::tWaiter::notify()
{
    if (context)
        handBackContext(*context);
    else
        wake.notify_one();
}

// Called with gEventsMutex held.
void tEvent::wakeWaiters()
{
    if (m_reset == tReset::automatic) {
        if (!m_waiters.empty())
            m_waiters.front()->notify();
        return;
    }
    for (tWaiter* w : m_waiters)
        w->notify();
}

void tEvent::attach(tWaiter* waiter)
{
    m_waiters.push_back(waiter);
}

void tEvent::detach(tWaiter* waiter)
{
    m_waiters.erase(std::remove(m_waiters.begin(), m_waiters.end(), waiter), m_waiters.end());
}

bool tEvent::wait(std::chrono::milliseconds timeout)
{
    return waitAny(*this, *this, timeout) != tWaitResult::timeout;
}

tEvent::tWaitResult tEvent::waitAny(tEvent& first, tEvent& second, std::chrono::milliseconds timeout)
{
    const bool two = &second != &first;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(gEventsMutex);
    tWaiter waiter;
    // A process that waits with the interpreter lock released gives the scheduler's thread to the others.
    waiter.context = parkableContext();
    first.attach(&waiter);
    if (two)
        second.attach(&waiter);
    tWaitResult result = tWaitResult::timeout;
    for (;;) {
        if (first.take()) {
            result = tWaitResult::first;
            break;
        }
        if (two && second.take()) {
            result = tWaitResult::second;
            break;
        }
        if (waiter.context) {
            if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
                break;
            lock.unlock();
            parkContext(*waiter.context,
                        timeout.count() < 0 ? tContextClock::time_point::max() : tContextClock::time_point(deadline));
            lock.lock();
        } else if (timeout.count() < 0)
            waiter.wake.wait(lock);
        else if (waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    first.detach(&waiter);
    if (two)
        second.detach(&waiter);
    // Woken for an automatic event that it did not take (its time ran out, or it took the other event):
    // the next waiter's turn.
    for (tEvent* e : {&first, &second}) {
        if (e->m_reset == tReset::automatic && e->m_signalled)
            e->wakeWaiters();
        if (!two)
            break;
    }
    return result;
}

} // namespace zembrio
