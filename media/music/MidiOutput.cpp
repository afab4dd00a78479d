/*
 * Keeps the program's single MIDI sink in a shared pointer behind a mutex. loadMidiOutput fills it
 * once, through call_once, from the environment's choice. sendMidi, resetMidi and closeMidi
 * forward to it under the lock and do nothing while it is null. replaceMidiSink swaps in another
 * sink.
 */
#include "media/music/MidiOutput.h"

#include "media/music/OfflineRecording.h"
#include "platform/Synthesizer.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace zembrio {

namespace {

std::mutex gOutputLock;
std::shared_ptr<tMidiSink> gSink; // guarded by gOutputLock
std::once_flag gLoaded;

// A null result means no device. An unset variable gives an empty choice, which falls through to
// the audio-device case. A value such as "out.wav" records offline into that path.
std::shared_ptr<tMidiSink> chosenSink()
{
    const char* chosen = std::getenv("ZEMBRIO_MIDI_OUT");
    const std::string_view choice = chosen ? chosen : "";
    if (choice == "none")
        return nullptr;
    if (choice.ends_with(".wav")) {
        auto synthesizer = tSynthesizer::open(tSynthesizer::tOutput::offline, tSynthesizer::defaultFontPath());
        if (!synthesizer)
            return nullptr;
        return std::make_shared<tOfflineRecording>(std::move(synthesizer), std::string(choice));
    }
    return tSynthesizer::open(tSynthesizer::tOutput::audioDevice, tSynthesizer::defaultFontPath());
}

std::shared_ptr<tMidiSink> currentSink()
{
    std::lock_guard lock(gOutputLock);
    return gSink;
}

} // namespace

void loadMidiOutput()
{
    std::call_once(gLoaded, [] {
        std::shared_ptr<tMidiSink> sink = chosenSink();
        std::lock_guard lock(gOutputLock);
        gSink = std::move(sink);
    });
}

bool midiDevicePresent()
{
    return currentSink() != nullptr;
}

void sendMidi(const tMidiMessage& message)
{
    // The lock is held across the sink call, so messages from different threads reach the sink one
    // at a time.
    std::lock_guard lock(gOutputLock);
    if (gSink)
        gSink->send(message);
}

void resetMidi(tPercussion percussion)
{
    std::lock_guard lock(gOutputLock);
    if (gSink)
        gSink->reset(percussion);
}

void closeMidi()
{
    std::lock_guard lock(gOutputLock);
    if (gSink)
        gSink->close();
}

std::shared_ptr<tMidiSink> replaceMidiSink(std::shared_ptr<tMidiSink> sink)
{
    std::call_once(gLoaded, [] {}); // the sink given is the one kept, never replaced by a late load
    std::lock_guard lock(gOutputLock);
    std::swap(gSink, sink);
    return sink;
}

} // namespace zembrio
