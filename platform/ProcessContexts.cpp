#include "platform/ProcessContexts.h"

#include "platform/AddressSanitizer.h"
#include "platform/ContextStacks.h"
#include "platform/ProcessStack.h"
#include "platform/WaitWord.h"

#include <boost/context/fiber.hpp>
#include <cxxabi.h>

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZEMBRIO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEMBRIO_THREAD_SANITIZER 1
#endif
#endif
#ifdef ZEMBRIO_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef ZEMBRIO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
// The sanitizer's own record of calls and returns, which its instrumentation keeps.
extern "C" void __tsan_func_entry(void* callerPc);
#endif

namespace zembrio {

namespace {

constexpr size_t kContextLocalBytes = 64;

struct tContextLocal {
    void* (*address)();
    size_t size;
    size_t offset;
};

struct tContextLocals {
    tContextLocal entries[8];
    size_t count = 0;
    size_t bytes = 0;
};

tContextLocals& contextLocals()
{
    static tContextLocals locals;
    return locals;
}

} // namespace

// What a switch touches comes first, in two cache lines.
struct alignas(64) tContext {
    enum : uint32_t { kRunning, kParked, kWoken };
    boost::context::fiber fiber; // the suspended context; empty while it runs
    tContext* next = nullptr;    // in the ready queue or the hand-back from other threads
    std::atomic<uint32_t> park{kRunning};
    bool holdsLock = false; // switched out holding the interpreter lock (at a yield point)
    bool ended = false;
    // The C++ runtime keeps the exceptions being handled, and the count of those in flight, per thread
    // (the first two words of the ABI's per-thread record); a context may be switched out inside a
    // handler or while unwinding, so each keeps its own.
    struct tExceptions {
        void* caught = nullptr;
        unsigned int uncaught = 0;
    } exceptions;
    alignas(8) std::byte locals[kContextLocalBytes]{};
    std::multimap<tContextClock::time_point, tContext*>::iterator deadline; // while a timed park lasts
    bool hasDeadline = false;
    // The stack the context is on now: its own, or a segment while a deep call lasts.
    void* stackLowest = nullptr;
    size_t stackSize = 0;
    bool onSegment = false;
    // Taken at the first deep call and kept, warm, for the next ones until the context ends: a deep
    // recursion repeated would otherwise commit the segment's pages afresh each time.
    tStackArea segment;

    tContext() = default;
    tContext(const tContext&) = delete;
    tContext& operator=(const tContext&) = delete;
    ~tContext()
    {
        if (segment.lowest)
            giveBackStackSegment(segment);
    }
    void* fakeStack = nullptr; // the address sanitizer's record of the stack while switched out
    void* tsanFiber = nullptr;
    void* tsanTail = nullptr; // what the thread sanitizer runs the end of the context as
};

bool registerContextLocal(void* (*address)(), size_t size)
{
    tContextLocals& locals = contextLocals();
    const size_t offset = (locals.bytes + 7) & ~size_t(7);
    if (locals.count == std::size(locals.entries) || offset + size > kContextLocalBytes)
        std::abort(); // a build-time mistake: make room above
    locals.entries[locals.count++] = {address, size, offset};
    locals.bytes = offset + size;
    return true;
}

namespace {

thread_local bool tOnSchedulerThread = false;

// A context starts on a small stack (platform/ContextStacks.h). The stacks are aligned alike, so each
// begins a little lower than the one before: the few lines a switch touches at the top of a thousand
// stacks would otherwise share the caches' same sets.
struct tContextStack {
    tContext* context;
    tStackArea area;

    boost::context::stack_context allocate()
    {
        static std::atomic<uint32_t> made{0};
        constexpr size_t kColours = 1024, kLine = 64;
        area = takeSmallStack();
        const size_t size = area.size - made.fetch_add(1, std::memory_order_relaxed) % kColours * kLine;
        context->stackLowest = area.lowest;
        context->stackSize = size;
        boost::context::stack_context stack;
        stack.size = size;
        stack.sp = static_cast<char*>(area.lowest) + size;
        return stack;
    }

    void deallocate(boost::context::stack_context&) { giveBackSmallStack(area); }
};

// The stack segment a context goes on to when its own stack is used up, for the rest of one call.
struct tSegmentStack {
    tContext* context;

