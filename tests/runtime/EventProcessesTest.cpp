// Event processes under the interpreter lock: their names, their parameter, nothing started without a
// handler, unique names, run-and-wait, and on-surface records whose events start real processes (this
// file runs under the thread sanitizer too).
#include "core/eval/Evaluator.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/values/ValuePools.h"
#include "runtime/Commander.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/Runtime.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class EventProcessesTest : public ::testing::Test {
protected:
    tRuntimeWorld w;

    // Runs C++ in a Logo process, holding the interpreter lock, and waits for it.
    void inProcess(std::function<void(tProcessState&)> body)
    {
        auto p = std::make_shared<tNativeProcess>(ipLaunch, "native", std::move(body));
        tLogoprocess::start(p);
        p->waitUntilFinished();
    }
};

// Only the questions the controls layer answers; the processes are real.
class tTestSink : public tProcessGrEventSink {
public:
    void startToolAction(tlogoobject*, tDone done) override { done(true); }
    bool toolButtonActive() override { return false; }
    bool acceptsTools(tlogoobject*) override { return false; }
    bool containerFrozen(tlogoobject*) override { return false; }
    void markProjectChanged() override {}
};

// Keeps the reports of the processes it is given to.
class tReports : public tCommander {
public:
    void Print(const std::string&) override {}
    void Status(const std::string&) override {}
    std::string ReadInput() override { return {}; }
    void ReportError(std::exception& error) override
    {
        const tErrorReport r = describeError(error);
        std::lock_guard lock(m_mutex);
        m_reports.push_back(r.caption + ": " + r.text);
    }
    std::vector<std::string> all()
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_reports;
};

} // namespace

TEST_F(EventProcessesTest, AHandlerRunsAsAProcessNamedAfterObjectAndEvent)
{
    ASSERT_EQ(w.run("setevent \"onclick [print processname print :button]").error, std::nullopt);
    std::atomic<int> done{0};
    auto p = fireEvent({.object = &w.main(),
                        .event = Intern("onclick"),
                        .done = [&] { ++done; },
                        .parameterName = Intern("button"),
                        .parameterValue = tValue(makeLongLivedWord("left"))});
    ASSERT_NE(p, nullptr);
    p->waitUntilFinished();
    EXPECT_EQ(w.output(), "@mainonclick\nleft\n");
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(p->kind(), ipEvent);
}

TEST_F(EventProcessesTest, WithoutAHandlerAProcessStartsNothingAndIsToldAtOnce)
{
    ASSERT_EQ(w.run("setevent \"onchange []").error, std::nullopt);
    for (const char* event : {"onclick", "onchange"}) {
        int done = 0;
        std::shared_ptr<tLogoEventProcess> started;
        inProcess([&](tProcessState&) {
            started = fireEvent({.object = &w.main(), .event = Intern(event), .done = [&] { ++done; }});
            EXPECT_EQ(done, 1) << event; // before the firing returned
        });
        EXPECT_EQ(started, nullptr) << event;
        EXPECT_EQ(done, 1) << event;
    }
    // From outside a process the process itself looks, finds nothing, and ends.
    std::atomic<int> done{0};
    auto p = fireEvent({.object = &w.main(), .event = Intern("onclick"), .done = [&] { ++done; }});
    ASSERT_NE(p, nullptr);
    p->waitUntilFinished();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(w.output(), "");
}

TEST_F(EventProcessesTest, UniqueNamesTakeTheSmallestFreeSuffix)
{
    ASSERT_EQ(w.run("setevent \"ontool [wait 100000]").error, std::nullopt);
    std::vector<std::shared_ptr<tLogoEventProcess>> running;
    for (int i = 0; i < 3; ++i)
        running.push_back(fireEvent(
            {.object = &w.main(), .event = Intern("ontool"), .name = "@toolaction", .uniqueName = true}));
    EXPECT_EQ(running[0]->name(), "@toolaction");
    EXPECT_EQ(running[1]->name(), "@toolaction1");
    EXPECT_EQ(running[2]->name(), "@toolaction2");
    EXPECT_EQ(uniqueProcessName("@TOOLACTION"), "@TOOLACTION3");
    // A freed name is taken again.
    running[1]->requestStop();
    running[1]->waitUntilFinished();
    processRegistry().reapFinished();
    EXPECT_EQ(uniqueProcessName("@toolaction"), "@toolaction1");
    stopProcesses({running[0], running[2]});
}

TEST_F(EventProcessesTest, RunEventAndWaitReturnsWhenTheHandlerHasEnded)
{
    ASSERT_EQ(w.run("setevent \"onload [wait 20 print \"loaded]").error, std::nullopt);
    runEventAndWait(&w.main(), Intern("onload"));
    EXPECT_EQ(w.output(), "loaded\n");
    // A process waits with the lock given up, so the handler can run meanwhile.
    inProcess([&](tProcessState&) { runEventAndWait(&w.main(), Intern("onload")); });
    EXPECT_EQ(w.output(), "loaded\nloaded\n");
}

