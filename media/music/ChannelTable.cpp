/*
 * Keeps a mutex-guarded table of the sixteen MIDI channels, each marked taken or free with the
 * instrument it was last given. takeChannel marks the lowest free channel as taken, then resets it
 * and sends its instrument. freeChannel silences a channel before freeing it. setChannelInstrument
 * records an instrument and sends it. restoreChannelsInUse replays the reset and program change
 * for every taken channel from the stored table.
 */
#include "media/music/ChannelTable.h"

#include "media/music/MidiOutput.h"

#include <array>
#include <mutex>

namespace zembrio {

namespace {

struct tChannel {
    bool taken = false;
    int32_t instrument = 0;
};

std::mutex gChannelLock;
std::array<tChannel, kMidiChannels> gChannels; // guarded by gChannelLock

// The two channel-mode controllers that put a channel back to its plain state (omni, polyphonic); both
// end every note on it.
void sendChannelReset(uint8_t channel)
{
    sendMidi({uint8_t(kControlChange | channel), 125, 0});
    sendMidi({uint8_t(kControlChange | channel), 127, 0});
}

void sendInstrument(uint8_t channel, int32_t instrument)
{
    // The "none" value is only stored, never sent, so restoreChannelsInUse also leaves such a
    // channel without a program change.
    if (instrument != kNoInstrument)
        sendMidi({uint8_t(kProgramChange | channel), uint8_t(instrument), 0});
}

} // namespace

std::optional<uint8_t> takeChannel(int32_t instrument)
{
    std::lock_guard lock(gChannelLock);
    // The lowest free index wins: with channels 0 and 1 taken, the next take gets 2.
    for (uint8_t channel = 0; channel < kMidiChannels; ++channel) {
        tChannel& c = gChannels[channel];
        if (c.taken)
            continue;
        // Stored before anything is sent, so a later restore replays exactly this instrument.
        c = {true, instrument};
        sendChannelReset(channel);
        sendInstrument(channel, instrument);
        return channel;
    }
    return std::nullopt;
}

void freeChannel(uint8_t channel)
{
    std::lock_guard lock(gChannelLock);
    // The lock is held throughout, so the channel is silent before any other caller can take it
    // again; silenceChannel takes no lock itself.
    silenceChannel(channel);
    gChannels[channel].taken = false;
}

void setChannelInstrument(uint8_t channel, int32_t instrument)
{
    std::lock_guard lock(gChannelLock);
    // Stored even when it is kNoInstrument, so a restore after reopening also sends nothing for
    // it.
    gChannels[channel].instrument = instrument;
    sendInstrument(channel, instrument);
}

void restoreChannelsInUse()
{
    std::lock_guard lock(gChannelLock);
    for (uint8_t channel = 0; channel < kMidiChannels; ++channel) {
        if (!gChannels[channel].taken)
            continue;
        sendChannelReset(channel);
        sendInstrument(channel, gChannels[channel].instrument);
    }
}

void silenceChannel(uint8_t channel)
{
    sendMidi({uint8_t(kControlChange | channel), kAllNotesOff, 0});
}

} // namespace zembrio
