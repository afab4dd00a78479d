// The General MIDI synthesizer: a software synthesizer with a sound font, playing either to the
// system's audio output or, for tests and recordings, into buffers the caller asks for.
#pragma once

#include "platform/MidiSink.h"

#include <memory>
#include <span>
#include <string>

namespace zembrio {

class tSynthesizer : public tMidiSink {
public:
    enum class tOutput { audioDevice, offline };
    static constexpr int kSampleRate = 44100;

    // Loads the font and, for the audio device, opens the system's audio output. Null when either
    // fails; the synthesizer says nothing on standard error either way. Takes a while: the font is
    // read whole.
    static std::unique_ptr<tSynthesizer> open(tOutput output, const std::string& fontPath);
    // The font to use: ZEMBRIO_SOUNDFONT when set, else the first General MIDI font installed.
    static std::string defaultFontPath();

    ~tSynthesizer() override;
    tSynthesizer(const tSynthesizer&) = delete;
    tSynthesizer& operator=(const tSynthesizer&) = delete;

    void send(const tMidiMessage& message) override;
    void reset(tPercussion percussion) override;
    // Offline only: the next left.size() frames of sound, in [-1, 1].
    void render(std::span<float> left, std::span<float> right);

private:
    struct tParts;
    explicit tSynthesizer(std::unique_ptr<tParts> parts);
    void makeEveryChannelMelodic();
    std::unique_ptr<tParts> m_parts;
};

} // namespace zembrio
