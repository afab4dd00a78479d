// Turning points and rounding half away from zero.
#include "core/errors/LogoException.h"
#include "core/values/RotatePoint.h"
#include "core/values/ValueConvert.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zembrio;

// Each row turns (x, y) by its angle and expects an integer point: a positive angle takes (10,0)
// to (0,-10), whole turns drop out (450 acts as 90), and the last rows check rounding, e.g. (1,0)
// by 60 lands near (0.5, -0.866) and comes out as (1,-1).
TEST(RotatePoint, QuarterTurnsAreExact)
{
    struct Case {
        double x, y, degrees;
        tIntPoint expected;
    } cases[] = {
        {10, 0, 90, {0, -10}},   {10, 0, 180, {-10, 0}},  {10, 0, 270, {0, 10}},   {10, 0, 360, {10, 0}},
        {10, 0, 450, {0, -10}},  {10, 0, -90, {0, 10}},   {0, 10, 90, {10, 0}},    {3, 4, 0, {3, 4}},
        {1e6, 0, 90, {0, -1000000}},
        {10, 0, 45, {7, -7}},    {10, 10, 45, {14, 0}},   {1, 0, 60, {1, -1}},     {-1, 0, 60, {-1, 1}},
    };
    for (const Case& c : cases) {
        const tIntPoint got = rotatePoint(c.x, c.y, c.degrees);
        // The message prints the input and the point got, so a failing row can be told apart in
        // the loop.
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y << " by " << c.degrees << ": " << got.x << "," << got.y;
    }
}

TEST(RotatePoint, OutOfRangeIsAnError)
{
    // 3e9 cannot fit a 32-bit coordinate and NaN cannot be rounded, so both must raise
    // eLogoException rather than give a point.
    EXPECT_THROW(rotatePoint(3e9, 0, 0), eLogoException);
    EXPECT_THROW(rotatePoint(std::nan(""), 0, 0), eLogoException);
}

TEST(RoundHalfAwayFromZero, Cases)
{
    const std::pair<long double, int32_t> cases[] = {
        {2.5L, 3}, {-2.5L, -3}, {0.5L, 1}, {-0.5L, -1}, {2.4999L, 2}, {-2.4999L, -2},
        // The largest double below one half: adding one half first would round it up.
        {0.49999999999999994L, 0}, {-0.49999999999999994L, 0},
        {2147483647.4L, 2147483647}, {-2147483648.4L, -2147483648},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(roundRealToInt(value, nullptr), expected) << static_cast<double>(value);
    // 2147483647.5 rounds away from zero to 2147483648, one past INT32_MAX, so it must raise even
    // though the .4 case above still fits.
    EXPECT_THROW(roundRealToInt(2147483647.5L, nullptr), eLogoException);
}
