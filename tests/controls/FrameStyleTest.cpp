// The frame of framed controls without a widget: the style bits behind the frame style and the title bar,
// the margins they give, which part of the frame a point is on, the rectangle a drag gives and the size
// clamp.
#include "controls/frame/FrameGeometry.h"
#include "controls/frame/FrameStyle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zembrio;

namespace {

// A change of the frame, as a project makes it.
struct tStep {
    // Each step calls either setStyle with the value or setTitleBar with value != 0, so a case
    // lists its steps as a project would make them, one call per step.
    enum { style, titleBar } what;
    int value;
};

// A named sequence of steps and what style(), titleBar() and bits() must read after all of them
// have run.
struct tStyleCase {
    const char* name;
    std::vector<tStep> steps;
    int style;
    bool titleBar;
    uint8_t bits;
};

class FrameStyleBits : public ::testing::TestWithParam<tStyleCase> {};

TEST_P(FrameStyleBits, ReadBackAsTheTableSays)
{
    tFrameStyle s;
    // The steps run in the given order, and the order matters: style 1 then hiding the title bar
    // ends with no frame, while the title bar then style 2 keeps all three bits.
    for (const tStep& step : GetParam().steps)
        step.what == tStep::style ? s.setStyle(step.value) : s.setTitleBar(step.value != 0);
    EXPECT_EQ(s.style(), GetParam().style);
    EXPECT_EQ(s.titleBar(), GetParam().titleBar);
    EXPECT_EQ(s.bits(), GetParam().bits);
}

// Short names for the three bits, so that each expected value in the table below reads as a bit
// set such as B | C.
constexpr uint8_t B = tFrameStyle::bBorder, C = tFrameStyle::bCaption, S = tFrameStyle::bSizing;

// The lambda turns each case's name into its test name, so a failure names the case rather than
// its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStyleBits,
    ::testing::Values(
        tStyleCase{"New", {}, 0, false, 0},
        tStyleCase{"ThinBorder", {{tStep::style, 1}}, 1, false, B},
        tStyleCase{"SizingFrame", {{tStep::style, 2}}, 2, false, S},
        tStyleCase{"SizingReplacesBorder", {{tStep::style, 1}, {tStep::style, 2}}, 2, false, S},
        tStyleCase{"NoneRemovesBoth", {{tStep::style, 2}, {tStep::style, 0}}, 0, false, 0},
        // The title bar brings its border: the style reads at least 1.
        tStyleCase{"TitleBar", {{tStep::titleBar, 1}}, 1, true, B | C},
        tStyleCase{"TitleBarHiddenAgain", {{tStep::titleBar, 1}, {tStep::titleBar, 0}}, 0, false, 0},
        tStyleCase{"TitleBarHiddenKeepsSizing", {{tStep::style, 2}, {tStep::titleBar, 1}, {tStep::titleBar, 0}}, 2,
                   false, S},
        // Hiding the title bar takes the thin border with it.
        tStyleCase{"TitleBarHiddenTakesBorder", {{tStep::style, 1}, {tStep::titleBar, 0}}, 0, false, 0},
        tStyleCase{"SizingKeepsTitleBar", {{tStep::titleBar, 1}, {tStep::style, 2}}, 2, true, B | C | S},
        tStyleCase{"NoneKeepsTitleBarAndItsBorder", {{tStep::titleBar, 1}, {tStep::style, 0}}, 1, true, B | C},
        tStyleCase{"TitleBarOverSizing", {{tStep::style, 2}, {tStep::titleBar, 1}}, 2, true, B | C | S}),
    [](const auto& info) { return info.param.name; });

struct tMarginCase {
    const char* name;
    std::vector<tStep> steps;
    tFrameMargins margins;
};

class FrameMargins : public ::testing::TestWithParam<tMarginCase> {};

TEST_P(FrameMargins, FollowTheParts)
{
    tFrameStyle s;
    for (const tStep& step : GetParam().steps)
        step.what == tStep::style ? s.setStyle(step.value) : s.setTitleBar(step.value != 0);
    EXPECT_EQ(s.margins(), GetParam().margins);
}

