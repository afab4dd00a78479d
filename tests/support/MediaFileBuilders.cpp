/*
 * Builds AVI and WAV files in memory as little-endian RIFF byte streams, through tRiffWriter. Its
 * open() leaves a size field for close() to fill, so chunks must be closed innermost first.
 * colourVideo writes the header lists, then a movi list with one 00db chunk per colour made by
 * plainFrame, then an idx1 index of those chunks. toneWave writes a fmt chunk and a data chunk of
 * sine samples, and writeFileBytes stores either result.
 */
#include "tests/support/MediaFileBuilders.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace zembrio::testing {

namespace {

// RIFF files are little-endian throughout.
class tRiffWriter {
public:
    // Copies exactly four bytes with no terminator, so the code must have at least four
    // characters.
    void fourcc(const char* code) { m_bytes.insert(m_bytes.end(), code, code + 4); }
    void u16(uint32_t v)
    {
        // Low byte first, so 0x1234 is written as 34 12, and any bits above 16 are dropped.
        for (int i = 0; i < 2; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }

    // Opens a chunk (or, with a list type, a RIFF or LIST chunk) whose size close() fills in.
    size_t open(const char* code, const char* listType = nullptr)
    {
        fourcc(code);
        // The size placeholder's position, which the caller must pass back to close().
        const size_t sizeAt = m_bytes.size();
        u32(0);
        if (listType)
            fourcc(listType);
        return sizeAt;
    }
    void close(size_t sizeAt)
    {
        // Counts everything after the size field, list type included. For a chunk written at 0
        // with five data bytes, sizeAt is 4, the end is 13, and the size is 13 - 4 - 4 = 5.
        const uint32_t size = uint32_t(m_bytes.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i)
            m_bytes[sizeAt + i] = uint8_t(size >> (8 * i));
        // The pad byte keeps the next chunk at an even offset and is not counted in the size.
        if (size % 2)
            m_bytes.push_back(0);
    }
    size_t size() const { return m_bytes.size(); }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Bottom-up rows of blue, green, red, each row padded to four bytes.
std::vector<uint8_t> plainFrame(tRgb colour, int width, int height)
{
    // Rows are padded to four bytes: width 5 gives 15 colour bytes, rounded up to a stride of 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> pixels(size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[size_t(y) * stride + x * 3];
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    return pixels;
}

} // namespace

std::vector<uint8_t> colourVideo(const std::vector<tRgb>& frames, int width, int height, int fps)
{
    // The same padded stride times the height, so a 2 × 2 frame takes 8 × 2 = 16 bytes.
    const uint32_t frameBytes = uint32_t((width * 3 + 3) / 4 * 4 * height);
    const uint32_t count = uint32_t(frames.size());
    tRiffWriter w;
    const size_t riff = w.open("RIFF", "AVI ");
    const size_t hdrl = w.open("LIST", "hdrl");
    const size_t avih = w.open("avih");
    // Integer division, so 30 fps gives 33333.
    w.u32(1000000 / fps); // microseconds a frame
    w.u32(frameBytes * fps);
    w.u32(0);
    w.u32(0x10); // has an index
    w.u32(count);
    w.u32(0);
    w.u32(1); // streams
    w.u32(frameBytes);
    w.u32(width);
    w.u32(height);
    for (int i = 0; i < 4; ++i)
        w.u32(0);
    w.close(avih);
    const size_t strl = w.open("LIST", "strl");
    const size_t strh = w.open("strh");
    w.fourcc("vids");
    w.fourcc("DIB ");
    w.u32(0);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    w.u32(1);   // scale
    w.u32(fps); // rate: fps / scale frames a second
    w.u32(0);
    w.u32(count);
    w.u32(frameBytes);
    w.u32(0xFFFFFFFF);
    w.u32(0);
    w.u16(0);
    w.u16(0);
    w.u16(width);
    w.u16(height);
    w.close(strh);
    const size_t strf = w.open("strf");
    w.u32(40);
    w.u32(width);
    w.u32(height);
    w.u16(1);
    w.u16(24);
    w.u32(0); // uncompressed
    w.u32(frameBytes);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.close(strf);
    w.close(strl);
    w.close(hdrl);
    const size_t movi = w.open("LIST", "movi");
    const size_t moviType = movi + 4; // index offsets count from the list's type
    std::vector<uint32_t> offsets;
    for (const tRgb& colour : frames) {
        // Right after open the writer stands at movi + 8, so the first frame's offset is 4.
        offsets.push_back(uint32_t(w.size() - moviType));
        const size_t chunk = w.open("00db");
        w.bytes(plainFrame(colour, width, height));
        w.close(chunk);
    }
    w.close(movi);
    const size_t idx1 = w.open("idx1");
    for (uint32_t offset : offsets) {
        w.fourcc("00db");
        w.u32(0x10); // key frame
        w.u32(offset);
        w.u32(frameBytes);
    }
    w.close(idx1);
    // Closed last so that its size covers every chunk, the index included.
    w.close(riff);
    return w.take();
}

std::vector<uint8_t> toneWave(int milliseconds, int sampleRate, int hertz)
{
    // Widened to 64 bits so the product cannot overflow: 8000 Hz for 250 ms gives 2000 samples.
    const uint32_t samples = uint32_t(int64_t(sampleRate) * milliseconds / 1000);
    tRiffWriter w;
    const size_t riff = w.open("RIFF", "WAVE");
    const size_t fmt = w.open("fmt ");
    w.u16(1); // PCM
    w.u16(1); // mono
    w.u32(sampleRate);
    // Two bytes per mono 16-bit sample, which also gives the block size of 2 below.
    w.u32(sampleRate * 2);
    w.u16(2);
    w.u16(16);
    w.close(fmt);
    const size_t data = w.open("data");
    for (uint32_t i = 0; i < samples; ++i) {
        const double s = std::sin(2 * std::numbers::pi * hertz * i / sampleRate);
        // The cast through int16_t stores negative samples in two's complement.
        w.u16(uint16_t(int16_t(s * 8000)));
    }
    w.close(data);
    w.close(riff);
    return w.take();
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace zembrio::testing
