// Arithmetic and comparisons of the value tables: integer results that overflow into reals, real
// division, floor div and mod, degrees, and the floating-point faults C++ would let through.
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// gtest gives each test a new w.
class NumberPrimitivesTest : public ::testing::Test {
protected:
    tLogoTestWorld w;
};

// One row of the table. printed is compared only when error is empty, so error rows leave it as
// "".
struct tExpression {
    const char* expression;
    const char* printed; // or the error below
    std::optional<errorConst> error = std::nullopt;
};

} // namespace

TEST_F(NumberPrimitivesTest, Table)
{
    // Integer results beyond 32 bits turn into reals that print six significant digits: 2147483647
    // + 1 prints 2.14748E9 yet equals 2147483648.0. Reals with whole values print without a point.
    // div rounds toward minus infinity, so -7 / 2 = -3.5 gives -4, and mod takes the divisor's
    // sign, so -7 mod 2 is 1 and 7 mod -2 is -1. Angles are in degrees, as sin 90 = 1 shows.
    // Division by zero raises erDiv0, while ln 0, sqrt -1 and overflowing reals raise erReal.
    const tExpression cases[] = {
        {"2147483647 + 1", "2.14748E9"},
        {"2147483647 - 1", "2147483646"},
        {"2147483647 + 1 = 2147483648.0", "true"},
        {"6 + 2.0", "8"},
        {"1.5 + 1.5", "3"},
        {"-2147483647 - 2", "-2.14748E9"},
        {"65536 * 65536", "4.29497E9"},
        {"7 / 2", "3.5"},
        {"6 / 3", "2"},
        {"quotient 1 3", "0.333333"},
        {"difference 10 4", "6"},
        {"div 7 2", "3"},
        {"div -7 2", "-4"},
        {"mod -7 2", "1"},
        {"mod 7 -2", "-1"},
        {"div -2147483648 -1", "2.14748E9"},
        {"mod -2147483648 -1", "0"},
        {"- -2147483648", "2.14748E9"},
        {"abs -2147483648", "2.14748E9"},
        {"abs -5", "5"},
        {"abs -2.5", "2.5"},
        {"int -3.7", "-3"},
        {"int 1e12 + 0.5", "1E12"},
        {"round -2.5", "-3"},
        {"round 2.5", "3"},
        {"sin 90", "1"},
        {"cos 180", "-1"},
        {"arctan 1", "45"},
        {"sqrt 16", "4"},
        {"ln exp 2", "2"},
        {"bitnot 0", "-1"},
        {"random 1", "0"},
        {"\"7 * \"6", "42"},
        {"3 < 4", "true"},
        {"\"abc < \"abd", "true"},
        {"\"B > \"a", "true"},
        {"10 <= 10", "true"},
        {"2 >= 10", "false"},
        {"less? 1 2", "true"},
        {"greater? \"b \"a", "true"},
        {"1 = 1.0", "true"},
        {"\"abc <> \"ABC", "false"},
        {"true = \"TRUE", "true"},
        {"true < false", "false"},
        {"[a [b]] = [A [B]]", "true"},
        {"[a] <> [a b]", "true"},
        {"2 * [1 2]", "2 4"},
        {"90 / [1 0]", "0 -1"},
        {"1 / 0", "", erDiv0},
        {"div 1 0", "", erDiv0},
        {"mod 5 0", "", erDiv0},
        {"ln 0", "", erReal},
        {"sqrt -1", "", erReal},
        {"exp 100000", "", erReal},
        {"1e4000 * 1e4000", "", erReal},
        {"\"abc + 1", "", erExpectNumber},
        {"[1] + 1", "", erExpectList},
        {"true + 1", "", erDoNotKnowHowTo},
        {"bitnot true", "", erMinMax},
        {"div true 2", "", erInternExecuteF},
    };
    for (const tExpression& c : cases) {
        // Each expression is printed. Output is compared only for rows with no expected error.
        const tOutcome o = w.run(std::string("print ") + c.expression);
        EXPECT_EQ(o.error, c.error) << c.expression;
        if (!c.error) {
            EXPECT_EQ(o.output, std::string(c.printed) + "\n") << c.expression;
        }
    }
}

TEST_F(NumberPrimitivesTest, RandomStaysInRange)
{
    for (int i = 0; i < 200; ++i) {
        // random with -5 must stay within -4 to 0, and random with 6 within 0 to 5. Each bound is
        // checked over 200 draws.
        const int v = std::stoi(w.run("print random -5").output);
        ASSERT_GE(v, -4);
        ASSERT_LE(v, 0);
        const int u = std::stoi(w.run("print random 6").output);
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 5);
    }
    // A quoted word too large for an integer gives erNumTooBig, whereas the real 1e20 gives
    // erMinMax.
    EXPECT_EQ(w.run("print random \"1e20").error, erNumTooBig);
    EXPECT_EQ(w.run("print random 1e20").error, erMinMax);
}

TEST_F(NumberPrimitivesTest, WhenNeitherInputIsANumberTheFirstIsBlamed)
{
    // In the last two cases only one input is not a number, and that input is the culprit,
    // whichever side it is on.
    for (const char* expression : {"\"abc + \"def", "\"abc - \"def", "\"abc * \"def", "\"abc / \"def",
                                    "difference \"abc \"def", "quotient \"abc \"def", "div \"abc \"def",
                                    "mod \"abc \"def", "1.5 + \"abc", "\"abc + 1.5"}) {
        const tOutcome o = w.run(std::string("print ") + expression);
        EXPECT_EQ(o.error, erExpectNumber) << expression;
        EXPECT_EQ(o.culprit, "abc") << expression;
    }
}
