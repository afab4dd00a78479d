// The slider's numbers without a widget: the triple of value, min and max, reversed ranges, the page
// step, the mapping between pixels and positions (rounding halves away from zero, 32-bit ends, tracks
// too short for their thumb) and what a press, moves and a release do. These tables also run under the
// undefined-behaviour sanitizer, which watches every product of the mapping.
#include "controls/sliders/SliderEvents.h"
#include "controls/sliders/SliderModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace zembrio;

namespace {

// Builds a model through set, so every test sees the clamping and range reversal that set applies
// rather than a value put in directly.
tSliderModel modelOf(int32_t value, int32_t min, int32_t max)
{
    tSliderModel m;
    m.set(value, min, max);
    return m;
}

TEST(SliderModel, TheTripleKeepsTheValueInTheRange)
{
    // One row: the triple passed to set, the value kept after clamping, whether min is above max,
    // the ordered range low to high, and the thumb's position in that range.
    struct tCase {
        int32_t value, min, max;
        int32_t kept;
        bool reversed;
        int64_t low, high, position;
    };
    // Each reversed row has position = low + high - value: 30 in 100..0 sits at 0 + 100 - 30 = 70,
    // and INT32_MIN in the full reversed range at INT32_MIN + INT32_MAX - INT32_MIN = INT32_MAX;
    // low, high and position are 64-bit, so such sums fit.
    const std::vector<tCase> cases = {
        {50, 0, 100, 50, false, 0, 100, 50},
        {150, 0, 100, 100, false, 0, 100, 100},
        {-5, 0, 100, 0, false, 0, 100, 0},
        // min above max: the range is turned round and the thumb walks it the other way.
        {30, 100, 0, 30, true, 0, 100, 70},
        {130, 100, 0, 100, true, 0, 100, 0},
        {7, 7, 7, 7, false, 7, 7, 7},
        {0, INT32_MIN, INT32_MAX, 0, false, INT32_MIN, INT32_MAX, 0},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, true, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, true, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const tCase& c : cases) {
        const tSliderModel m = modelOf(c.value, c.min, c.max);
        // The row's input, printed with each failing check.
        const std::string row = std::to_string(c.value) + " " + std::to_string(c.min) + " " + std::to_string(c.max);
        EXPECT_EQ(m.value(), c.kept) << row;
        EXPECT_EQ(m.min(), c.min) << row << ": min reads as set";
        EXPECT_EQ(m.max(), c.max) << row << ": max reads as set";
        EXPECT_EQ(m.reversed(), c.reversed) << row;
        EXPECT_EQ(m.low(), c.low) << row;
        EXPECT_EQ(m.high(), c.high) << row;
        EXPECT_EQ(m.position(), c.position) << row;
    }
}

TEST(SliderModel, ASetThatChangesNothingSaysSo)
{
    tSliderModel m = modelOf(50, 0, 100);
    EXPECT_FALSE(m.set(50, 0, 100));
    // set(100, 0, 100) changes 50 to 100 and is true, but set(120, 0, 100) clamps back to 100,
    // changes nothing and is false, so the whole expression is false.
    EXPECT_FALSE(m.set(100, 0, 100) && m.set(120, 0, 100)) << "clamped to the value it has";
    EXPECT_EQ(m.value(), 100);
    EXPECT_TRUE(m.set(100, 0, 200)) << "the range alone changed";
    EXPECT_TRUE(m.setPosition(150));
    // setPosition reports a change the same way set does: repeating the position it already has
    // gives false.
    EXPECT_FALSE(m.setPosition(150));
    EXPECT_TRUE(m.setPosition(1000)) << "clamped to 200";
    EXPECT_FALSE(m.setPosition(1000));
    EXPECT_EQ(m.value(), 200);
}

TEST(SliderModel, APageIsATenthOfTheRangeAndAtLeastOne)
{
    // The rows agree with a page of (high - low + 1) / 10 rounded down, at least 1: 0..100 has 101
    // values and gives 10, 0..99 has 100 and gives 10, 0..98 has 99 and gives 9, 0..4 has 5 and
    // gives 1.
    EXPECT_EQ(modelOf(0, 0, 100).pageStep(), 10);
    EXPECT_EQ(modelOf(0, 0, 99).pageStep(), 10);
    EXPECT_EQ(modelOf(0, 0, 98).pageStep(), 9);
    EXPECT_EQ(modelOf(0, 0, 4).pageStep(), 1);
    EXPECT_EQ(modelOf(3, 3, 3).pageStep(), 1);
    EXPECT_EQ(modelOf(0, 100, 0).pageStep(), 10);
    // 2^32 values / 10 = 429496729.6, rounded down; the count of values itself does not fit in 32
    // bits.
    EXPECT_EQ(modelOf(0, INT32_MIN, INT32_MAX).pageStep(), 429496729);
}

TEST(SliderTrack, PixelsOfTheDefaultSlider)
{
    // The figures agree with track = 150 - 2 * 6 = 138 and travel = 138 - 9 = 129 pixels for the
    // thumb's start to move over.
    const tSliderTrack t; // 150 long, thumb 18 across
    EXPECT_EQ(t.thumbAlong(), 9);
    EXPECT_EQ(t.margin(), 6);
    EXPECT_EQ(t.track(), 138);
    EXPECT_EQ(t.travel(), 129);
    const tSliderModel m = modelOf(0, 0, 100);
    EXPECT_EQ(t.thumbStart(m), 6);
    EXPECT_EQ(t.thumbStart(modelOf(50, 0, 100)), 70);
    // At 100 the thumb starts at 134 and ends at 134 + 9 = 143, inside 150 - 6 = 144.
    EXPECT_EQ(t.thumbStart(modelOf(100, 0, 100)), 134);
    // The thumb at the high end still ends inside the slider.
    EXPECT_LE(t.thumbStart(modelOf(100, 0, 100)) + t.thumbAlong(), 150 - t.margin());
}

// position is compared as an optional, so a std::nullopt row checks that positionAt gives no value
// at all rather than some fallback number.
struct tMappingCase {
    const char* what;
    int64_t extent, thumbLength;
    int32_t min, max;
    int64_t start;                   // the thumb's first pixel
    std::optional<int64_t> position; // none: the mouse leaves the value alone
};

TEST(SliderTrack, ThePositionOfAThumbPixel)
{
    // The rows agree with position = low + (start - margin) * count / travel, where count is high
    // - low + 1, rounded as the row texts say and clamped to the range: 135 is 129 pixels in,
    // gives 101 and is clamped to 100.
    const std::vector<tMappingCase> cases = {
        {"at the track's start", 150, 18, 0, 100, 6, 0},
        {"at the track's end", 150, 18, 0, 100, 135, 100},
        {"in the middle: 64 * 101 / 129 = 50.1", 150, 18, 0, 100, 70, 50},
        {"63 * 101 / 129 = 49.3", 150, 18, 0, 100, 69, 49},
        {"before the track", 150, 18, 0, 100, -1000000, 0},
        {"far after it", 150, 18, 0, 100, INT64_MAX / 2, 100},
        {"far before it", 150, 18, 0, 100, INT64_MIN / 2, 0},
        {"reversed: the left end is low", 150, 18, 100, 0, 6, 0},
        {"reversed: the right end is high", 150, 18, 100, 0, 500, 100},
        // Halves round away from zero after the low end is added: a travel of 4 pixels over 2 values.
        {"-1 + 0.5 = -0.5 goes to -1", 9, 2, -1, 0, 3, -1},
        {"0 + 0.5 = 0.5 goes to 1", 9, 2, 0, 1, 3, 1},
        {"-1 + 1.5 = 0.5 goes to 1, clamped to 0", 9, 2, -1, 0, 5, 0},
        {"-3 + 1.5 = -1.5 goes to -2", 9, 2, -3, -2, 5, -2},
        // The divisor (track - thumb) / count is 0 or negative: nothing moves.
        {"a travel of 0 pixels", 21, 18, 0, 100, 10, std::nullopt},
        {"a travel of -1 pixel", 20, 18, 0, 100, 10, std::nullopt},
        {"a thumb longer than the slider", 150, 400, 0, 100, 10, std::nullopt},
        {"an empty slider", 0, 18, 0, 100, 0, std::nullopt},
        {"a range of one value", 150, 18, 5, 5, 60, std::nullopt},
        {"a travel of 1 pixel: the end", 22, 18, 0, 100, 7, 100},
        {"a travel of 1 pixel: the start", 22, 18, 0, 100, 6, 0},
        // The whole 32-bit range: 2^32 values, products beyond 64 bits.
        {"32 bits, the start", 150, 18, INT32_MIN, INT32_MAX, 6, INT32_MIN},
        {"32 bits, the end", 150, 18, INT32_MIN, INT32_MAX, 135, INT32_MAX},
        {"32 bits, 64 of 129 pixels: 64 * 2^32 / 129 - 2^31 = -16647160.06", 150, 18, INT32_MIN, INT32_MAX, 70,
         -16647160},
        {"32 bits on a slider of 2^31 pixels", INT32_MAX, 18, INT32_MIN, INT32_MAX, INT32_MAX - 10, INT32_MAX},
        {"32 bits reversed, the start", 150, 18, INT32_MAX, INT32_MIN, 6, INT32_MIN},
    };
    // A fresh track for each row; the model's value is 0, clamped into the row's range.
    for (const tMappingCase& c : cases) {
        const tSliderTrack t{c.extent, c.thumbLength};
        EXPECT_EQ(t.positionAt(modelOf(0, c.min, c.max), c.start), c.position) << c.what;
    }
}

TEST(SliderTrack, AThumbLeftWhereItIsKeepsItsValue)
{
    // Wherever the thumb stands, its own first pixel reads back the same position when the slider has a
    // pixel for every value.
    for (const int64_t extent : {150, 200, 1000}) {
        for (const int32_t max : {1, 9, 100, 120}) {
            const tSliderTrack t{extent, 18};
            // Skips pairs with fewer travel pixels than values, where two values share a pixel and
            // one of them could not read back.
            if (t.travel() < max + 1)
                continue;
            for (int32_t v = 0; v <= max; ++v) {
                const tSliderModel m = modelOf(v, 0, max);
                // thumbStart followed by positionAt must give v back for every value in 0..max.
                EXPECT_EQ(t.positionAt(m, t.thumbStart(m)), v) << extent << " " << max;
            }
        }
    }
}

TEST(SliderTrack, PositionsGrowWithThePixels)
{
    // A 300-pixel track with a 30-pixel thumb, swept from 5 pixels before its start to past its
    // end; the loop dereferences each result, so every pixel here must give a position.
    const tSliderTrack t{300, 30};
    for (const auto& [min, max] : std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {-50, 1000}, {INT32_MIN, INT32_MAX}}) {
        const tSliderModel m = modelOf(0, min, max);
        int64_t last = INT64_MIN;
        for (int64_t p = -5; p < 310; ++p) {
            const int64_t now = *t.positionAt(m, p);
            EXPECT_GE(now, last) << p;
            EXPECT_GE(now, m.low());
            EXPECT_LE(now, m.high());
            last = now;
        }
        // The last pixel lies past the track's end, so it must give the high end of the range,
        // INT32_MAX in the widest row.
        EXPECT_EQ(last, m.high());
    }
}

