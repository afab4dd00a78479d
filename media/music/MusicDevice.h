// Sharing the MIDI output between the processes that make music and the MIDI-file player. The users of
// the output are a set of processes under the music lock (taken before the channel table's lock and the
// output lock, never across a wait); the output opens for the first of them and closes half a second
// after the last has finished, unless another came meanwhile. A MIDI file takes the output from them.
#pragma once

namespace zembrio {

class tMusicState;
struct tProcessState;

// Adds the process to the users, opening the output when it is closed (a MIDI file that plays is
// closed first). The first use in the program loads the output with the interpreter lock released.
void beginMusic(tProcessState& ps, tMusicState& state);
// Takes the process out of the users; again is harmless.
void endMusic(tMusicState& state);

// For a MIDI file that takes the output: every user's music is cut short, the set emptied and the
// output closed.
void interruptMusicUsers();

// begin and end music around the lifetime of an object.
class tMusicSession {
public:
    tMusicSession(tProcessState& ps, tMusicState& state) : m_state(state) { beginMusic(ps, state); }
    ~tMusicSession() { endMusic(m_state); }
    tMusicSession(const tMusicSession&) = delete;
    tMusicSession& operator=(const tMusicSession&) = delete;

private:
    tMusicState& m_state;
};

} // namespace zembrio
