#include "core/values/RotatePoint.h"

#include "core/values/ValueConvert.h"

#include <cmath>
#include <numbers>

namespace zembrio {

tIntPoint rotatePoint(double x, double y, double degrees)
{
    // Reduced first, so that 450 degrees is as exact a quarter turn as 90.
    const double radians = std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    if (std::fabs(c) == 1.0)
        s = 0.0;
    if (std::fabs(s) == 1.0)
        c = 0.0;
    return {roundRealToInt(c * x + s * y, nullptr), roundRealToInt(c * y - s * x, nullptr)};
}

} // namespace zembrio
