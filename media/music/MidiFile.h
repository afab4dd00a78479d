// Standard MIDI files (formats 0, 1 and 2, also wrapped in a RIFF "RMID" file) read into the channel
// messages they play, each at its time from the start. The bytes are outside data: every length is
// checked against the bytes left, nothing is reserved for what a header merely claims, and the events,
// the tracks and the playing time are capped.
#pragma once

#include "platform/MidiSink.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zembrio {

struct tTimedMidiMessage {
    uint32_t milliseconds = 0; // from the start of the file
    tMidiMessage message;
};

struct tMidiFileLimits {
    static constexpr size_t kMaxFileBytes = 16 << 20;
    static constexpr size_t kMaxEvents = 2'000'000;
    static constexpr size_t kMaxTracks = 1024;
    static constexpr uint32_t kMaxMilliseconds = 12u * 3600 * 1000; // twelve hours
};

// The channel messages in the order they play (equal times keep the tracks' order); nothing when the
// bytes are no MIDI file or break a limit.
std::optional<std::vector<tTimedMidiMessage>> readMidiFile(std::span<const uint8_t> bytes);

} // namespace zembrio
