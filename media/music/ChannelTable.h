// The sixteen MIDI channels: which are taken by a process, and the instrument each was last given, so
// that a reopened output gets every channel in use back as it was. Guarded by its own lock, taken after
// the music lock and before the output lock.
#pragma once

#include <cstdint>
#include <optional>

namespace zembrio {

inline constexpr int kMidiChannels = 16;
// The instrument number that means "none": notes are silent.
inline constexpr int32_t kNoInstrument = 128;

// A free channel, now taken, reset and given the instrument; nothing when all are taken.
std::optional<uint8_t> takeChannel(int32_t instrument);
// Silences the channel, then frees it.
void freeChannel(uint8_t channel);
// Stores the instrument and, unless it is kNoInstrument, sends the program change.
void setChannelInstrument(uint8_t channel, int32_t instrument);
// After the output was (re)opened: every channel in use reset and given its instrument again.
void restoreChannelsInUse();
// Every note of the channel off, at once.
void silenceChannel(uint8_t channel);

} // namespace zembrio
