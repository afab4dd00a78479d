// Processes share the scheduler's thread as user-space contexts: what the C++ runtime and our own
// thread-locals keep per thread must stay with each context across its switches, a timed wait must end
// while other processes keep the thread busy, and a process gets a stack as deep as a thread's.
#include "core/process/InterpreterLock.h"
#include "core/process/ProcessState.h"
#include "core/process/YieldPoint.h"
#include "platform/Event.h"
#include "platform/ProcessContexts.h"
#include "runtime/processes/GlobalLock.h"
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
