// Processes share the scheduler's thread as user-space contexts: what the C++ runtime and our own
// thread-locals keep per thread must stay with each context across its switches, a timed wait must end
// while other processes keep the thread busy, and a process gets a stack as deep as a thread's.
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/Event.h"
#include "platform/ProcessContexts.h"
#include "platform/ProcessStack.h"
#include "runtime/processes/GlobalLock.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// What one context saw of its own exception and state after the other ran in between.
struct tSeen {
    std::string rethrown;
    int uncaughtWhileUnwinding = -1;
    bool ownStateAfterYield = false;
};

// Switches to the other context at a yield point inside a handler and in a destructor run by
// unwinding: the exception rethrown and the count in flight must be this context's own.
void switchInsideHandlers(const char* name, tSeen& seen)
{
    tProcessState ps;
    const tProcessScope scope(ps);
    globalLock().enter();
    try {
        throw std::runtime_error(name);
    } catch (...) {
        yieldPoint(ps);
        try {
            throw;
        } catch (const std::runtime_error& e) {
            seen.rethrown = e.what();
        }
    }
    struct tYieldWhileUnwinding {
        tProcessState& ps;
        tSeen& seen;
        ~tYieldWhileUnwinding()
        {
            yieldPoint(ps);
            seen.uncaughtWhileUnwinding = std::uncaught_exceptions();
        }
    };
    try {
        const tYieldWhileUnwinding unwinding{ps, seen};
        throw 1;
    } catch (int) {
    }
    yieldPoint(ps);
    seen.ownStateAfterYield = currentProcess() == &ps;
    globalLock().leave();
}

} // namespace

TEST(ProcessesAsContexts, ExceptionsAndStateStayWithTheirContext)
{
    installGlobalLock();
    tSeen first, second;
    const tContextEnd ends[] = {spawnContext([&] { switchInsideHandlers("first", first); }),
                                spawnContext([&] { switchInsideHandlers("second", second); })};
    for (const tContextEnd& end : ends)
        ASSERT_TRUE(awaitContextEnd(end));
    for (const auto& [seen, name] : {std::pair{&first, "first"}, std::pair{&second, "second"}}) {
        EXPECT_EQ(seen->rethrown, name);
        EXPECT_EQ(seen->uncaughtWhileUnwinding, 1) << name;
        EXPECT_TRUE(seen->ownStateAfterYield) << name;
    }
}

TEST(ProcessesAsContexts, ATimedWaitEndsWhileAnotherKeepsTheThreadBusy)
{
    installGlobalLock();
    std::atomic<bool> waited{false};
    const auto timeout = std::chrono::milliseconds(20);
    std::chrono::steady_clock::duration took{};
    const tContextEnd busy = spawnContext([&] {
        tProcessState ps;
        globalLock().enter();
        while (!waited.load())
            yieldPoint(ps);
        globalLock().leave();
    });
    const tContextEnd waiter = spawnContext([&] {
        tProcessState ps;
        const tProcessScope scope(ps);
        globalLock().enter();
        tEvent never;
        const auto start = std::chrono::steady_clock::now();
        bool signalled = true;
        {
            const tLockReleased released(ps);
            signalled = never.wait(timeout);
        }
        took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(signalled);
        globalLock().leave();
        waited.store(true);
    });
    ASSERT_TRUE(awaitContextEnd(waiter));
    ASSERT_TRUE(awaitContextEnd(busy));
    EXPECT_GE(took, timeout);
}

// Whether a project is quiet is asked of the contexts, not only of the lock: a context about to run, or
// whose wait is over, counts until it parks again or ends.
TEST(ProcessesAsContexts, AContextCountsAtWorkUntilItWaitsForWhatIsStillToCome)
{
    installGlobalLock();
    tEvent go, never;
    constexpr auto kWait = std::chrono::seconds(1); // long enough to see it parked on a loaded machine
    std::atomic<bool> parkedForGood{false};
    std::chrono::steady_clock::time_point waitEnds{};
    const tContextEnd end = spawnContext([&] {
        tProcessState ps;
        const tProcessScope scope(ps);
        globalLock().enter();
        {
            const tLockReleased released(ps);
            go.wait(std::chrono::milliseconds(-1));
            waitEnds = std::chrono::steady_clock::now() + kWait;
            parkedForGood.store(true);
            never.wait(kWait);
        }
        globalLock().leave();
    });
    EXPECT_TRUE(eventually([] { return !contextsAtWork(); })) << "parked without a deadline";
    // Held here, the lock keeps the context from running on once its wait is over; nothing leaves the
    // test while it is held.
    globalLock().enter();
    go.signal();
    const bool parkedUntilLater = eventually([&] { return parkedForGood.load() && !contextsAtWork(); });
    const bool deadlinePassed = parkedUntilLater && eventually([] { return contextsAtWork(); });
    const auto seenAt = std::chrono::steady_clock::now();
    globalLock().leave();
    EXPECT_TRUE(parkedUntilLater);
    EXPECT_TRUE(deadlinePassed);
    if (parkedUntilLater)
        EXPECT_GE(seenAt, waitEnds);
    ASSERT_TRUE(awaitContextEnd(end));
    EXPECT_FALSE(contextsAtWork()) << "ended";
}

