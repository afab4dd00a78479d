// The program's one MIDI output. Its sink is chosen and loaded once, at first use, and kept for the
// program's life: the synthesizer on the audio device, an offline recording into a wave file, or none.
// ZEMBRIO_MIDI_OUT chooses: unset, the audio device (none when the font or the device cannot be
// opened); "none", no device; a path ending in ".wav", the synthesizer rendered offline into that file.
//
// Messages go out under the output lock, the innermost music lock: it is taken after the music lock and
// the channel table's lock and held only while a message is handed to the sink.
#pragma once

#include "platform/MidiSink.h"

#include <memory>

namespace zembrio {

// Loads the sink if that has not been done; the first call takes a while (the sound font is read), so
// a Logo process makes it with the interpreter lock released. Thread-safe.
void loadMidiOutput();
// Whether a sink was loaded (false before loadMidiOutput and when there is no device).
bool midiDevicePresent();

void sendMidi(const tMidiMessage& message);
void resetMidi(tPercussion percussion);
void closeMidi();

// For tests and benchmarks: makes sink the output (nullptr: no device) and answers the previous one.
std::shared_ptr<tMidiSink> replaceMidiSink(std::shared_ptr<tMidiSink> sink);

} // namespace zembrio