    boost::context::stack_context allocate()
    {
        tStackArea& segment = context->segment;
        if (!segment.lowest)
            segment = takeStackSegment();
        context->stackLowest = segment.lowest;
        context->stackSize = segment.size;
        boost::context::stack_context stack;
        stack.size = segment.size;
        stack.sp = static_cast<char*>(segment.lowest) + segment.size;
        return stack;
    }

    void deallocate(boost::context::stack_context&) {} // the context keeps its segment
};

// The timed parks: a thread of its own hands each context back when its deadline passes, so that a
// deadline is met while other contexts keep the scheduler's thread busy.
class tDeadlines {
public:
    void add(tContext& context, tContextClock::time_point deadline)
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            std::thread([this] { run(); }).detach();
            m_started = true;
        }
        context.deadline = m_waits.emplace(deadline, &context);
        context.hasDeadline = true;
        if (context.deadline == m_waits.begin())
            m_changed.notify_one();
    }

    void remove(tContext& context)
    {
        std::lock_guard lock(m_mutex);
        if (std::exchange(context.hasDeadline, false))
            m_waits.erase(context.deadline);
    }

    bool anyPassed()
    {
        std::lock_guard lock(m_mutex);
        return !m_waits.empty() && m_waits.begin()->first <= tContextClock::now();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_waits.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const auto first = m_waits.begin()->first;
            if (tContextClock::now() < first) {
                m_changed.wait_until(lock, first);
                continue;
            }
            tContext& context = *m_waits.begin()->second;
            m_waits.erase(m_waits.begin());
            context.hasDeadline = false;
            handBackContext(context);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<tContextClock::time_point, tContext*> m_waits; // guarded by m_mutex
    bool m_started = false;                                      // guarded by m_mutex
};

class tScheduler {
public:
    static tScheduler& get()
    {
        // Never destroyed: its thread runs until the program ends.
        static tScheduler& scheduler = *new tScheduler;
        return scheduler;
    }

    tContextLockOperations lock;
    tDeadlines deadlines;

    tContextEnd spawn(std::function<void()> fn)
    {
        assert(lock.enter && m_readyCount);
        auto end = std::make_shared<std::atomic<bool>>(false);
        auto* context = new tContext;
#ifdef ZEMBRIO_THREAD_SANITIZER
        // Making the fiber jumps onto its stack and back: the thread sanitizer must see both jumps, or the
        // calls it records on the way in stay on this thread's record.
        void* const maker = __tsan_get_current_fiber();
        context->tsanFiber = __tsan_create_fiber(0);
        __tsan_switch_to_fiber(context->tsanFiber, 0);
#endif
        try {
            context->fiber = boost::context::fiber(
                std::allocator_arg, tContextStack{context, {}},
                [this, context, end, fn = std::move(fn)](boost::context::fiber&& from) mutable {
#ifdef ZEMBRIO_THREAD_SANITIZER
                    if (m_from->ended)
                        __tsan_switch_to_fiber(context->tsanFiber, 0);
#endif
                    arrived(std::move(from));
                    fn();
                    fn = nullptr;
                    end->store(true, std::memory_order_release);
                    end->notify_all();
                    return finish(*context);
                });
        } catch (...) {
#ifdef ZEMBRIO_THREAD_SANITIZER
            __tsan_switch_to_fiber(maker, 0);
            __tsan_destroy_fiber(context->tsanFiber);
#endif
            delete context;
            throw;
        }
#ifdef ZEMBRIO_THREAD_SANITIZER
        __tsan_switch_to_fiber(maker, 0);
#endif
        std::call_once(m_threadStarted, [this] { startProcessThread([this] { run(); }); });
        m_atWork.fetch_add(1, std::memory_order_relaxed);
        queueFromAnyThread(*context);
        return end;
    }

    tContext* running() const { return tOnSchedulerThread && m_current != &m_home ? m_current : nullptr; }

    void yield()
    {
        lock.yieldToThreads();
        takeHandedBack();
        if (!m_first)
            return;
        // One context leaves the queue and another joins it: the count stays.
        tContext& next = takeFirstUncounted();
        appendCounted(*m_current);
        switchTo(next, true);
    }