TEST_F(EventProcessesTest, RecordEventsStartProcessesOneAtATime)
{
    // The handler of each event notes it; onClick takes a while, so what comes meanwhile waits.
    ASSERT_EQ(w.run("make \"log [] "
                    "setevent \"onclick [wait 30 make \"log lput \"click :log] "
                    "setevent \"onleftup [make \"log lput \"up :log] "
                    "setevent \"onmouseleave [make \"log lput \"leave :log]")
                  .error,
              std::nullopt);
    tTestSink sink;
    tReports reports;
    sink.commander = &reports;
    auto record = std::make_shared<tLogoGrObject>(&w.main(), sink, nullptr);
    record->click();
    record->mouseEnter();
    record->mouseLeave(); // cancels the enter
    record->mouseLeave(); // waits
    record->mouseMove({1, 1}, 0);
    record->buttonRelease(kLeftButton, {1, 1}, 0);
    EXPECT_TRUE(record->busy());
    ASSERT_TRUE(eventually([&] { return !record->busy(); }));
    // The release goes first, then the leave; the move was dropped.
    ASSERT_TRUE(eventually([&] { return w.run("show :log").output == "[click up leave]\n"; }))
        << w.run("show :log").output;
    // Events that keep coming while processes end race with the completions: none is lost for good.
    for (int i = 0; i < 50; ++i) {
        record->mouseEnter();
        record->mouseLeave();
        record->click();
    }
    ASSERT_TRUE(eventually([&] { return !record->busy(); }));
    EXPECT_TRUE(reports.all().empty());
}

TEST_F(EventProcessesTest, ToolActionsTakeTheirPagesWhoListAndAUniqueName)
{
    ASSERT_EQ(w.run("ignore newclass [] \"tool [event'ontool [print processname print who]] "
                    "ignore new \"tool [name pen] ignore newclass [] \"target [] ignore new \"target [name rock]")
                  .error,
              std::nullopt);
    static tmultiobject* gRock = nullptr;
    gRock = w.main().child(Intern("rock"));
    const tPageContextLookup pages = pageContextLookup();
    setPageContextLookup([](tlogoobject*, tLogoTab*& table, std::vector<tValue>& who) -> tlogoobject* {
        table = nullptr;
        who = {tValue(gRock)};
        return gRock; // stands in for the page
    });
    std::atomic<int> done{0};
    tProcessGrEventSink::startToolAction(gRock, w.main().child(Intern("pen")), [&](bool) { ++done; });
    ASSERT_TRUE(eventually([&] { return done.load() == 1; }));
    setPageContextLookup(pages);
    EXPECT_EQ(w.output(), "@toolaction\nrock\n");
}

TEST_F(EventProcessesTest, ErasingAnObjectEndsItsRunningHandler)
{
    ASSERT_EQ(w.run("ignore newclass [] \"ball [event'onclick [forever [wait 1]] event'onchange [wait 100000]] "
                    "ignore new \"ball [name b1] ignore new \"ball [name b2]")
                  .error,
              std::nullopt);
    tmultiobject* b1 = w.main().child(Intern("b1"));
    tmultiobject* b2 = w.main().child(Intern("b2"));
    tReports reports;
    auto looping = fireEvent({.object = b1, .event = Intern("onclick"), .commander = &reports});
    auto waiting = fireEvent({.object = b2, .event = Intern("onchange"), .commander = &reports});
    ASSERT_TRUE(eventually([&] { return looping->started() && waiting->started(); }));
    // The handler of b2 runs as b2: erasing it from another process ends that process.
    const tRunResult r = w.run("eraseobject \"b1 eraseobject \"b2 print object? \"b1", false);
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "false\n");
    EXPECT_TRUE(eventually([&] { return looping->finished() && waiting->finished(); }));
    EXPECT_TRUE(reports.all().empty());
}

TEST_F(EventProcessesTest, AnErrorInAHandlerEndsItsProcessAndIsReported)
{
    ASSERT_EQ(w.run("setevent \"onclick [print \"before nosuch print \"after]").error, std::nullopt);
    std::atomic<int> done{0};
    tReports reports;
    auto p = fireEvent(
        {.object = &w.main(), .event = Intern("onclick"), .done = [&] { ++done; }, .commander = &reports});
    p->waitUntilFinished();
    EXPECT_EQ(w.output(), "before\n");
    EXPECT_EQ(done.load(), 1); // a record's completion still runs: the object keeps its events
    const std::vector<std::string> shown = reports.all();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("nosuch"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("@mainonclick"), std::string::npos) << shown[0];
}
