// A model of Logo processes as user-space contexts, for the benchmarks only: one OS thread runs every
// context; the interpreter lock's queue is the ready queue, first come, first served; a yield point
// switches to the longest-ready context and queues behind the others; a blocking wait parks the context
// until another thread (a timer, the GUI thread) hands it back. When nothing is ready the thread sleeps
// on a word of its own, the one place where the system's wake-up comes back.
#pragma once

#include "platform/WaitWord.h"

#include <boost/context/fiber.hpp>
#include <cxxabi.h>

#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zembrio {

class tContextScheduler {
public:
    class tContext {
        friend class tContextScheduler;
        enum : uint32_t { kRunning, kParked, kWoken };
        boost::context::fiber m_fiber; // the suspended context; empty while it runs
        tContext* m_next = nullptr;    // in the ready queue or the hand-off from other threads
        std::atomic<uint32_t> m_park{kRunning};
        // The C++ runtime keeps the exceptions being handled, and the count of those in flight, per
        // thread (the first two words of the ABI's per-thread record); a context may be switched out
        // inside a handler or while unwinding, so each keeps its own.
        struct tExceptions {
            void* caught = nullptr;
            unsigned int uncaught = 0;
        } m_exceptions;
    };

    // The calling thread becomes the scheduler's thread, and its own stack the first context.
    tContextScheduler() : m_current(&m_home) {}
    // Every context has ended (see runUntilAlone).
    ~tContextScheduler() { assert(m_live == 0); }
    tContextScheduler(const tContextScheduler&) = delete;
    tContextScheduler& operator=(const tContextScheduler&) = delete;

    // Makes a context of fn on a stack from the allocator; it runs first when its turn comes, after
    // every context ready before it. Scheduler's thread.
    template <class tStackAllocator>
    void spawn(tStackAllocator&& stacks, std::function<void()> fn)
    {
        tContext& context = *m_contexts.emplace_back(std::make_unique<tContext>());
        context.m_fiber = boost::context::fiber(
            std::allocator_arg, std::forward<tStackAllocator>(stacks),
            [this, fn = std::move(fn)](boost::context::fiber&& from) mutable {
                arrived(std::move(from));
                fn();
                fn = nullptr;
                if (--m_live == 0 && m_homeWaitsForAll)
                    append(m_home);
                return std::move(enter(awaitReady()).m_fiber);
            });
        ++m_live;
        append(context);
    }

    tContext& current() { return *m_current; }

    // The yield point: two loads while nobody else is ready.
    void yieldPoint()
    {
        if (m_first || m_handedBack.load(std::memory_order_relaxed) != kNothing) [[unlikely]]
            yield();
    }

    // Hands over to the longest-ready context, if any, and queues behind the others.
    void yield()
    {
        takeHandedBack();
        if (!m_first)
            return;
        tContext& next = takeFirst();
        append(*m_current);
        switchTo(next);
    }

    // A blocking wait: the running context gives up its turn until some thread passes it to handBack.
    // The hand-back may come first (the answer raced the wait); then nothing is given up.
    void park()
    {
        tContext& me = *m_current;
        if (me.m_park.exchange(tContext::kParked, std::memory_order_acq_rel) == tContext::kWoken) {
            me.m_park.store(tContext::kRunning, std::memory_order_relaxed);
            return;
        }
        tContext& next = awaitReady();
        if (&next != &me)
            switchTo(next);
        me.m_park.store(tContext::kRunning, std::memory_order_relaxed);
    }

    // Any thread: ends the context's wait in park, or the next one it begins. What the caller did before
    // happens before what the context does after its wait.
    void handBack(tContext& context)
    {
        if (context.m_park.exchange(tContext::kWoken, std::memory_order_acq_rel) != tContext::kParked)
            return; // not parked yet: park will see kWoken and return at once
        uint32_t before;
        {
            std::lock_guard lock(m_handBackMutex);
            context.m_next = nullptr;
            (m_handBackLast ? m_handBackLast->m_next : m_handBackFirst) = &context;
            m_handBackLast = &context;
            before = m_handedBack.exchange(kWaiting, std::memory_order_release);
        }
        if (before == kAsleep)
            wakeOneSleeper(m_handedBack);
    }

    // The thread's own stack waits, out of the queue, until every context has ended; the contexts run
    // meanwhile, and the thread sleeps while none is ready.
    void runUntilAlone()
    {
        assert(m_current == &m_home);
        if (m_live != 0) {
            m_homeWaitsForAll = true;
            switchTo(awaitReady());
            m_homeWaitsForAll = false;
        }
        m_contexts.clear();
    }

private:
    // The hand-back from other threads: whether something waits in it, and whether the scheduler's thread
    // sleeps until it does.
    enum : uint32_t { kNothing, kWaiting, kAsleep };

    void append(tContext& context)
    {
        context.m_next = nullptr;
        (m_last ? m_last->m_next : m_first) = &context;
        m_last = &context;
    }

    tContext& takeFirst()
    {
        tContext& first = *m_first;
        m_first = first.m_next;
        if (!m_first)
            m_last = nullptr;
        return first;
    }

    void takeHandedBack()
    {
        if (m_handedBack.load(std::memory_order_acquire) != kWaiting)
            return;
        std::lock_guard lock(m_handBackMutex);
        for (tContext* c = std::exchange(m_handBackFirst, nullptr); c;) {
            tContext* next = c->m_next;
            append(*c);
            c = next;
        }
        m_handBackLast = nullptr;
        m_handedBack.store(kNothing, std::memory_order_relaxed);
    }

    void sleepForHandBack()
    {
        uint32_t seen = kNothing;
        if (m_handedBack.compare_exchange_strong(seen, kAsleep, std::memory_order_acquire) || seen == kAsleep)
            sleepWhileEqual(m_handedBack, kAsleep);
        takeHandedBack();
    }

    // The next context to run, sleeping until one is ready.
    tContext& awaitReady()
    {
        for (takeHandedBack(); !m_first;)
            sleepForHandBack();
        return takeFirst();
    }

    // Makes next the current context, with its exceptions; the caller switches to it.
    tContext& enter(tContext& next)
    {
        auto& exceptions = *reinterpret_cast<tContext::tExceptions*>(abi::__cxa_get_globals());
        m_current->m_exceptions = exceptions;
        exceptions = next.m_exceptions;
        m_from = std::exchange(m_current, &next);
        return next;
    }

    void switchTo(tContext& next) { arrived(std::move(enter(next).m_fiber).resume()); }

    // Back in a context: the one that switched here is suspended in from.
    void arrived(boost::context::fiber&& from) { m_from->m_fiber = std::move(from); }

    tContext m_home; // the thread's own stack
    tContext* m_current;
    tContext* m_from = nullptr; // the context that switched to the current one
    tContext* m_first = nullptr; // the ready queue
    tContext* m_last = nullptr;
    size_t m_live = 0;
    bool m_homeWaitsForAll = false; // in runUntilAlone
    std::vector<std::unique_ptr<tContext>> m_contexts;

    std::atomic<uint32_t> m_handedBack{kNothing};
    std::mutex m_handBackMutex;
    tContext* m_handBackFirst = nullptr; // guarded by m_handBackMutex
    tContext* m_handBackLast = nullptr;  // guarded by m_handBackMutex
};

} // namespace zembrio
