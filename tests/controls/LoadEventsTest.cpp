// The order of a web window's load events without a browser: what a sequence of the browser's reports
// and of ended event processes starts, and that nothing starts once the window is erased.
#include "controls/web/LoadEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zembrio;

namespace {

// s: the browser started a load, f: it finished one, e: the running event process ended, c: closed.
struct tCase {
    const char* name;
    const char* steps;
    const char* started; // b: onBegin, c: onComplete, in the order they started
};

class LoadEventsOrder : public ::testing::TestWithParam<tCase> {};

TEST_P(LoadEventsOrder, StartsTheEvents)
{
    std::string started;
    tLoadEvents events([&](tLoadEvents::tEvent e) { started += e == tLoadEvents::evBegin ? 'b' : 'c'; });
    for (const char* step = GetParam().steps; *step; ++step) {
        switch (*step) {
        case 's': events.loadStarted(); break;
        case 'f': events.loadFinished(); break;
        case 'e': events.ended(); break;
        case 'c': events.close(); break;
        }
    }
    EXPECT_EQ(started, GetParam().started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadEventsOrder,
    ::testing::Values(tCase{"OneLoad", "sefe", "bc"},
                      // The complete waits for the running begin.
                      tCase{"OneAtATime", "sf", "b"}, tCase{"ThenTheWaitingOne", "sfe", "bc"},
                      // A load replaced before it ended gets its complete before the next begin.
                      tCase{"Replaced", "ssfeee", "bcbc"},
                      // An end without a start (the replaced load's own late end) ends nothing.
                      tCase{"EndWithoutStart", "fesfeffe", "bc"},
                      tCase{"ClosedDropsWhatWaits", "sfce", "b"}, tCase{"ClosedStartsNothing", "csfe", ""}),
    [](const auto& info) { return info.param.name; });

TEST(LoadEvents, AHandlerThatNeverEndsKeepsWholePairsWaiting)
{
    int started = 0;
    tLoadEvents events([&](tLoadEvents::tEvent) { ++started; });
    events.loadStarted(); // runs, and never ends
    for (int i = 0; i < 1000; ++i) {
        events.loadStarted();
        events.loadFinished();
    }
    EXPECT_LE(events.waiting(), tLoadEvents::kMaxWaiting);
    EXPECT_EQ(events.waiting() % 2, 1u) << "the complete of the running begin, then whole pairs";
    EXPECT_EQ(started, 1);
}

} // namespace