// The top margin is the second value. A title bar adds an 18-pixel caption above its 1-pixel
// border, giving 19. Adding a 4-pixel sizing frame outside both gives 5 on each side and 4 + 1 +
// 18 = 23 at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMargins,
    ::testing::Values(tMarginCase{"None", {}, {0, 0, 0, 0}},
                      tMarginCase{"Border", {{tStep::style, 1}}, {1, 1, 1, 1}},
                      tMarginCase{"Sizing", {{tStep::style, 2}}, {4, 4, 4, 4}},
                      tMarginCase{"TitleBar", {{tStep::titleBar, 1}}, {1, 19, 1, 1}},
                      tMarginCase{"All", {{tStep::style, 2}, {tStep::titleBar, 1}}, {5, 23, 5, 5}}),
    [](const auto& info) { return info.param.name; });

// setTitleBar is called only when the title bar is wanted, because setTitleBar(false) after style
// 1 would also take the thin border away.
tFrameStyle styled(int style, bool titleBar)
{
    tFrameStyle s;
    s.setStyle(style);
    if (titleBar)
        s.setTitleBar(true);
    return s;
}

// A point in the control's own coordinates and the part expected under it for the given style and
// title bar.
struct tPartCase {
    const char* name;
    int style;
    bool titleBar;
    int x, y;
    tFramePart part;
};

class FrameParts : public ::testing::TestWithParam<tPartCase> {};

// A control of 200 × 100.
TEST_P(FrameParts, UnderAPoint)
{
    const tPartCase& c = GetParam();
    // The parts are compared as ints, so a failure prints the two parts as plain numbers.
    EXPECT_EQ(int(framePartAt(styled(c.style, c.titleBar), 200, 100, c.x, c.y)), int(c.part));
}

// With a width of 200, x runs from 0 to 199, so x = 200 is outside. A sizing frame covers x 0 to 3
// on the left and 196 to 199 on the right. Near a corner, a point on an edge (x 190, y 98) counts
// as the corner grip, while the middle of the same edge (x 100) does not. With a title bar over a
// sizing frame, x 4 is still the left edge, the caption spans y 5 to 22, and the content starts at
// y 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameParts,
    ::testing::Values(tPartCase{"Outside", 0, false, 200, 5, tFramePart::outside},
                      tPartCase{"NoFrameIsAllContent", 0, false, 0, 0, tFramePart::content},
                      tPartCase{"ThinBorder", 1, false, 0, 50, tFramePart::border},
                      tPartCase{"InsideTheBorder", 1, false, 1, 50, tFramePart::content},
                      tPartCase{"Caption", 0, true, 100, 1, tFramePart::caption},
                      tPartCase{"CaptionEnds", 0, true, 100, 19, tFramePart::content},
                      tPartCase{"TitleBarBorderDoesNotSize", 0, true, 0, 50, tFramePart::border},
                      tPartCase{"LeftEdge", 2, false, 2, 50, tFramePart::left},
                      tPartCase{"RightEdge", 2, false, 196, 50, tFramePart::right},
                      tPartCase{"TopEdge", 2, false, 100, 0, tFramePart::top},
                      tPartCase{"BottomEdge", 2, false, 100, 99, tFramePart::bottom},
                      tPartCase{"BottomRightCorner", 2, false, 199, 99, tFramePart::bottomRight},
                      // Along an edge near a corner, the grip sizes both ways.
                      tPartCase{"GripAlongTheBottom", 2, false, 190, 98, tFramePart::bottomRight},
                      tPartCase{"GripAlongTheLeft", 2, false, 1, 10, tFramePart::topLeft},
                      tPartCase{"PastTheGrip", 2, false, 100, 98, tFramePart::bottom},
                      tPartCase{"TopRightGrip", 2, false, 195, 2, tFramePart::topRight},
                      tPartCase{"BottomLeftGrip", 2, false, 3, 90, tFramePart::bottomLeft},
                      // The border of a title bar over a sizing frame is part of the sizing edge.
                      tPartCase{"SizingWithTitleBarEdge", 2, true, 4, 50, tFramePart::left},
                      tPartCase{"SizingWithTitleBarCaption", 2, true, 100, 6, tFramePart::caption},
                      tPartCase{"SizingWithTitleBarContent", 2, true, 100, 23, tFramePart::content}),
    [](const auto& info) { return info.param.name; });