// What one press does: the positions the thumb takes on the way, and the value in the end.
struct tDragCase {
    const char* what;
    int32_t value, min, max;
    int64_t extent;
    int64_t press;
    std::vector<int64_t> moves;
    std::vector<int64_t> positions; // one for each move that moves the thumb, then the release's
    int32_t valueAfter;
    // The result of press, and whether the drag is active afterwards; rows with false expect
    // nothing to move.
    bool taken = true;
};

TEST(SliderDrag, PressMoveAndRelease)
{
    // Rows use an 18-pixel thumb: in 0..100 on 150 pixels a thumb start s gives (s - 6) * 101 /
    // 129, so a thumb grabbed 4 pixels in at 10 and moved to 74 starts at 70, and 64 * 101 / 129 =
    // 50.1 gives 50.
    const std::vector<tDragCase> cases = {
        // Thumb 0 covers pixels 6 to 14; grabbed at 10 (4 into it).
        {"drag the thumb", 0, 0, 100, 150, 10, {74}, {50}, 50},
        {"drag it and back", 0, 0, 100, 150, 10, {74, 10}, {50, 0}, 0},
        {"press the thumb and let go", 0, 0, 100, 150, 10, {}, {}, 0},
        {"a move within one value", 0, 0, 10, 150, 10, {12}, {}, 0},
        {"press after the thumb and let go: a page up", 0, 0, 100, 150, 100, {}, {10}, 10},
        {"press before the thumb (at 70) and let go: a page down", 50, 0, 100, 150, 3, {}, {40}, 40},
        {"a page down stops at the low end", 3, 0, 100, 150, 2, {}, {0}, 0},
        {"a page stops at the end", 95, 0, 100, 150, 149, {}, {100}, 100},
        {"press beside, move: the middle jumps under the pointer", 0, 0, 100, 150, 100, {101}, {71}, 71},
        {"press beside, move away and back", 0, 0, 100, 150, 100, {101, 100}, {71, 70}, 70},
        {"press beside, a move to the same pixel is none", 0, 0, 100, 150, 100, {100}, {10}, 10},
        {"reversed: to the left end", 50, 100, 0, 150, 74, {-200}, {0}, 100},
        {"reversed: a page after the thumb", 100, 100, 0, 150, 140, {}, {10}, 90},
        {"min = max ignores the mouse", 5, 5, 5, 150, 60, {80}, {}, 5, false},
        {"a track too short for the thumb", 0, 0, 100, 21, 10, {15}, {}, 0, false},
        {"32 bits: a page", 0, INT32_MIN, INT32_MAX, 150, 140, {}, {429496729}, 429496729},
    };
    // Once the pointer moves after a press beside the thumb, the thumb's middle, 4 past its start,
    // jumps under it: at 101 the start is 97, and 91 * 101 / 129 = 71.3 gives 71; back at 100 the
    // start is 96, and 90 * 101 / 129 = 70.5 gives 70.
    for (const tDragCase& c : cases) {
        tSliderModel m = modelOf(c.value, c.min, c.max);
        const tSliderTrack t{c.extent, 18};
        tSliderDrag drag;
        // press says whether the drag took the mouse; a single-value range or a track too short
        // for its thumb refuses it and leaves the drag inactive.
        EXPECT_EQ(drag.press(m, t, c.press), c.taken) << c.what;
        EXPECT_EQ(drag.active(), c.taken) << c.what;
        std::vector<int64_t> positions;
        for (const int64_t along : c.moves)
            if (const std::optional<int64_t> to = drag.move(m, t, along)) {
                positions.push_back(*to);
                EXPECT_TRUE(m.setPosition(*to)) << c.what;
            }
        // release gives the page step of a press beside the thumb when the thumb did not follow
        // the pointer: from 0 it gives 10, and in the reversed row at value 100 position 0 + 10
        // means value 100 - 10 = 90.
        if (const std::optional<int64_t> to = drag.release(m)) {
            positions.push_back(*to);
            m.setPosition(*to);
        }
        EXPECT_FALSE(drag.active()) << c.what;
        EXPECT_EQ(positions, c.positions) << c.what;
        EXPECT_EQ(m.value(), c.valueAfter) << c.what;
        if (c.taken) {
            // valueAtPress keeps the value from before the drag, whatever the moves did.
            EXPECT_EQ(drag.valueAtPress(), c.value) << c.what;
        }
    }
}