    void park(tContext& self, tContextClock::time_point deadline)
    {
        const bool timed = deadline != tContextClock::time_point::max();
        if (timed)
            deadlines.add(self, deadline);
        if (self.park.exchange(tContext::kParked, std::memory_order_acq_rel) != tContext::kWoken) {
            // After the exchange: a hand-back that came first has counted the context again already.
            m_atWork.fetch_sub(1, std::memory_order_relaxed);
            tContext& next = awaitReady();
            if (&next != &self)
                switchTo(next, false);
        }
        self.park.store(tContext::kRunning, std::memory_order_relaxed);
        if (timed)
            deadlines.remove(self);
    }

    void handBack(tContext& context)
    {
        if (context.park.exchange(tContext::kWoken, std::memory_order_acq_rel) == tContext::kParked) {
            m_atWork.fetch_add(1, std::memory_order_relaxed);
            queueFromAnyThread(context);
        }
    }

    void setReadyCount(std::atomic<int32_t>* count) { m_readyCount = count; }

    bool atWork() { return m_atWork.load(std::memory_order_relaxed) != 0 || deadlines.anyPassed(); }

    // See runOnStackSegment. The segment is a fiber that runs fn and switches back; the context may be
    // switched out meanwhile, its continuation then on the segment, which its record describes.
    bool runDeeper(void (*fn)(void*, uintptr_t), void* data)
    {
        tContext* const running = this->running();
        if (!running || running->onSegment)
            return false;
        tContext& me = *running;
        void* const ownLowest = me.stackLowest;
        const size_t ownSize = me.stackSize;
        const uintptr_t used = reinterpret_cast<uintptr_t>(ownLowest) + ownSize - currentStackAddress();
        std::exception_ptr error;
        [[maybe_unused]] void* const ownTsanFiber = me.tsanFiber;
#ifdef ZEMBRIO_THREAD_SANITIZER
        me.tsanFiber = __tsan_create_fiber(0);
        __tsan_switch_to_fiber(me.tsanFiber, 0); // the constructor's jump, as in spawn
#endif
        boost::context::fiber segment;
        try {
            segment = boost::context::fiber(
                std::allocator_arg, tSegmentStack{&me}, [&, fn, data](boost::context::fiber&& back) {
#ifdef ZEMBRIO_ADDRESS_SANITIZER
                    __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
                    try {
                        // Less what the context's own stack holds: the two reach as deep as one large stack.
                        fn(data, logoStackLimit() + used);
                    } catch (...) {
                        error = std::current_exception();
                    }
#ifdef ZEMBRIO_ADDRESS_SANITIZER
                    __sanitizer_start_switch_fiber(nullptr, ownLowest, ownSize);
#endif
                    announceEnd(me);
                    return std::move(back);
                });
        } catch (...) {
#ifdef ZEMBRIO_THREAD_SANITIZER
            __tsan_switch_to_fiber(ownTsanFiber, 0);
#endif
            leaveSegment(me, ownLowest, ownSize, ownTsanFiber);
            throw;
        }
        me.onSegment = true;
#ifdef ZEMBRIO_THREAD_SANITIZER
        __tsan_switch_to_fiber(me.tsanFiber, 0);
#endif
        [[maybe_unused]] void* ownFakeStack = nullptr;
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        __sanitizer_start_switch_fiber(&ownFakeStack, me.stackLowest, me.stackSize);
#endif
        segment = std::move(segment).resume(); // back when fn has returned or thrown; the segment is gone
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        __sanitizer_finish_switch_fiber(ownFakeStack, nullptr, nullptr);
#endif
#ifdef ZEMBRIO_THREAD_SANITIZER
        __tsan_switch_to_fiber(ownTsanFiber, 0); // here, before any return is counted
#endif
        leaveSegment(me, ownLowest, ownSize, ownTsanFiber);
        if (error)
            std::rethrow_exception(error);
        return true;
    }

private:
    // The hand-back from other threads: whether something waits in it, and whether the scheduler's thread
    // sleeps until it does.
    enum : uint32_t { kNothing, kWaiting, kAsleep };

