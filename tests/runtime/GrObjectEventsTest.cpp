// The mouse-event machinery of on-surface records, driven by synthetic event sequences: which event
// processes start, what waits while one runs, and moving and sizing a control by mouse.
#include "core/names/NameTable.h"
#include "runtime/events/GrObjectEvents.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Records what was started; each start waits in a queue until the test lets it end ("done").
class tFakeSink : public tGrEventSink {
public:
    std::string fired;
    std::deque<tDone> running;
    bool toolActive = false, tools = false, doubleClickHandler = false, frozenContainer = false;
    bool endAtOnce = false; // no handlers: every start ends at once
    int changed = 0;

    void note(const std::string& what, tDone done)
    {
        fired += (fired.empty() ? "" : " ") + what;
        if (endAtOnce)
            done(true);
        else
            running.push_back(std::move(done));
    }
    void startEvent(tlogoobject*, tNameCode event, tDone done, tNameCode otherwise) override
    {
        const bool has = doubleClickHandler || NameOf(event) != "ondoubleclick";
        note(NameOf(has || !otherwise ? event : otherwise), std::move(done));
    }
    void startToolAction(tlogoobject*, tDone done) override { note("@toolaction", std::move(done)); }
    void startAutoDrag(tlogoobject*, tDone done) override { note("@drag", std::move(done)); }
    bool toolButtonActive() override { return toolActive; }
    bool acceptsTools(tlogoobject*) override { return tools; }
    bool containerFrozen(tlogoobject*) override { return frozenContainer; }
    void markProjectChanged() override { ++changed; }

    // handled: the process found a handler and ran it.
    void finishOldest(bool handled = true)
    {
        ASSERT_FALSE(running.empty()) << "nothing runs";
        tDone done = std::move(running.front());
        running.pop_front();
        done(handled);
    }
};

class tFakeControl : public tGrControl {
public:
    tPoint pos{50, 60}, extent{100, 50};
    bool captured = false;
    int shownCursor = 0;
    void setCapture(bool on) override { captured = on; }
    int cursor() override { return shownCursor; }
    void setCursor(int c) override { shownCursor = c; }
    tPoint position() override { return pos; }
    tPoint size() override { return extent; }
    void moveTo(tPoint p) override { pos = p; }
    void resizeTo(tPoint s) override { extent = s; }
};

int buttonOf(char c)
{
    return c == 'L' ? kLeftButton : c == 'R' ? kRightButton : kMiddleButton;
}

// Steps, separated by blanks: pL/pR/pM press, rL/rR/rM release, d double click (left press),
// P and C: right press with Shift / with Ctrl at the bottom-right corner, m move without buttons,
// mL / mR move with the left / right button down, c click, e enter, l leave, D the oldest process ends,
// N the oldest process ends without having found a handler.
void play(tLogoGrObject& record, tFakeSink& sink, const std::string& steps)
{
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
        if (s[0] == 'p')
            record.buttonPress(buttonOf(s[1]), {3, 4}, 0);
        else if (s[0] == 'r')
            record.buttonRelease(buttonOf(s[1]), {5, 6}, 0);
        else if (s == "d")
            record.buttonPress(kLeftButton, {3, 4}, kDoubleClick);
        else if (s == "P")
            record.buttonPress(kRightButton, {95, 45}, kShiftKey | kRightButtonDown);
        else if (s == "C")
            record.buttonPress(kRightButton, {95, 45}, kCtrlKey | kRightButtonDown);
        else if (s == "m")
            record.mouseMove({7, 8}, 0);
        else if (s == "mL")
            record.mouseMove({7, 8}, kLeftButtonDown);
        else if (s == "mR")
            record.mouseMove({7, 8}, kRightButtonDown);
        else if (s == "c")
            record.click();
        else if (s == "e")
            record.mouseEnter();
        else if (s == "l")
            record.mouseLeave();
        else if (s == "D")
            sink.finishOldest();
        else if (s == "N")
            sink.finishOldest(false);
        else
            FAIL() << "unknown step " << s;
    }
}

class GrObjectEventsTest : public ::testing::Test {
protected:
    tRuntimeWorld w; // the language: event names by code
};

} // namespace

