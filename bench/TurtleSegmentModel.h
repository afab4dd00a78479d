// A turtle's segment as the benchmarks of processes draw it: forward 100 pixels into a canvas that every
// turtle shares, then right 133 degrees. It stands for the drawing of "forward 100 right 133" without the
// interpreter, so that what a switch between processes adds per segment shows against a known amount of
// work.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace zembrio {

// The segments of bench/turtles: one turtle draws them all, or ten a tenth each.
constexpr int kTurtleSegments = 20000;

// 1,024 by 1,024 pixels, the coordinates wrapping round.
struct tModelCanvas {
    static constexpr int kSide = 1024;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kSide * kSide);
};

class tModelTurtle {
public:
    explicit tModelTurtle(double headingDegrees) : m_heading(headingDegrees) {}

    void drawSegment(tModelCanvas& canvas)
    {
        constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
        const double dx = std::sin(m_heading * kRadiansPerDegree);
        const double dy = std::cos(m_heading * kRadiansPerDegree);
        for (int step = 0; step < 100; ++step) {
            m_x += dx;
            m_y += dy;
            const auto column = static_cast<int>(std::lround(m_x)) & (tModelCanvas::kSide - 1);
            const auto row = static_cast<int>(std::lround(m_y)) & (tModelCanvas::kSide - 1);
            canvas.pixels[row * tModelCanvas::kSide + column] = m_pen;
        }
        m_heading = std::fmod(m_heading + 133, 360);
        ++m_pen;
    }

private:
    double m_x = 0, m_y = 0, m_heading;
    uint8_t m_pen = 1;
};

} // namespace zembrio
