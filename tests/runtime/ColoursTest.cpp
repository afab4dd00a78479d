// Colours through the real runtime: every way of writing a colour, its errors, the "any" colour and the
// printed form by colour style.
#include "core/primitives/Colours.h"
#include "core/values/LogoObject.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// rgbOf feeds a written colour to torgb and returns the printed line, an error failing the test;
// printed sets the colourstyle variable through the runtime, then prints a colour value.
class ColoursTest : public ::testing::Test {
protected:
    std::string rgbOf(const std::string& colour)
    {
        const tRunResult r = w.run("print torgb " + colour);
        EXPECT_FALSE(r.error) << colour << ": " << r.message;
        return r.output;
    }

    std::string printed(tColour colour, int style)
    {
        w.run("make \"colourstyle " + std::to_string(style));
        tValue v(colourToValue(colour));
        return v->PrintText();
    }

    tRuntimeWorld w;
};

TEST_F(ColoursTest, WrittenColoursGiveTheirRgb)
{
    const struct {
        const char* written;
        const char* rgb;
    } cases[] = {
        {"12", "255 0 0\n"},
        {"\"12", "255 0 0\n"},
        {"0", "0 0 0\n"},
        {"15", "255 255 255\n"},
        {"[1 2 3]", "1 2 3\n"},
        {"\"red", "255 0 0\n"},      // no shade: shade 6
        {"\"RED7", "255 64 64\n"},   // any case
        {"\"red12", "255 232 232\n"},
        {"\"black5", "104 104 104\n"}, // black with a shade: the grey row
        {"\"white", "255 255 255\n"},
        {"\"white1", "0 0 0\n"},
        {"\"lightgrey", "192 192 192\n"},
        {"\"gray3", "56 56 56\n"},   // a second spelling
        {"\"darkblue", "72 16 232\n"},
    };
    // Each expected RGB ends in a newline because print adds one.
    for (const auto& c : cases)
        EXPECT_EQ(rgbOf(c.written), c.rgb) << c.written;
}

TEST_F(ColoursTest, BadColoursAreErrors)
{
    const struct {
        const char* written;
        errorConst error;
    } cases[] = {
        {"16", erMinMax},
        {"-1", erMinMax},
        {"\"red13", erMinMax},
        {"\"red0", erMinMax},
        {"\"red99999999999999", erMinMax},
        {"\"red1x", erExpectNumber},
        {"\"mauve", erColorWrongName},
        {"\"mauve3", erColorWrongName},
        {"[1 2]", erExpectColors},
        {"[1 2 3 4]", erExpectColors},
        {"[1 2 256]", erExpectColors},
        {"[1 -2 3]", erExpectColors},
        {"[a b c]", erExpectColors},
        {"\"true", erColorWrongName},
    };
    // Numbers outside 0 to 15 and shades outside 1 to 12 give erMinMax, even a shade too long for
    // an integer; trailing letters after a shade give erExpectNumber; unknown names give
    // erColorWrongName; lists that are not three valid channels give erExpectColors.
    for (const auto& c : cases) {
        const tRunResult r = w.run(std::string("print torgb ") + c.written);
        // ASSERT ends the case when no error came, so the dereference below never reads an empty
        // optional.
        ASSERT_TRUE(r.error) << c.written;
        EXPECT_EQ(*r.error, c.error) << c.written << ": " << r.message;
    }
}

// torgb "any is drawn 50 times, and any result outside the allowed colours prints bad, so an empty
// output means every draw stayed inside.
TEST_F(ColoursTest, AnyColourFollowsTheSetting)
{
    // Two colours allowed: palette 0 and 1.
    const tRunResult two = w.run("make \"anycolour 2\nrepeat 50 [if not member? torgb \"any [[0 0 0] [0 0 128]] [print \"bad]]");
    EXPECT_FALSE(two.error) << two.message;
    EXPECT_EQ(two.output, "");
    const tRunResult one = w.run("make \"anycolour 1\nrepeat 50 [if not member? torgb \"any [[0 0 0] [255 255 255]] [print \"bad]]");
    EXPECT_EQ(one.output, "");
    // A list: one of its colours; "any" inside it is a random RGB value, never a loop.
    const tRunResult list = w.run("make \"anycolour [red any]\nrepeat 50 [ignore torgb \"any]\nprint torgb [255 0 0]");
    EXPECT_FALSE(list.error) << list.message;
    // A list of one colour leaves a single possible answer, so the output can be checked exactly.
    const tRunResult listed = w.run("make \"anycolour [red]\nprint torgb \"any");
    EXPECT_EQ(listed.output, "255 0 0\n");
}

TEST_F(ColoursTest, ColourNamesListWhiteBlackAndTheRows)
{
    const tRunResult r = w.run("print zembriocolours");
    EXPECT_EQ(r.output, "white black magenta pink purple darkblue blue paleblue cyan darkgreen green olive "
                        "yellow orange taupe palered red grey\n");
}

TEST_F(ColoursTest, PrintedFormFollowsTheStyle)
{
    // Style 0 prints a palette colour as its number and any other colour as RGB; style 1 prints a
    // name with its shade; style 2 prints RGB even for a palette colour.
    EXPECT_EQ(printed(rgbColour(255, 0, 0), 0), "12");
    EXPECT_EQ(printed(rgbColour(1, 2, 3), 0), "1 2 3");
    EXPECT_EQ(printed(rgbColour(255, 64, 64), 1), "red7");
    EXPECT_EQ(printed(rgbColour(255, 0, 0), 1), "red"); // shade 6 goes without its number
    EXPECT_EQ(printed(rgbColour(255, 255, 255), 1), "white");
    EXPECT_EQ(printed(rgbColour(1, 2, 3), 1), "1 2 3");
    EXPECT_EQ(printed(rgbColour(255, 0, 0), 2), "255 0 0");
    // A system colour is never a palette number.
    EXPECT_EQ(printed(static_cast<tColour>(0x80000001u), 0), "0 128 128"); // the desktop colour
    // Checked again after the system colour to show ordinary palette colours still print as
    // numbers at style 0.
    EXPECT_EQ(printed(rgbColour(255, 0, 0), 0), "12");
}

TEST(Colours, PaletteLookupAndStoredText)
{
    // Negative values pass through unchanged, 16 lies past the palette and gives 0, and 9 maps to
    // pure blue.
    EXPECT_EQ(paletteColour(-5), -5);
    EXPECT_EQ(paletteColour(9), rgbColour(0, 0, 255));
    EXPECT_EQ(paletteColour(16), 0);
    EXPECT_EQ(colourFromStoredText("[1 2 3]"), rgbColour(1, 2, 3));
    // Stored text must be a bracketed list of three numbers, each a valid channel; anything else
    // reads as 0.
    for (const char* bad : {"", "[1 2]", "[1 2 3 4]", "[1 2 300]", "1 2 3", "[a b c]"})
        EXPECT_EQ(colourFromStoredText(bad), 0) << bad;
}

} // namespace