TEST_F(GrObjectEventsTest, EventSequencesStartTheRightProcesses)
{
    const struct {
        const char* steps;
        const char* fired;
        bool busyAfter = false;
        void (*setUp)(tFakeSink&, tLogoGrObject&) = nullptr;
    } cases[] = {
        // A release during a long press handler waits and runs right after it; a later one replaces it.
        {"pL rL D D", "onleftdown onleftup"},
        {"pL rL rR D D", "onleftdown onrightup"},
        {"pL D rL D", "onleftdown onleftup"},
        {"pM D rM D", "onmiddledown onmiddleup"},
        // Enter and leave while a handler runs cancel each other, in either order.
        {"c e l D", "onclick"},
        {"c l e D", "onclick"},
        {"c l D D", "onclick onmouseleave"},
        {"c e D D", "onclick onmouseenter"},
        // A waiting release goes before a waiting enter or leave.
        {"pL l rL D D D", "onleftdown onleftup onmouseleave"},
        // Moves while busy are dropped; a move with a button other than the left one too.
        {"m m m D m D", "onmousemove onmousemove"},
        {"m D mR", "onmousemove"},
        {"pR D mL", "onrightdown ondrag", true},
        {"pL D mL mL D mL D", "onleftdown ondrag ondrag"},
        // A click comes before its release. One that comes while the press's process runs counts only when
        // that process finds no handler: then the press never made the object busy.
        {"pL c rL N D D", "onleftdown onclick onleftup"},
        {"pL c rL D D", "onleftdown onleftup"},
        {"pL c N N", "onleftdown onclick"},
        // Presses while busy are ignored.
        {"pL pR pM D", "onleftdown"},
        // A double click runs onDoubleClick only where the object has it.
        {"d D", "onclick"},
        {"d D", "ondoubleclick", false, [](tFakeSink& s, tLogoGrObject&) { s.doubleClickHandler = true; }},
        // A tool action takes the left press, and the click that follows it.
        {"pL D c", "@toolaction", false,
         [](tFakeSink& s, tLogoGrObject&) { s.toolActive = s.tools = true; }},
        {"pL D c c D", "@toolaction onclick", false,
         [](tFakeSink& s, tLogoGrObject&) { s.toolActive = s.tools = true; }},
        // An object that does not accept tools gets its plain press.
        {"pL D", "onleftdown", false, [](tFakeSink& s, tLogoGrObject&) { s.toolActive = true; }},
        // Auto-drag: the moves start the drag process; a release ends the prepared drag.
        {"pL D mL D rL D mL", "onleftdown @drag onleftup ondrag", true,
         [](tFakeSink&, tLogoGrObject& r) { r.setAutoDrag(true); }},
        // Shift and Ctrl with the right button move and size the control instead of firing.
        {"P m rR", ""},
        {"C m rR", ""},
        {"P", "onrightdown", true, [](tFakeSink& s, tLogoGrObject&) { s.frozenContainer = true; }},
        {"C", "onrightdown", true, [](tFakeSink&, tLogoGrObject& r) { r.setFrozen(true); }},
        {"P", "onrightdown", true, [](tFakeSink&, tLogoGrObject& r) { r.setMovable(false); }},
        {"C", "onrightdown", true, [](tFakeSink&, tLogoGrObject& r) { r.setResizable(false); }},
        // Handlers that end at once: nothing is left waiting, and the object stays responsive.
        {"pL rL c e l m", "onleftdown onleftup onclick onmouseenter onmouseleave onmousemove", false,
         [](tFakeSink& s, tLogoGrObject&) { s.endAtOnce = true; }},
    };
    for (const auto& c : cases) {
        tFakeSink sink;
        tFakeControl control;
        auto record = std::make_shared<tLogoGrObject>(nullptr, sink, &control);
        if (c.setUp)
            c.setUp(sink, *record);
        play(*record, sink, c.steps);
        EXPECT_EQ(sink.fired, c.fired) << c.steps;
        EXPECT_EQ(record->busy(), c.busyAfter) << c.steps;
        EXPECT_EQ(sink.running.size(), c.busyAfter ? 1u : 0u) << c.steps;
    }
}