// --- the order of the events ---

TEST(SliderEvents, OneRunsAndOneOfEachWaits)
{
    std::vector<std::string> started;
    // The starter records each event the queue starts; the test plays the end of a running event
    // by calling ended.
    tSliderEventQueue queue([&](tSliderEventQueue::tEvent e) {
        started.push_back(e == tSliderEventQueue::evChange ? "change" : "changed");
    });
    // While the first change runs, the other nineteen change requests leave a single waiting
    // change, and the two changed requests leave a single waiting changed.
    for (int i = 0; i < 20; ++i)
        queue.request(tSliderEventQueue::evChange);
    queue.request(tSliderEventQueue::evChanged);
    queue.request(tSliderEventQueue::evChanged);
    EXPECT_EQ(started, std::vector<std::string>({"change"}));
    EXPECT_TRUE(queue.pending(tSliderEventQueue::evChange));
    EXPECT_TRUE(queue.pending(tSliderEventQueue::evChanged));
    // Each ended starts the next waiting event, change first: the first starts the waiting change,
    // the second the changed, and the third finds nothing and leaves the queue idle.
    queue.ended();
    queue.ended();
    queue.ended();
    EXPECT_EQ(started, std::vector<std::string>({"change", "change", "changed"}));
    EXPECT_FALSE(queue.running());
}

