// The music state of a Logo process: its channel, octave, note length, tempo, instrument and volume.
// It is made the first time the process makes music, from the settings used last anywhere in the
// program (so a new voice goes on where the last one left off), and lives as long as the process:
// ending it silences the channel and gives it back.
#pragma once

#include "core/process/ProcessState.h"
#include "platform/Event.h"

#include <array>
#include <cstdint>

namespace zembrio {

struct tMusicSettings {
    int32_t octave = 3;      // 0 … 6
    int32_t length = 4;      // the default note value: 1, 2, 4 … 64
    int32_t tempo = 120;     // quarter notes per minute, above 0
    int32_t tempoChange = 0; // added to the tempo after every note and pause
    int32_t instrument = 0;  // 0 … 127, or kNoInstrument
    int32_t volume = 127;    // the velocity of note-on and note-off
};

inline constexpr int kNoteValues = 7; // 1, 2, 4 … 64

// Milliseconds of the note value 2^k (k = 0 … 6) at the tempo, rounded to the nearest.
std::array<int32_t, kNoteValues> durationTable(int32_t tempo);

class tMusicState : public tProcessAttachment {
public:
    // The process's state, started when it has none: error 120 when all 16 channels are taken.
    static tMusicState& of(tProcessState& ps);
    ~tMusicState() override;

    uint8_t channel() const { return m_channel; }
    const tMusicSettings& settings() const { return m_settings; }
    // Milliseconds of a note value (1, 2, 4 … 64) at the current tempo.
    int32_t duration(int32_t noteValue) const;

    // Each setter also changes the program's last-used copy.
    // The plain settings: octave, length, tempoChange and volume.
    void set(int32_t tMusicSettings::*setting, int32_t value);
    void setTempo(int32_t tempo); // clears the tempo change
    void setInstrument(int32_t instrument); // sends the program change
    // After a note or pause: the tempo moves by the change while it stays above 1 and in range.
    void applyTempoChange();
    // Every setting back to its default.
    void resetSettings();

    // Set to cut the process's music short (a MIDI file took the output).
    tEvent interrupt{tEvent::tReset::manual, false};

private:
    tMusicState(uint8_t channel, const tMusicSettings& settings);
    void remember();

    const uint8_t m_channel;
    tMusicSettings m_settings;
    std::array<int32_t, kNoteValues> m_durations;
};

} // namespace zembrio