TEST_F(GrObjectEventsTest, RightButtonWithShiftMovesAndWithCtrlSizesTheControl)
{
    tFakeSink sink;
    tFakeControl control;
    control.shownCursor = 3;
    auto record = std::make_shared<tLogoGrObject>(nullptr, sink, &control);

    record->buttonPress(kRightButton, {10, 10}, kShiftKey);
    EXPECT_TRUE(record->moving());
    EXPECT_TRUE(control.captured);
    EXPECT_EQ(control.shownCursor, kMovingCursor);
    EXPECT_EQ(sink.changed, 1);
    // The control follows the mouse; positions come in the control's own coordinates, which move with it.
    record->mouseMove({15, 13}, kRightButtonDown);
    EXPECT_EQ(control.pos, (tPoint{55, 63}));
    record->mouseMove({10, 10}, kRightButtonDown); // the mouse stayed on the same spot of the control
    EXPECT_EQ(control.pos, (tPoint{55, 63}));
    record->click(); // ignored while moving
    record->buttonRelease(kRightButton, {10, 10}, 0);
    EXPECT_FALSE(record->moving());
    EXPECT_FALSE(control.captured);
    EXPECT_EQ(control.shownCursor, 3);
    EXPECT_EQ(sink.fired, "");

    // Sizing never goes below 4 pixels each way.
    record->buttonPress(kRightButton, {95, 45}, kCtrlKey);
    ASSERT_TRUE(record->resizing());
    record->mouseMove({105, 50}, kRightButtonDown);
    EXPECT_EQ(control.extent, (tPoint{110, 55}));
    record->mouseMove({-200, -200}, kRightButtonDown);
    EXPECT_EQ(control.extent, (tPoint{4, 4}));
    EXPECT_EQ(control.pos, (tPoint{55, 63}));
    record->buttonRelease(kRightButton, {0, 0}, 0);
    EXPECT_FALSE(record->resizing());
    EXPECT_EQ(sink.fired, "");
}

TEST_F(GrObjectEventsTest, TheSizingGripIsATenthOfTheControlBetween8And24Pixels)
{
    const struct {
        tPoint size, at;
        bool sizes;
    } cases[] = {
        {{100, 50}, {90, 42}, true},   // 10 by 8
        {{100, 50}, {89, 42}, false},
        {{100, 50}, {90, 41}, false},
        {{40, 40}, {32, 32}, true},    // at least 8
        {{40, 40}, {31, 35}, false},
        {{500, 500}, {476, 476}, true}, // at most 24
        {{500, 500}, {475, 490}, false},
        {{100, 50}, {100, 49}, false},  // outside the control
    };
    for (const auto& c : cases) {
        tFakeSink sink;
        tFakeControl control;
        control.extent = c.size;
        auto record = std::make_shared<tLogoGrObject>(nullptr, sink, &control);
        record->buttonPress(kRightButton, c.at, kCtrlKey);
        EXPECT_EQ(record->resizing(), c.sizes) << c.size.x << "x" << c.size.y << " at " << c.at.x << "," << c.at.y;
        EXPECT_EQ(sink.fired, c.sizes ? "" : "onrightdown");
    }
}

TEST_F(GrObjectEventsTest, ALeftPressRecordsTheClickPosition)
{
    tFakeSink sink;
    tFakeControl control;
    auto record = std::make_shared<tLogoGrObject>(nullptr, sink, &control);
    record->buttonPress(kLeftButton, {12, 34}, kLeftButtonDown);
    EXPECT_EQ(record->clickedPos(), (tPoint{12, 34}));
    sink.finishOldest();
    record->buttonPress(kRightButton, {1, 2}, kRightButtonDown);
    EXPECT_EQ(record->clickedPos(), (tPoint{12, 34}));
}

TEST_F(GrObjectEventsTest, ARecordFreedWhileItsProcessRunsIsNotCalledBack)
{
    tFakeSink sink;
    auto record = std::make_shared<tLogoGrObject>(nullptr, sink, nullptr);
    record->click();
    record->mouseLeave(); // waits
    record.reset();
    sink.finishOldest(); // the completion finds the record gone and replays nothing
    EXPECT_EQ(sink.fired, "onclick");
    EXPECT_TRUE(sink.running.empty());
}
