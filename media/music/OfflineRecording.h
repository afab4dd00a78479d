// The synthesizer rendered offline, in step with the clock: before each message the sound of the time
// since the last one is rendered, so the recording sounds as the audio device would have. What it
// recorded is written as a wave file when the output closes (when a file was named), and can be read by
// tests. At most kMaxSeconds are kept; later sound is dropped.
#pragma once

#include "platform/MidiSink.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zembrio {

class tSynthesizer;

class tOfflineRecording : public tMidiSink {
public:
    static constexpr int kMaxSeconds = 300;

    // wavePath: the file written at each close; empty: none.
    tOfflineRecording(std::unique_ptr<tSynthesizer> synthesizer, std::string wavePath);
    ~tOfflineRecording() override;

    void send(const tMidiMessage& message) override;
    void reset(tPercussion percussion) override;
    void close() override;

    // The mono sound recorded so far, rendered up to now, at the synthesizer's sample rate.
    std::vector<float> samples();

private:
    void renderUntilNow();
    void writeWaveFile() const;

    std::mutex m_mutex; // guards everything below
    std::unique_ptr<tSynthesizer> m_synthesizer;
    const std::string m_wavePath;
    std::vector<float> m_samples;
    std::chrono::steady_clock::time_point m_rendered; // the time the recording has reached
    double m_framesOwed = 0; // the fraction of a frame not yet rendered
};

} // namespace zembrio
