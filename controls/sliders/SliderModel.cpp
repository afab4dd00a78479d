#include "controls/sliders/SliderModel.h"

#include <algorithm>

namespace zembrio {

namespace {

// A product of a pixel count and a range count can pass 64 bits (2^31 pixels times 2^32 values).
using tWide = __int128;

int64_t clampedTo(int64_t v, int64_t low, int64_t high)
{
    return std::clamp(v, low, high);
}

} // namespace

bool tSliderModel::set(int32_t value, int32_t min, int32_t max)
{
    const int64_t low = std::min(min, max), high = std::max(min, max);
    const auto kept = static_cast<int32_t>(clampedTo(value, low, high));
    if (kept == m_value && min == m_min && max == m_max)
        return false;
    m_value = kept;
    m_min = min;
    m_max = max;
    return true;
}

bool tSliderModel::setPosition(int64_t position)
{
    const int64_t p = clampedTo(position, low(), high());
    const auto value = static_cast<int32_t>(reversed() ? low() + high() - p : p);
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

int64_t tSliderModel::pageStep() const
{
    return std::max<int64_t>(1, count() / 10);
}

int64_t tSliderTrack::thumbStart(const tSliderModel& model) const
{
    const int64_t d = travel();
    if (d <= 0)
        return margin();
    // The pixel nearest to where positionAt puts the position, so that grabbing the thumb without moving
    // it keeps the value whenever there are at least as many pixels as values.
    const tWide n = model.count();
    const tWide offset = (2 * tWide(model.position() - model.low()) * d + n) / (2 * n);
    return margin() + static_cast<int64_t>(offset);
}

std::optional<int64_t> tSliderTrack::positionAt(const tSliderModel& model, int64_t start) const
{
    // The divisor travel / count is 0 or negative on a short slider or with a long thumb: then the mouse
    // leaves the value alone rather than dividing by it.
    const int64_t d = travel();
    if (d <= 0 || model.count() <= 1)
        return std::nullopt;
    // position = round(x / (d / count) + low), rounding halves away from zero, for the thumb's offset x
    // into the track. An offset outside [0, d] gives low or high however far out it is, so it is clamped
    // first, which keeps every product below 128 bits.
    const tWide x = clampedTo(start - margin(), 0, d);
    const tWide low = model.low();
    // s / d = x·count / d + low, exactly.
    const tWide s = x * model.count() + low * d;
    tWide rounded;
    if (s >= 0)
        rounded = (2 * s + d) / (2 * d);    // floor(s/d + 1/2)
    else
        rounded = -((-2 * s + d) / (2 * d)); // -floor(-s/d + 1/2)
    return static_cast<int64_t>(std::clamp<tWide>(rounded, model.low(), model.high()));
}

bool tSliderDrag::press(const tSliderModel& model, const tSliderTrack& track, int64_t along)
{
    m_state = sIdle;
    if (!track.movable(model))
        return false;
    m_valueAtPress = model.value();
    m_pressAt = along;
    const int64_t start = track.thumbStart(model);
    if (along >= start && along < start + track.thumbAlong()) {
        m_state = sDragging;
        m_grab = along - start;
        return true;
    }
    // Beside the thumb: a move takes it by its middle, a release steps a page.
    m_state = sBeside;
    m_side = along < start ? -1 : 1;
    m_grab = track.thumbAlong() / 2;
    return true;
}

std::optional<int64_t> tSliderDrag::move(const tSliderModel& model, const tSliderTrack& track, int64_t along)
{
    if (m_state == sIdle || (m_state == sBeside && along == m_pressAt))
        return std::nullopt;
    m_state = sDragging;
    const std::optional<int64_t> to = track.positionAt(model, along - m_grab);
    if (!to || *to == model.position())
        return std::nullopt;
    return to;
}

std::optional<int64_t> tSliderDrag::release(const tSliderModel& model)
{
    const bool step = m_state == sBeside;
    m_state = sIdle;
    if (!step)
        return std::nullopt;
    const int64_t to = clampedTo(model.position() + m_side * model.pageStep(), model.low(), model.high());
    if (to == model.position())
        return std::nullopt;
    return to;
}

} // namespace zembrio