    void run()
    {
        tOnSchedulerThread = true;
        // Registered before main; on this thread their addresses stay put.
        const tContextLocals& locals = contextLocals();
        m_localCount = locals.count;
        for (size_t i = 0; i < m_localCount; ++i) {
            m_locals[i] = locals.entries[i];
            m_localAddresses[i] = locals.entries[i].address();
        }
#ifdef ZEMBRIO_THREAD_SANITIZER
        m_home.tsanFiber = __tsan_get_current_fiber();
#endif
        // From here on the contexts hand the thread to each other; its own stack is never resumed.
        switchTo(awaitReady(), false);
    }

    // A context counts among those waiting for the lock from when it is queued until it runs.
    void queueFromAnyThread(tContext& context)
    {
        m_readyCount->fetch_add(1, std::memory_order_relaxed);
        uint32_t before;
        {
            std::lock_guard guard(m_handBackMutex);
            context.next = nullptr;
            (m_handBackLast ? m_handBackLast->next : m_handBackFirst) = &context;
            m_handBackLast = &context;
            before = m_handedBack.exchange(kWaiting, std::memory_order_release);
        }
        if (before == kAsleep)
            wakeOneSleeper(m_handedBack);
    }

    void appendCounted(tContext& context)
    {
        context.next = nullptr;
        (m_last ? m_last->next : m_first) = &context;
        m_last = &context;
    }

    tContext& takeFirstUncounted()
    {
        tContext& first = *m_first;
        m_first = first.next;
        if (!m_first)
            m_last = nullptr;
        return first;
    }

    tContext& takeFirst()
    {
        m_readyCount->fetch_sub(1, std::memory_order_relaxed);
        return takeFirstUncounted();
    }

    void takeHandedBack()
    {
        if (m_handedBack.load(std::memory_order_acquire) != kWaiting)
            return;
        std::lock_guard guard(m_handBackMutex);
        for (tContext* c = std::exchange(m_handBackFirst, nullptr); c;) {
            tContext* next = c->next;
            appendCounted(*c);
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

    // Makes next the current context, with its exceptions and thread-locals.
    void enter(tContext& next)
    {
        auto& exceptions = *reinterpret_cast<tContext::tExceptions*>(abi::__cxa_get_globals());
        m_current->exceptions = exceptions;
        exceptions = next.exceptions;
        for (size_t i = 0; i < m_localCount; ++i) {
            const tContextLocal& local = m_locals[i];
            void* variable = m_localAddresses[i];
            if (local.size == sizeof(void*)) { // the common size, copied without a call
                std::memcpy(m_current->locals + local.offset, variable, sizeof(void*));
                std::memcpy(variable, next.locals + local.offset, sizeof(void*));
            } else {
                std::memcpy(m_current->locals + local.offset, variable, local.size);
                std::memcpy(variable, next.locals + local.offset, local.size);
            }
        }
        m_from = std::exchange(m_current, &next);
    }

    // The thread keeps the lock as the context it runs next wants it.
    void passLock(bool held, tContext& next)
    {
        if (next.holdsLock != held)
            next.holdsLock ? lock.enter() : lock.leave();
    }

    static void announceSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] tContext& next)
    {
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        __sanitizer_start_switch_fiber(fakeStack, next.stackLowest, next.stackSize);
#endif
#ifdef ZEMBRIO_THREAD_SANITIZER
        __tsan_switch_to_fiber(next.tsanFiber, 0);
#endif
    }

    // An ending context returns through the fiber's own frames before the next one runs; the thread
    // sanitizer counts those returns on whatever fiber is current. So they run as a fiber of their own,
    // with calls recorded in advance for them to return from, and the next context switches to itself
    // when it arrives.
    static void announceEnd([[maybe_unused]] tContext& self)
    {
#ifdef ZEMBRIO_THREAD_SANITIZER
        constexpr int kFramesLeft = 64;
        self.tsanTail = __tsan_create_fiber(0);
        __tsan_switch_to_fiber(self.tsanTail, 0);
        for (int i = 0; i < kFramesLeft; ++i)
            __tsan_func_entry(__builtin_return_address(0));
#endif
    }

    void switchTo(tContext& next, bool holding)
    {
        tContext& me = *m_current;
        me.holdsLock = holding;
        passLock(holding, next);
        enter(next);
        announceSwitch(&me.fakeStack, next);
        boost::context::fiber from = std::move(next.fiber).resume();
#ifdef ZEMBRIO_THREAD_SANITIZER
        if (m_from->ended)
            __tsan_switch_to_fiber(me.tsanFiber, 0);
#endif
        arrived(std::move(from));
    }

