// The MIDI-file player: plays a standard MIDI file (".mid", ".midi", ".rmi") through the program's MIDI
// output, in a sequencer thread of its own. One file plays at a time: a file takes the output from the
// melodies (their music ends at once), and a melody or another file stops it.
#pragma once

#include <string>
#include <string_view>

namespace zembrio {

struct tProcessState;

// Whether the name ends in an extension the player plays (any case).
bool isMidiFileName(std::string_view path);

// Plays the file (a real file, already resolved). With wait the calling process waits with the
// interpreter lock released until the file has played to its end or was stopped by another file or a
// melody; a stop request stops the file and ends the process. A file that cannot be read, or is no MIDI
// file, is error 49 with the reason.
void playMidiFile(tProcessState& ps, const std::string& path, bool wait);

// Stops the file that plays, if any, and returns once its sound is off.
void stopMidiFilePlayback();

} // namespace zembrio
