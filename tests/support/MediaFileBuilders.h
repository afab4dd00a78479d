// Small media files made in tests: an uncompressed AVI whose frames are plain colours, and a PCM WAV of
// a tone. The decoders of the installed media framework read both without any codec of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zembrio::testing {

struct tRgb {
    uint8_t r, g, b;
};

// A video of frames of the given colours in turn (each its own frame), width × height, fps frames a second.
std::vector<uint8_t> colourVideo(const std::vector<tRgb>& frames, int width, int height, int fps);
// A mono 16-bit tone of the given length.
std::vector<uint8_t> toneWave(int milliseconds, int sampleRate = 8000, int hertz = 440);

// Writes the bytes to a file; false when it cannot be written.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace zembrio::testing
