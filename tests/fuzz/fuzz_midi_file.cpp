// Any bytes as a MIDI file: refused, or read into channel messages in time order within the limits,
// each with data bytes a synthesizer takes, without reading outside the bytes.
#include "media/music/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zembrio;
    const auto messages = readMidiFile({data, size});
    if (!messages)
        return 0;
    if (messages->size() > tMidiFileLimits::kMaxEvents)
        std::abort();
    uint32_t last = 0;
    for (const tTimedMidiMessage& m : *messages) {
        if (m.milliseconds < last || m.milliseconds > tMidiFileLimits::kMaxMilliseconds)
            std::abort();
        last = m.milliseconds;
        if (m.message.status < 0x80 || m.message.status >= 0xF0 || m.message.data1 > 0x7F || m.message.data2 > 0x7F)
            std::abort();
    }
    return 0;
}