// The part held, the mouse offset dx, dy, and the rectangle that offset must give when applied to
// (10, 20) 100 × 80.
struct tDragCase {
    const char* name;
    int style;
    tFramePart part;
    int dx, dy;
    tFrameRect result;
};

class FrameDrags : public ::testing::TestWithParam<tDragCase> {};

// From the rectangle (10, 20) 100 × 80.
TEST_P(FrameDrags, GiveTheRectangle)
{
    const tDragCase& c = GetParam();
    EXPECT_EQ(draggedRect(styled(c.style, false), c.part, {10, 20, 100, 80}, c.dx, c.dy), c.result);
}

// A left drag of 30 moves x to 40 and shrinks the width to 70, so the right side stays at 110; a
// horizontal edge ignores dy. A drag of 500 stops at the smallest width of 4 + 4 = 8, which puts x
// at 110 − 8 = 102. The caption can move the rectangle to a negative x.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDrags,
    ::testing::Values(tDragCase{"CaptionMoves", 0, tFramePart::caption, -15, 7, {-5, 27, 100, 80}},
                      tDragCase{"ContentDoesNothing", 0, tFramePart::content, 5, 5, {10, 20, 100, 80}},
                      tDragCase{"RightEdge", 2, tFramePart::right, 30, 9, {10, 20, 130, 80}},
                      tDragCase{"LeftEdgeKeepsTheRight", 2, tFramePart::left, 30, 9, {40, 20, 70, 80}},
                      tDragCase{"TopLeft", 2, tFramePart::topLeft, -10, -10, {0, 10, 110, 90}},
                      tDragCase{"BottomRight", 2, tFramePart::bottomRight, 5, -30, {10, 20, 105, 50}},
                      // The frame stays whole: 4 on each side of a sizing frame.
                      tDragCase{"NotSmallerThanTheFrame", 2, tFramePart::left, 500, 0, {102, 20, 8, 80}},
                      tDragCase{"NotLargerThanTheClamp", 2, tFramePart::bottom, 0, 100000, {10, 20, 100, 16384}}),
    [](const auto& info) { return info.param.name; });

TEST(FramePlacement, ClampsAndKeepsTheNormalRectangleWhileMaximised)
{
    // A side below 1 becomes 1, and a side above 16384 becomes 16384, even when the value does not
    // fit in an int.
    EXPECT_EQ(clampFrameSide(0), 1);
    EXPECT_EQ(clampFrameSide(-5), 1);
    EXPECT_EQ(clampFrameSide(16384), 16384);
    EXPECT_EQ(clampFrameSide(int64_t(1) << 40), 16384);

    tFramePlacement p;
    // setNormal clamps each side on its own, turning a width of 0 into 1 and a height of 70000
    // into 16384, and leaves the position as given.
    p.setNormal({5, 6, 0, 70000});
    EXPECT_EQ(p.normal(), (tFrameRect{5, 6, 1, 16384}));
    p.setNormal({5, 6, 300, 200});
    const tFrameRect area{0, 0, 800, 600};
    EXPECT_EQ(p.shown(area), (tFrameRect{5, 6, 300, 200}));
    p.setMaximised(true);
    // While maximised, shown returns the area passed in, and the normal rectangle is kept for the
    // restore.
    EXPECT_EQ(p.shown(area), area);
    // A size given while maximised is what the restore brings back.
    p.setNormal({1, 2, 30, 40});
    EXPECT_EQ(p.shown(area), area);
    p.setMaximised(false);
    EXPECT_EQ(p.shown(area), (tFrameRect{1, 2, 30, 40}));
}

} // namespace
