// The core of "play", "note" and "rest": notes sound on the process's channel for a duration while the
// process waits with the interpreter lock released. Durations are kept with and without a device, so a
// project's timing is the same everywhere; and they add up on a clock of absolute deadlines, so a busy
// machine delays a note but never stretches a melody.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <span>

namespace zembrio {

class tEvent;
class tMusicState;
struct tProcessState;

// The music of the process was cut short (a MIDI file took the output). "play" and "note" end quietly.
class eStopPlayException : public std::exception {
public:
    const char* what() const noexcept override { return "stop play"; }
};

// The deadlines of one "play", "note" or "rest": each sound ends at the start plus the durations so far.
class tMusicClock {
public:
    using tClock = std::chrono::steady_clock;
    tMusicClock() : m_next(tClock::now()) {}
    tClock::time_point advance(int32_t milliseconds)
    {
        m_next += std::chrono::milliseconds(milliseconds);
        return m_next;
    }
    // After something of unknown length (a wave file played inside a melody).
    void restart() { m_next = tClock::now(); }

private:
    tClock::time_point m_next;
};

// The MIDI note number that stands for a rest inside a chord.
inline constexpr int32_t kRestNote = 128;

// Sounds the notes (rests among them sound nothing) on the state's channel until the clock has moved by
// milliseconds; silent when not audible (no instrument). The notes are switched off on every way out.
// A stop request ends the process, an interrupt raises eStopPlayException.
void soundNotes(tProcessState& ps, tMusicState& state, std::span<const int32_t> notes, int32_t milliseconds,
                tMusicClock& clock);
// Waits until the deadline: a stop request ends the process; an interrupt (when given) raises
// eStopPlayException.
void waitForDeadline(tProcessState& ps, tEvent* interrupt, std::chrono::steady_clock::time_point deadline);

} // namespace zembrio
