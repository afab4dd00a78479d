// The melody notation: each token a word, read left to right, upper and lower case alike.
//
//   [n] letter [# | b] [.]   a note C D E F G A B H of note value n (1, 2, 4 … 64; none or 0: the default
//                            length), a semitone up or down, dotted (half as long again)
//   [n] P [.]                a pause
//   R  the defaults again    S  nothing
//   O d  octave 0 … 6 ("O#" up, "Ob" down, "O" alone 0)
//   T d  tempo (d > 0; clears the change)     T+d, T-d  tempo change per note (d = 0 counts as 1)
//   L d  default length      V d  volume 0 … 127
//   W name  a wave file, to its end           I name  the instrument, by number (0 … 128) or name
//
// A bad token is error 9 naming it. The MIDI note of a letter in octave o is 12·o + s + 36, where s is
// C 1, D 3, E 5, F 6, G 8, A 10, B and H 12: the "c" of the default octave 3 is note 73.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zembrio {

class tMusicClock;
class tMusicState;
struct tProcessState;

struct tMelodyToken {
    enum class tKind : uint8_t {
        note, pause, reset, nothing, octave, octaveUp, octaveDown, tempo, tempoChange, length, wave,
        instrument, volume
    };
    tKind kind = tKind::nothing;
    int32_t noteValue = 0; // 0: the default length
    int32_t semitone = 0;  // of a note: 1 … 12, before its sharp or flat
    int32_t shift = 0;     // of a note: +1 sharp, -1 flat
    bool dotted = false;
    int32_t number = 0;    // octave, tempo, tempo change, length, volume
    std::string name;      // wave file or instrument
};

// Reads one token; error 9 with the token when it is not one.
tMelodyToken parseMelodyToken(std::string_view token);

// The MIDI note of a note token in the octave: a sharp above the top note and a flat below the lowest
// stay where they are.
int32_t midiNoteOf(const tMelodyToken& note, int32_t octave);

// Plays a wave file to its end inside a melody (the sound layer sets it; without it "W" plays nothing).
using tMelodyWavePlayer = std::function<void(tProcessState& ps, const std::string& name)>;
void setMelodyWavePlayer(tMelodyWavePlayer player);

// Does what the token says on the process's music state, sounding notes and pauses on the clock.
void playMelodyToken(tProcessState& ps, tMusicState& state, std::string_view token, tMusicClock& clock);

} // namespace zembrio