TEST(ProcessesAsContexts, AProcessRecursesAsDeepAsAThreadAndNoFurther)
{
    tRuntimeWorld w;
    // Two list runs a level: the deepest nesting the evaluator allows.
    const tRunResult deep = w.run("to nest :n\nif :n > 0 [nest :n - 1]\nend\n\n"
                                  "launch [nest 4990 print \"deep]");
    EXPECT_EQ(deep.error, std::nullopt) << deep.message;
    EXPECT_EQ(deep.output, "deep\n");
    const tRunResult endless = w.run("to down :n\ndown :n + 1\nprint :n\nend\n\nlaunch [down 1]");
    EXPECT_EQ(endless.error, std::nullopt) << endless.message;
    ASSERT_EQ(w.reports().size(), 1u);
}

// A process starts on a small stack and goes on on a stack segment when a call would pass its end: the
// call comes back to the small stack, by return or by exception, as often as the recursion crosses, and
// meanwhile the process waits, yields and is stopped like any other.
TEST(ProcessesAsContexts, DeepCallsCrossOntoASegmentAndBack)
{
    struct tCase {
        const char* name;
        const char* text;
        const char* output;
    };
    const char* const procedures = "to nest :n\nif :n > 0 [nest :n - 1]\nend\n\n"
                                   "to plunge :n\nif :n = 0 [throw \"bottom]\nplunge :n - 1\nprint :n\nend\n\n"
                                   "to down :n\ndown :n + 1\nprint :n\nend\n\n"
                                   "to sleepy :n\nif :n = 0 [wait 1 output :ticks]\noutput 0 + sleepy :n - 1\nend\n\n";
    // The crossings happen inside built-ins ("repeat", "catch", "print") whose inputs wait on a value
    // stack that the deep calls grow.
    const tCase cases[] = {
        {"crossing and coming back again and again", "launch [repeat 20 [nest 3000] print \"back]",
         "back\n"},
        {"a throw from the segment caught on the small stack",
         "launch [repeat 3 [catch \"bottom [plunge 4000]] print \"caught]", "caught\n"},
        {"the depth error raised on the segment caught on the small stack",
         "launch [repeat 3 [catch \"error [down 1]] print first error]", "195\n"},
        {"a wait on the segment while another process runs",
         "make \"ticks 0 launch [forever [make \"ticks :ticks + 1]] "
         "launch [print (sleepy 4000) > 0 stopall]",
         "true\n"},
        {"processes deep at once, each on a segment of its own",
         "make \"ended 0 repeat 4 [launch [repeat 3 [nest 3000] make \"ended :ended + 1]] "
         "waituntil [:ended = 4] print :ended",
         "4\n"},
    };
    for (const tCase& c : cases) {
        tRuntimeWorld w;
        w.run(procedures);
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, std::nullopt) << c.name << ": " << r.message;
        EXPECT_EQ(r.output, c.output) << c.name;
        EXPECT_TRUE(w.reports().empty()) << c.name;
    }
}

// The segment itself: the running context's stack is the segment while a call lasts there, a context
// goes one segment deep, and what the call throws comes back across the switch.
TEST(ProcessesAsContexts, ASegmentIsTheContextsStackWhileItsCallLasts)
{
    installGlobalLock();
    struct tSeen {
        uintptr_t ownLowest = 0, segmentLowest = 0, afterLowest = 0;
        size_t ownSize = 0, segmentSize = 0;
        bool onSegment = false, nestedRan = true, caught = false;
    } seen;
    auto onSegment = [](void* data, uintptr_t) {
        auto& seen = *static_cast<tSeen*>(data);
        runningContextStack(seen.segmentLowest, seen.segmentSize);
        const uintptr_t here = currentStackAddress();
        seen.onSegment = here > seen.segmentLowest && here < seen.segmentLowest + seen.segmentSize;
        seen.nestedRan = runOnStackSegment([](void*, uintptr_t) {}, nullptr);
        throw std::runtime_error("deep");
    };
    const tContextEnd end = spawnContext([&] {
        runningContextStack(seen.ownLowest, seen.ownSize);
        try {
            runOnStackSegment(onSegment, &seen);
        } catch (const std::runtime_error& e) {
            seen.caught = std::string(e.what()) == "deep";
        }
        size_t size = 0;
        runningContextStack(seen.afterLowest, size);
    });
    ASSERT_TRUE(awaitContextEnd(end));
    EXPECT_TRUE(seen.onSegment);
    EXPECT_GT(seen.segmentSize, seen.ownSize);
    EXPECT_FALSE(seen.nestedRan);
    EXPECT_TRUE(seen.caught);
    EXPECT_EQ(seen.afterLowest, seen.ownLowest);
    EXPECT_FALSE(runOnStackSegment([](void*, uintptr_t) {}, nullptr)) << "a thread keeps its own stack";
}