    // Back in a context: the one that switched here is suspended in from, or has ended.
    void arrived(boost::context::fiber&& from)
    {
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        const void* lowest = nullptr;
        size_t size = 0;
        __sanitizer_finish_switch_fiber(m_current->fakeStack, &lowest, &size);
#endif
        m_from->fiber = std::move(from);
        if (m_from->ended) {
#ifdef ZEMBRIO_THREAD_SANITIZER
            __tsan_destroy_fiber(m_from->tsanFiber);
            __tsan_destroy_fiber(m_from->tsanTail);
#endif
            delete std::exchange(m_from, nullptr);
        }
    }

    // Back on the context's own stack, which its record describes again; the thread sanitizer is back
    // on the context's own fiber already.
    static void leaveSegment(tContext& me, void* lowest, size_t size, void* tsanFiber)
    {
#ifdef ZEMBRIO_THREAD_SANITIZER
        __tsan_destroy_fiber(me.tsanFiber);
        if (me.tsanTail)
            __tsan_destroy_fiber(std::exchange(me.tsanTail, nullptr));
#endif
        me.tsanFiber = tsanFiber;
        me.stackLowest = lowest;
        me.stackSize = size;
        me.onSegment = false;
    }

    // The end of a context: the next one runs, and frees this one's stack and record.
    boost::context::fiber finish(tContext& self)
    {
        self.ended = true;
        m_atWork.fetch_sub(1, std::memory_order_relaxed);
        tContext& next = awaitReady();
        passLock(false, next);
        enter(next);
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        __sanitizer_start_switch_fiber(nullptr, next.stackLowest, next.stackSize);
#endif
        announceEnd(self);
        return std::move(next.fiber);
    }

    tContext m_home; // the thread's own stack
    tContext* m_current = &m_home;
    tContext* m_from = nullptr;  // the context that switched to the current one
    tContext* m_first = nullptr; // the ready queue
    tContext* m_last = nullptr;
    std::atomic<int32_t>* m_readyCount = nullptr; // where the yield points look
    std::atomic<int32_t> m_atWork{0};             // contexts not parked: running, ready, or between the two
    tContextLocal m_locals[std::size(tContextLocals{}.entries)];
    void* m_localAddresses[std::size(tContextLocals{}.entries)] = {};
    size_t m_localCount = 0;
    std::once_flag m_threadStarted;

    std::atomic<uint32_t> m_handedBack{kNothing};
    std::mutex m_handBackMutex;
    tContext* m_handBackFirst = nullptr; // guarded by m_handBackMutex
    tContext* m_handBackLast = nullptr;  // guarded by m_handBackMutex
};

} // namespace

void setContextLockOperations(const tContextLockOperations& operations, std::atomic<int32_t>& readyCount)
{
    tScheduler::get().lock = operations;
    tScheduler::get().setReadyCount(&readyCount);
}

tContextEnd spawnContext(std::function<void()> fn)
{
    return tScheduler::get().spawn(std::move(fn));
}

bool awaitContextEnd(const tContextEnd& end)
{
    if (runningContext())
        return end->load(std::memory_order_acquire);
    end->wait(false, std::memory_order_acquire);
    return true;
}

tContext* runningContext()
{
    return tScheduler::get().running();
}

bool runningContextStack(uintptr_t& lowest, size_t& size)
{
    tContext* context = runningContext();
    if (!context)
        return false;
    lowest = reinterpret_cast<uintptr_t>(context->stackLowest);
    size = context->stackSize;
    return true;
}

bool runOnStackSegment(void (*fn)(void*, uintptr_t), void* data)
{
    return tScheduler::get().runDeeper(fn, data);
}

tContext* parkableContext()
{
    tScheduler& scheduler = tScheduler::get();
    tContext* context = scheduler.running();
    return context && scheduler.lock.released() ? context : nullptr;
}

void yieldContext()
{
    tScheduler::get().yield();
}

void parkContext(tContext& self, tContextClock::time_point deadline)
{
    tScheduler::get().park(self, deadline);
}

void handBackContext(tContext& context)
{
    tScheduler::get().handBack(context);
}

bool contextsAtWork()
{
    return tScheduler::get().atWork();
}

} // namespace zembrio
