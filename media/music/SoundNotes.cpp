/*
 * Sounds notes for a duration through an object whose constructor sends note-on and whose
 * destructor sends note-off, with the wait between them. The notes therefore go off whether the
 * wait ends normally, by a stop request or by an interrupt. The wait releases the interpreter lock
 * and watches the process's pause and stop events together with the music interrupt.
 */
#include "media/music/SoundNotes.h"

#include "core/errors/LogoException.h"
#include "core/process/InterpreterLock.h"
#include "media/music/ChannelTable.h"
#include "media/music/MidiOutput.h"
#include "media/music/MusicState.h"
#include "runtime/processes/LogoProcess.h"

#include <thread>

namespace zembrio {

namespace {

// How often a thread without a process record looks for a stop request.
constexpr std::chrono::milliseconds kStopPoll{10};

// The notes that sound: switched off when the sound ends, however it ends.
class tSoundingNotes {
public:
    tSoundingNotes(const tMusicState& state, std::span<const int32_t> notes)
        : m_status(state.channel()), m_velocity(uint8_t(state.settings().volume)), m_notes(notes),
          m_audible(state.settings().instrument != kNoInstrument)
    {
        // The status byte is the note command ORed with the channel; the velocity is the volume
        // setting.
        each([this](uint8_t note) { sendMidi({uint8_t(kNoteOn | m_status), note, m_velocity}); });
    }
    ~tSoundingNotes()
    {
        each([this](uint8_t note) { sendMidi({uint8_t(kNoteOff | m_status), note, m_velocity}); });
    }
    tSoundingNotes(const tSoundingNotes&) = delete;
    tSoundingNotes& operator=(const tSoundingNotes&) = delete;

private:
    template <typename F> void each(F send) const
    {
        if (!m_audible)
            return;
        // Rests (128) and negative numbers send nothing. With no instrument nothing is sent at
        // all, though the caller's wait still runs.
        for (int32_t note : m_notes)
            if (note >= 0 && note < kRestNote)
                send(uint8_t(note));
    }

    const uint8_t m_status;
    const uint8_t m_velocity;
    const std::span<const int32_t> m_notes;
    const bool m_audible;
};

std::chrono::milliseconds remainingUntil(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up: waking before the deadline would only mean waiting again.
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

} // namespace

void waitForDeadline(tProcessState& ps, tEvent* interrupt, std::chrono::steady_clock::time_point deadline)
{
    tEvent never;
    // An event that nobody signals takes the place of a missing interrupt, so the waits below need
    // no null case.
    tEvent& cut = interrupt ? *interrupt : never;
    {
        tLockReleased released(ps);
        // The time left is recomputed after each wake, pauses included, so a pause eats into the
        // note instead of lengthening it. A deadline that has already passed waits not at all.
        for (auto left = remainingUntil(deadline); left.count() > 0; left = remainingUntil(deadline)) {
            if (tLogoprocess* process = ps.process) {
                process->pauseEvent.wait();
                const tEvent::tWaitResult end = tEvent::waitAny(process->stopEvent, cut, left);
                if (end == tEvent::tWaitResult::first)
                    break;
                if (end == tEvent::tWaitResult::second)
                    throw eStopPlayException();
            } else {
                // A test's thread without a process record is asked to stop through its state only.
                if (ps.stopRequested())
                    break;
                // Waits at most 10 ms at a time, so a stop request is noticed soon.
                if (cut.wait(std::min(left, kStopPoll)))
                    throw eStopPlayException();
            }
        }
    }
    if (ps.stopRequested())
        throw eTerminateException(0);
}

void soundNotes(tProcessState& ps, tMusicState& state, std::span<const int32_t> notes, int32_t milliseconds,
                tMusicClock& clock)
{
    tSoundingNotes sounding(state, notes);
    waitForDeadline(ps, &state.interrupt, clock.advance(milliseconds));
}

} // namespace zembrio
