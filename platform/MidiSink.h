// Where MIDI messages go: the synthesizer, a recording for tests, or nowhere. Every sink takes messages
// from any thread; the music layer serialises them under its output lock.
#pragma once

#include <cstdint>

namespace zembrio {

// One channel message: a status byte (kind + channel) and up to two data bytes.
struct tMidiMessage {
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    uint8_t kind() const { return status & 0xF0; }
    uint8_t channel() const { return status & 0x0F; }
    friend bool operator==(const tMidiMessage&, const tMidiMessage&) = default;
};

inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kKeyPressure = 0xA0;
inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kProgramChange = 0xC0;
inline constexpr uint8_t kChannelPressure = 0xD0;
inline constexpr uint8_t kPitchBend = 0xE0;
// Controller numbers the music layer sends.
inline constexpr uint8_t kAllSoundOff = 120;
inline constexpr uint8_t kAllNotesOff = 123;

// What channel 9 plays after a reset: an instrument like every other channel (the voices of processes, one
// to a channel), or the drums of General MIDI (MIDI files are written for them).
enum class tPercussion : uint8_t { none, channel9 };

class tMidiSink {
public:
    virtual ~tMidiSink() = default;
    virtual void send(const tMidiMessage& message) = 0;
    // Every channel back to its power-on state (instrument 0), all sound off.
    virtual void reset(tPercussion percussion) = 0;
    // Nobody has used the output for a while: silence it and finish what it records.
    virtual void close() { reset(tPercussion::none); }
};

} // namespace zembrio
