/*
 * Puts a synthesizer between the MIDI output and a sample buffer. Every send, reset, close or
 * samples call first renders the sound of the real time passed since the previous call, then acts,
 * all under one mutex. The rendered stereo is averaged to mono and kept up to a cap; close writes
 * everything kept so far as a 16-bit wave file.
 */
#include "media/music/OfflineRecording.h"

#include "platform/Synthesizer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace zembrio {

namespace {

constexpr size_t kMaxFrames = size_t(tOfflineRecording::kMaxSeconds) * tSynthesizer::kSampleRate;

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A canonical 16-bit mono PCM wave file.
std::vector<uint8_t> waveFileBytes(const std::vector<float>& samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&out](const char* text) { out.insert(out.end(), text, text + 4); };
    tag("RIFF");
    // The RIFF size counts everything after its own field: the 44-byte header less 8, plus the
    // sample bytes.
    putLittleEndian(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, 1, 2); // mono
    putLittleEndian(out, tSynthesizer::kSampleRate, 4);
    putLittleEndian(out, tSynthesizer::kSampleRate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    tag("data");
    putLittleEndian(out, dataBytes, 4);
    for (float sample : samples)
        putLittleEndian(out, uint16_t(int16_t(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)), 2);
    return out;
}

} // namespace

tOfflineRecording::tOfflineRecording(std::unique_ptr<tSynthesizer> synthesizer, std::string wavePath)
    : m_synthesizer(std::move(synthesizer)), m_wavePath(std::move(wavePath)),
      m_rendered(std::chrono::steady_clock::now())
{
}

tOfflineRecording::~tOfflineRecording() = default;

void tOfflineRecording::renderUntilNow()
{
    const auto now = std::chrono::steady_clock::now();
    // The fractional frame is carried over. If the time passed is worth 10.6 frames, 10 are
    // rendered and 0.6 is kept for the next call, so the recording does not drift from the clock.
    m_framesOwed += std::chrono::duration<double>(now - m_rendered).count() * tSynthesizer::kSampleRate;
    m_rendered = now;
    size_t frames = size_t(m_framesOwed);
    m_framesOwed -= double(frames);
    // In slices, so that a long silence needs no long buffer; past the cap the synthesizer still renders
    // (its notes must move on), and the sound is dropped.
    constexpr size_t kSlice = 4096;
    float left[kSlice], right[kSlice];
    while (frames > 0) {
        const size_t slice = std::min(frames, kSlice);
        m_synthesizer->render({left, slice}, {right, slice});
        // This is the room left under the cap, and zero once the cap is reached. The inner min
        // keeps the unsigned subtraction from going below zero.
        const size_t kept = std::min(slice, kMaxFrames - std::min(kMaxFrames, m_samples.size()));
        for (size_t i = 0; i < kept; ++i)
            m_samples.push_back((left[i] + right[i]) / 2);
        frames -= slice;
    }
}

void tOfflineRecording::send(const tMidiMessage& message)
{
    std::lock_guard lock(m_mutex);
    renderUntilNow();
    m_synthesizer->send(message);
}

void tOfflineRecording::reset(tPercussion percussion)
{
    std::lock_guard lock(m_mutex);
    renderUntilNow();
    m_synthesizer->reset(percussion);
}

void tOfflineRecording::close()
{
    std::lock_guard lock(m_mutex);
    renderUntilNow();
    // The reset after rendering silences whatever still sounds. The samples are not cleared, so a
    // later close writes the whole recording again from its start.
    m_synthesizer->reset(tPercussion::none);
    writeWaveFile();
}

std::vector<float> tOfflineRecording::samples()
{
    std::lock_guard lock(m_mutex);
    renderUntilNow();
    return m_samples;
}

void tOfflineRecording::writeWaveFile() const
{
    if (m_wavePath.empty())
        return;
    const std::vector<uint8_t> bytes = waveFileBytes(m_samples);
    if (FILE* file = std::fopen(m_wavePath.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

} // namespace zembrio