TEST(SliderEvents, AWaitingChangeGoesBeforeAWaitingChanged)
{
    std::vector<std::string> started;
    tSliderEventQueue queue([&](tSliderEventQueue::tEvent e) {
        started.push_back(e == tSliderEventQueue::evChange ? "change" : "changed");
    });
    queue.request(tSliderEventQueue::evChanged);
    queue.request(tSliderEventQueue::evChanged);
    // The first changed starts at once and the second waits; the change requested after it still
    // starts before it.
    queue.request(tSliderEventQueue::evChange);
    queue.ended();
    queue.ended();
    queue.ended();
    EXPECT_EQ(started, std::vector<std::string>({"changed", "change", "changed"}));
}

TEST(SliderEvents, AClosedQueueStartsNothing)
{
    int starts = 0;
    tSliderEventQueue queue([&](tSliderEventQueue::tEvent) { ++starts; });
    queue.request(tSliderEventQueue::evChange);
    queue.request(tSliderEventQueue::evChange);
    queue.request(tSliderEventQueue::evChanged);
    // close drops what waits and refuses later requests, so once the running change ends nothing
    // more starts.
    queue.close();
    queue.ended();
    queue.request(tSliderEventQueue::evChange);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(queue.running());
}

TEST(SliderEvents, AnEventWithNothingToRunEndsAtOnce)
{
    // The starter may end the event before it returns (no handler): the queue is free again at once.
    int starts = 0;
    // The starter calls ended through this pointer, which is set once the queue exists and before
    // the first request.
    tSliderEventQueue* self = nullptr;
    tSliderEventQueue queue([&](tSliderEventQueue::tEvent) {
        ++starts;
        self->ended();
    });
    self = &queue;
    // Each request starts and ends its event inside the call, so nothing is left waiting and the
    // changed starts as well.
    queue.request(tSliderEventQueue::evChange);
    queue.request(tSliderEventQueue::evChanged);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(queue.running());
}

} // namespace
