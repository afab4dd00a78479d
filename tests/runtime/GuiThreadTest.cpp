// The GUI thread against the interpreter lock: a process that holds the lock and hands work to the GUI
// thread, while the GUI thread waits for that very process, must not dead-lock; one that has released
// the lock must not keep the other processes from running while the GUI thread works for it.
#include "core/process/InterpreterLock.h"
#include "core/process/YieldPoint.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/GuiThread.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/RuntimeWorld.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class GuiThreadTest : public ::testing::Test {
protected:
    void SetUp() override { adoptGuiThread(); }
    void TearDown() override { releaseGuiThread(); }

    static QCoreApplication& app()
    {
        static int argc = 1;
        static char name[] = "test_runtime";
        static char* argv[] = {name, nullptr};
        static QCoreApplication instance(argc, argv);
        return instance;
    }

    QCoreApplication& m_app = app();
    tRuntimeWorld w;
};

} // namespace

TEST_F(GuiThreadTest, WaitingForAProcessServesItsHandOvers)
{
    std::atomic<int> ranInGui{0};
    const auto guiThread = QThread::currentThread();
    auto process = std::make_shared<tNativeProcess>(ipLaunch, "handing over", [&](tProcessState&) {
        // Window work in the middle of the process, with the lock held.
        runInGuiThread([&] { ranInGui += QThread::currentThread() == guiThread; });
    });
    // The completion notification runs in the GUI thread too, while the ending process holds the lock.
    process->completion = [&] { ranInGui += QThread::currentThread() == guiThread; };
    tLogoprocess::start(process);
    process->waitUntilFinished(); // the GUI thread waits: it must keep serving
    EXPECT_EQ(ranInGui.load(), 2);
    processRegistry().reapFinished();
}

TEST_F(GuiThreadTest, StoppingAllFromTheGuiThread)
{
    // As closing the main window does: the GUI thread stops every process, even one that prints forever.
    auto printer = std::make_shared<tLogoForeverProcess>(ipForever, "printer", tValue(makeWord("type 1")).get());
    tLogoprocess::start(printer);
    while (!printer->started())
        QCoreApplication::processEvents();
    stopAllProcesses(false);
    EXPECT_TRUE(printer->finished());
    processRegistry().reapFinished();
}

TEST_F(GuiThreadTest, AHandOverWithoutTheLockLetsTheOtherProcessesRun)
{
    std::atomic<int> turns{0};
    std::atomic<bool> othersRan{false};
    std::atomic<bool> stop{false};
    auto busy = std::make_shared<tNativeProcess>(ipLaunch, "busy", [&](tProcessState& ps) {
        while (!stop.load()) {
            ++turns;
            yieldPoint(ps);
        }
    });
    auto handing = std::make_shared<tNativeProcess>(ipLaunch, "handing over", [&](tProcessState& ps) {
        const tLockReleased released(ps);
        runInGuiThread([&] {
            // Bounded, so that a hand-over that stops the others fails the test instead of hanging it.
            const int before = turns.load();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (turns.load() < before + 100 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            othersRan = turns.load() >= before + 100;
        });
        stop = true;
    });
    tLogoprocess::start(busy);
    tLogoprocess::start(handing);
    handing->waitUntilFinished();
    busy->waitUntilFinished();
    EXPECT_TRUE(othersRan.load());
    processRegistry().reapFinished();
}
