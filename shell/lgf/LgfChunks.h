// The chunked container of graphic files and projects: the magic, the walk over chunks (each bounded by
// its parent), the writer that back-patches chunk headers, and the zlib chunk bodies. Pure bytes: the
// project reader, the clipboard, network messages and the image reader all walk through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio::lgf {

// What the caller needs the bytes to be; decides which failures are errors.
enum class tPurpose { probe = 0, graphicFile = 1, projectFile = 2 };

inline constexpr size_t kHeaderSize = 9; // "LGF", two digits, int32 chunk count
// No compressed chunk may inflate past this, whatever its header claims.
inline constexpr uint64_t kInflateCap = 256ull << 20;

// The version (4 or 5), or 0 when the bytes are no container. Errors: erImageFileVersionPlugin for a
// newer version (graphic and project files), erPackage for a plug-in package, erImageFile ("LGF") for
// anything else when a graphic file is required.
int checkMagic(std::span<const uint8_t> bytes, tPurpose purpose);

struct tChunk {
    char tag[4]{};
    std::span<const uint8_t> data;
    bool is(std::string_view t) const { return t.size() == 4 && std::string_view(tag, 4) == t; }
};

// Reads little-endian fields from a bounded span; reading past its end is eStreamError ("Stream read
// error"), so a damaged file can never be read beyond its bytes.
class tByteReader {
public:
    explicit tByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t left() const { return m_bytes.size() - m_pos; }
    size_t position() const { return m_pos; }
    uint8_t readByte();
    int32_t readInt32();
    uint32_t readUInt32();
    double readDouble();
    std::span<const uint8_t> take(size_t count);
    // The next chunk: its header, and data that must lie inside what is left.
    tChunk readChunk();
    // A count read from the bytes: negative or larger than the bytes left (each item needs at least
    // minItemBytes) means a damaged file.
    int32_t readCount(size_t minItemBytes);

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

// The top-level chunks of a container whose magic was checked: exactly as many as the header counts
// (bytes after them belong to others). A count larger than the chunks present is a read error.
std::vector<tChunk> topChunks(std::span<const uint8_t> file);

// The language of a project container: the "LA 1" text, "" for a container without one, "*" for bytes
// that are no container. A name that could not be a file name (only letters, digits, "_" and "-", at most
// 32 bytes) is erZembrioProject.
std::string readLanguageName(std::span<const uint8_t> file);
bool isSafeLanguageName(std::string_view name);

// The data of a compressed chunk ("IMZ1", "ICZ1", "TXZ1"): uint32 size, then a zlib stream that must
// inflate to exactly that size, end inside the chunk, and stay below kInflateCap. Damage is eStreamError.
std::vector<uint8_t> inflateChunk(std::span<const uint8_t> data, uint64_t cap = kInflateCap);
// The compressed form of body: uint32 size, then a zlib stream. Levels 1 (fastest), 2, 3 (smallest).
std::vector<uint8_t> deflateChunk(std::span<const uint8_t> body, int compressionLevel);

// Appends to a byte vector: fields, and chunks whose headers are written back when they end.
class tLgfWriter {
public:
    explicit tLgfWriter(std::vector<uint8_t>& out) : m_out(out) {}

    // "LGF" + two digits + a count of 0.
    void beginFile(int version);
    // Reserves a chunk header; returns where it starts, for endChunk.
    size_t beginChunk(std::string_view tag);
    // Writes the size back and, for a top-level chunk, adds one to the file's count.
    void endChunk(size_t start, bool topLevel = false);
    // A whole chunk at once.
    void chunk(std::string_view tag, std::span<const uint8_t> data, bool topLevel = false);
    void byte(uint8_t v) { m_out.push_back(v); }
    void int32(int32_t v);
    void uint32(uint32_t v);
    void real(double v);
    void bytes(std::span<const uint8_t> data) { m_out.insert(m_out.end(), data.begin(), data.end()); }

    std::vector<uint8_t>& out() { return m_out; }

private:
    std::vector<uint8_t>& m_out;
};

} // namespace zembrio::lgf
