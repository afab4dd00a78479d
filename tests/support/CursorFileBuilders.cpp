/*
 * Assembles cursor files byte by byte, least significant byte first. cursorBitmap turns a 24-bit
 * BMP and a mask BMP into one entry bitmap without a file header. cursorFile writes a type-2
 * directory whose entries point at those bitmaps, and animatedCursorFile wraps ready-made frames
 * in RIFF chunks.
 */
#include "tests/support/CursorFileBuilders.h"

#include "graphics/images/Bmp.h"

namespace zembrio::testing {

namespace {

// Writes the low `bytes` bytes of v, lowest first; for example, v=0x1234 with bytes=2 gives 0x34,
// 0x12.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void putChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    putTag(out, tag);
    put(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // RIFF bodies are padded to an even length, and the pad byte is not counted in the size
    // written before the body.
    if (body.size() & 1)
        out.push_back(0);
}

} // namespace

std::vector<uint8_t> cursorBitmap(const QImage& image, const QImage& mask)
{
    constexpr size_t kFileHeader = 14, kInfoHeader = 40, kMaskPalette = 8;
    const std::vector<uint8_t> colour = writeBmp24(image);
    QImage opaque(image.size(), QImage::Format_Mono);
    opaque.fill(0);
    const std::vector<uint8_t> maskFile = writeBmpMask(mask.isNull() ? opaque : mask);
    // Drops the 14-byte file header, so the entry starts at the 40-byte info header.
    std::vector<uint8_t> out(colour.begin() + kFileHeader, colour.end());
    const uint32_t doubled = uint32_t(image.height()) * 2;
    // Bytes 8 to 11 of the info header hold the height. It is doubled because the colour rows and
    // the mask rows share one bitmap, so a height of 32 becomes 64.
    for (int i = 0; i < 4; ++i)
        out[8 + i] = uint8_t(doubled >> (8 * i));
    // Only the mask's pixel rows are kept: its file header, its info header and its 8-byte
    // two-colour palette are skipped.
    out.insert(out.end(), maskFile.begin() + kFileHeader + kInfoHeader + kMaskPalette, maskFile.end());
    return out;
}

std::vector<uint8_t> cursorFile(const std::vector<tCursorEntry>& entries)
{
    std::vector<uint8_t> out;
    put(out, 0, 2);
    put(out, 2, 2);
    put(out, uint32_t(entries.size()), 2);
    std::vector<std::vector<uint8_t>> bitmaps;
    for (const tCursorEntry& e : entries)
        bitmaps.push_back(cursorBitmap(e.image, e.mask));
    // Bitmaps follow a 6-byte header and one 16-byte entry per bitmap, so with two entries the
    // first bitmap starts at offset 38.
    uint32_t offset = 6 + 16 * uint32_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        out.push_back(uint8_t(entries[i].image.width()));
        out.push_back(uint8_t(entries[i].image.height()));
        put(out, 0, 2);
        put(out, uint32_t(entries[i].hotX), 2);
        put(out, uint32_t(entries[i].hotY), 2);
        put(out, uint32_t(bitmaps[i].size()), 4);
        put(out, offset, 4);
        offset += uint32_t(bitmaps[i].size());
    }
    for (const auto& b : bitmaps)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<uint8_t> animatedCursorFile(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<uint8_t> header;
    // Nine 4-byte fields; the first value, 36, equals the header's own length.
    for (uint32_t v : {36u, uint32_t(frames.size()), uint32_t(frames.size()), 0u, 0u, 0u, 0u, 10u, 1u})
        put(header, v, 4);
    std::vector<uint8_t> list;
    putTag(list, "fram");
    for (const auto& frame : frames)
        putChunk(list, "icon", frame);
    std::vector<uint8_t> body;
    putTag(body, "ACON");
    putChunk(body, "anih", header);
    putChunk(body, "LIST", list);
    std::vector<uint8_t> out;
    putChunk(out, "RIFF", body);
    return out;
}

tCursorEntry plainCursorEntry(int size, QRgb colour, int hotX, int hotY)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QImage mask(size, size, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    mask.setPixel(0, 0, 1);
    return {image, mask, hotX, hotY};
}

} // namespace zembrio::testing
