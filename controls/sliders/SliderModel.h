// The numbers of a slider, without a widget: the range as the project set it and as the thumb walks it,
// the value kept inside it, the page step, where the thumb stands in pixels and which value a mouse
// position means. Plain arithmetic with no Qt, so that tables test it; the slider objects and their
// widget share it.
//
// Pixels along the slider (its width, or its height when vertical): the thumb is thumbLength div 2 long
// along the track (thumbLength is its size across), and the track leaves a quarter of the thumb and two
// pixels free at each end. Position and value are the same number unless the slider is reversed (min
// greater than max): then the thumb walks from low to high while the value goes from min down to max.
#pragma once

#include <cstdint>
#include <optional>

namespace zembrio {

inline constexpr int kSliderLength = 150;     // along the slider, when no size is given
inline constexpr int kSliderThumbLength = 18; // across the slider
inline constexpr int kSliderMaxThumbLength = 32767;

class tSliderModel {
public:
    int32_t min() const { return m_min; }
    int32_t max() const { return m_max; }
    int32_t value() const { return m_value; }
    bool reversed() const { return m_min > m_max; }
    int64_t low() const { return reversed() ? m_max : m_min; }
    int64_t high() const { return reversed() ? m_min : m_max; }
    // How many values the range holds: 1 to 2^32.
    int64_t count() const { return high() - low() + 1; }

    // Sets value, min and max as one: the range is put in order and the value clamped into it. True when
    // any of the three changed.
    bool set(int32_t value, int32_t min, int32_t max);

    // Where the thumb stands, from low (left or top) to high.
    int64_t position() const { return reversed() ? low() + high() - m_value : m_value; }
    // Puts the thumb at a position (clamped into the range); true when the value changed.
    bool setPosition(int64_t position);
    // What a press beside the thumb moves: a tenth of the range, at least 1.
    int64_t pageStep() const;

private:
    int32_t m_min = 0, m_max = 100, m_value = 0;
};

// The slider's pixels along its length.
struct tSliderTrack {
    int64_t extent = kSliderLength;          // the width, or the height of a vertical slider
    int64_t thumbLength = kSliderThumbLength;

    int64_t thumbAlong() const { return thumbLength / 2; }  // the thumb's length along the track
    int64_t margin() const { return thumbAlong() / 2 + 2; } // free pixels before the track
    int64_t track() const { return extent - 2 * (thumbAlong() / 2) - 4; }
    // The pixels the thumb's start walks over the whole range; the mouse cannot move a thumb whose track
    // is not longer than the thumb itself.
    int64_t travel() const { return track() - thumbAlong(); }

    // The first pixel of the thumb for the model's position.
    int64_t thumbStart(const tSliderModel& model) const;
    // The position that the thumb starting at the pixel stands for, clamped into the range; none when the
    // mouse leaves the value alone (a range of one value, a travel of 0 pixels or less).
    std::optional<int64_t> positionAt(const tSliderModel& model, int64_t thumbStart) const;
    // Whether the mouse can move the thumb at all.
    bool movable(const tSliderModel& model) const { return model.count() > 1 && travel() > 0; }
};

// One press of the left button, from the press to the release. A press on the thumb takes it where it
// was grabbed; a press beside it waits: a move takes the thumb by its middle to the pointer and it follows,
// a release without a move steps a page towards the press.
class tSliderDrag {
public:
    // False when the slider ignores the mouse (see tSliderTrack::movable); nothing starts then.
    bool press(const tSliderModel& model, const tSliderTrack& track, int64_t along);
    // The pointer at a pixel with the button held: the position the thumb goes to, if it moves.
    std::optional<int64_t> move(const tSliderModel& model, const tSliderTrack& track, int64_t along);
    // The button let go: the position a page step takes the thumb to, if the press was one.
    std::optional<int64_t> release(const tSliderModel& model);

    bool active() const { return m_state != sIdle; }
    // The value when the button went down: the release fires "onChanged" when it differs.
    int32_t valueAtPress() const { return m_valueAtPress; }

private:
    enum tState : uint8_t { sIdle, sBeside, sDragging };
    tState m_state = sIdle;
    int64_t m_grab = 0;     // the pressed pixel's offset from the thumb's start
    int64_t m_pressAt = 0;
    int m_side = 0;         // beside the thumb: -1 before it, +1 after it
    int32_t m_valueAtPress = 0;
};

} // namespace zembrio
