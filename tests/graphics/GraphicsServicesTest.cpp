// "finishselection" from Logo: true lands the selection on its background, false throws it away, and
// without a selection nothing happens.
#include "graphics/surfaces/Selection.h"
#include "graphics/surfaces/Surface.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// tColour keeps red in its low byte, so red is 0x0000FF here, while the QImage fill in redSquare
// uses Qt's 0xAARRGGBB order.
constexpr tColour kWhite = 0xFFFFFF, kRed = 0x0000FF;

// A 10 x 10 opaque red picture with no mask, ready to be made the selection.
tPictureRef redSquare()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(0xFFFF0000u);
    return std::make_shared<tLogoPicture>(image, QImage());
}

} // namespace

TEST(FinishSelection, TrueLandsTheSelectionFalseThrowsItAway)
{
    tRuntimeWorld w;
    const struct {
        const char* instruction;
        tColour landed;
    } cases[] = {
        {"finishselection \"true", kRed},
        {"finishselection \"false", kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        // A new surface for each case, so the false case cannot see red left behind by the true
        // case; untouched pixels are expected to read white.
        const auto s = std::make_shared<tSurface>(40, 30);
        // Whether the rectangle is read as corners or as position and size, pixel (10, 10) lies
        // inside it.
        makeSelection(s, redSquare(), {5, 5, 15, 15});
        ASSERT_EQ(w.run(c.instruction).error, std::nullopt);
        EXPECT_FALSE(currentSelection());
        // Whichever way the selection ends, it leaves no object record on the surface.
        EXPECT_TRUE(s->objects().records().empty());
        EXPECT_EQ(s->pixelAt(10, 10), c.landed);
    }
    // Both cases have already finished their selections, so this run has none to finish and must
    // still succeed.
    EXPECT_EQ(w.run("finishselection \"true").error, std::nullopt) << "no selection: nothing to do";
    EXPECT_EQ(w.run("finishselection [1 2]").error, erNotBool);
}
