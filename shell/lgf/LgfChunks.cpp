/*
 * Reads and writes the chunked LGF container. checkMagic classifies the leading bytes, tByteReader
 * walks little-endian fields and chunks inside a bounded span, and topChunks and readLanguageName
 * list and search the top-level chunks. inflateChunk and deflateChunk convert between raw bytes
 * and a size-prefixed zlib stream. tLgfWriter needs beginFile first, because endChunk patches each
 * chunk's size and the top-level count at offset 5.
 */
#include "shell/lgf/LgfChunks.h"

#include "core/errors/LogoException.h"
#include "core/process/StopCheck.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <limits>

namespace zembrio::lgf {

namespace {

[[noreturn]] void readError()
{
    throw eStreamError("Stream read error");
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Maps the container's levels to zlib's: 2 gives 6, 3 gives 9, and 1 or any other value gives 1.
int zlibLevel(int compressionLevel)
{
    // 1 is the fastest level, whose stream header is 0x78 0x01, as projects are written.
    switch (compressionLevel) {
    case 2: return 6;
    case 3: return 9;
    default: return 1;
    }
}

} // namespace

// Examples: "LGF05" returns 5. "LGF07" throws erImageFileVersionPlugin, or returns 0 when probing.
// "LGF03" and other content fall through, and then only a graphic-file purpose throws.
int checkMagic(std::span<const uint8_t> bytes, tPurpose purpose)
{
    const bool required = purpose != tPurpose::probe;
    const std::string kind = purpose == tPurpose::projectFile ? ".ZBP" : ".LGF";
    auto starts = [&](const char* m) { return bytes.size() >= 3 && std::memcmp(bytes.data(), m, 3) == 0; };
    const bool versioned = bytes.size() >= 5 && starts("LGF") && isDigit(bytes[3]) && isDigit(bytes[4]);
    const int version = versioned ? (bytes[3] - '0') * 10 + (bytes[4] - '0') : 0;
    // Below version 4 the file is not ours at all: it goes the way of any other content below.
    if (versioned && version >= 4) {
        if (version > 5) {
            if (required)
                throw eLogoException(erImageFileVersionPlugin, kind);
            return 0;
        }
        return version;
    }
    // A plug-in package ("ZKQ" and two digits) is reported only when the bytes are required; a
    // probe just gets 0.
    if (required && bytes.size() >= 5 && starts("ZKQ") && isDigit(bytes[3]) && isDigit(bytes[4]))
        throw eLogoException(erPackage);
    if (purpose == tPurpose::graphicFile)
        throw eLogoException(erImageFile, std::string("LGF"));
    return 0;
}

uint8_t tByteReader::readByte()
{
    return take(1)[0];
}

int32_t tByteReader::readInt32()
{
    return static_cast<int32_t>(readUInt32());
}

uint32_t tByteReader::readUInt32()
{
    return le32(take(4).data());
}

// Assembles the bits from byte 7 down so that byte 0 ends up lowest, which is the order
// tLgfWriter::real writes.
double tByteReader::readDouble()
{
    uint64_t bits = 0;
    const auto b = take(8);
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    return std::bit_cast<double>(bits);
}

std::span<const uint8_t> tByteReader::take(size_t count)
{
    if (count > left())
        readError();
    const auto part = m_bytes.subspan(m_pos, count);
    m_pos += count;
    return part;
}

tChunk tByteReader::readChunk()
{
    tChunk chunk;
    std::memcpy(chunk.tag, take(4).data(), 4);
    const uint32_t size = readUInt32();
    chunk.data = take(size);
    return chunk;
}

// The product is taken in 64 bits so it cannot overflow, and a minItemBytes of 0 counts as 1. For
// example, a count of 10 with 8-byte items needs 80 bytes left.
int32_t tByteReader::readCount(size_t minItemBytes)
{
    const int32_t count = readInt32();
    if (count < 0 || static_cast<uint64_t>(count) * std::max<size_t>(minItemBytes, 1) > left())
        readError();
    return count;
}

// Skips the five magic bytes. Each chunk needs at least 8 bytes, which bounds the count before
// reserve allocates for it.
std::vector<tChunk> topChunks(std::span<const uint8_t> file)
{
    tByteReader r(file);
    r.take(5);
    const int32_t count = r.readCount(8);
    std::vector<tChunk> chunks;
    chunks.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        chunks.push_back(r.readChunk());
    return chunks;
}

bool isSafeLanguageName(std::string_view name)
{
    if (name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '-'))
            return false;
    return true;
}

std::string readLanguageName(std::span<const uint8_t> file)
{
    if (checkMagic(file, tPurpose::projectFile) == 0)
        return "*";
    for (const tChunk& chunk : topChunks(file))
        if (chunk.is("LA 1")) {
            std::string name(reinterpret_cast<const char*>(chunk.data.data()), chunk.data.size());
            if (!isSafeLanguageName(name))
                throw eLogoException(erZembrioProject);
            return name;
        }
    return {};
}

// The first four bytes are the declared little-endian size, checked against cap before any buffer
// is sized from it.
std::vector<uint8_t> inflateChunk(std::span<const uint8_t> data, uint64_t cap)
{
    tByteReader r(data);
    const uint32_t size = r.readUInt32();
    if (size > cap)
        readError();
    // A zlib stream: a two-byte header (deflate, no preset dictionary), the deflate data, and a four-byte
    // check value, which must lie inside the chunk and match the inflated bytes: a damaged picture must not
    // load as if it were whole.
    const auto stream = data.subspan(4);
    // The first byte must name deflate with a window code of at most 7, the second must not flag a
    // dictionary, and the two read big-endian must be a multiple of 31.
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8 || (stream[0] >> 4) > 7 || (stream[1] & 0x20)
        || (stream[0] * 256 + stream[1]) % 31 != 0)
        readError();
    z_stream z{};
    // A negative window size makes zlib expect raw deflate, so the header is skipped by hand and
    // the check value is verified below.
    if (inflateInit2(&z, -15) != Z_OK)
        readError();
    struct tInflateEnd {
        z_stream& z;
        ~tInflateEnd() { inflateEnd(&z); }
    } end{z}; // a stop request leaves the loop too
    // The header's size is only a claim: reserve no more than the stream can give (deflate expands at most
    // 1032 times), and grow past a first megabyte only as the output really comes.
    const size_t possible = std::min<size_t>(size, stream.size() * size_t(1032) + 64);
    std::vector<uint8_t> out(std::min<size_t>(possible, std::max<size_t>(1 << 20, stream.size() * 8)));
    z.next_in = const_cast<Bytef*>(stream.data() + 2);
    z.avail_in = static_cast<uInt>(std::min<size_t>(stream.size() - 2, std::numeric_limits<uInt>::max()));
    uint8_t beyond[1]; // room for one byte too many: a stream longer than declared shows itself here
    int status = Z_OK;
    // A chunk may inflate to hundreds of megabytes: a megabyte at a time, so that a stop request is seen.
    constexpr size_t kRound = size_t(1) << 20;
    tStopCheck stop;
    while (status == Z_OK) {
        // A full buffer that is still short of the declared size grows to twice its size plus
        // 4096, capped at the size.
        if (z.total_out == out.size() && out.size() < size)
            out.resize(std::min<size_t>(size_t(size), out.size() * 2 + 4096));
        if (z.total_out < out.size()) {
            z.next_out = out.data() + z.total_out;
            z.avail_out = static_cast<uInt>(std::min(out.size() - z.total_out, kRound));
            stop.step(z.avail_out);
        } else {
            // Output already holds the declared size, so any further byte lands in beyond, pushing
            // total_out past size and out of the loop.
            z.next_out = beyond;
            z.avail_out = 1;
        }
        status = inflate(&z, Z_NO_FLUSH);
        if (z.total_out > size)
            break;
    }
    // Success needs the stream's end, exactly the declared size, and four check bytes still inside
    // the chunk, where next_in now points.
    const bool complete = status == Z_STREAM_END && z.total_out == size && z.avail_in >= 4;
    const uint8_t* check = z.next_in;
    if (!complete)
        readError();
    out.resize(size);
    // The check value is stored big-endian, unlike the chunk's own fields, and must equal the
    // Adler-32 of the inflated bytes.
    const uint32_t expected = uint32_t(check[0]) << 24 | uint32_t(check[1]) << 16 | uint32_t(check[2]) << 8 | check[3];
    if (adler32(adler32(0, nullptr, 0), out.data(), static_cast<uInt>(out.size())) != expected)
        readError();
    return out;
}

std::vector<uint8_t> deflateChunk(std::span<const uint8_t> body, int compressionLevel)
{
    std::vector<uint8_t> out(4);
    putLe32(out.data(), static_cast<uint32_t>(body.size()));
    uLongf bound = compressBound(body.size());
    out.resize(4 + bound);
    if (compress2(out.data() + 4, &bound, body.data(), body.size(), zlibLevel(compressionLevel)) != Z_OK)
        throw eStreamError("Stream write error");
    out.resize(4 + bound);
    return out;
}

void tLgfWriter::beginFile(int version)
{
    const char magic[] = {'L', 'G', 'F', char('0' + version / 10), char('0' + version % 10)};
    m_out.insert(m_out.end(), magic, magic + 5);
    int32(0);
}

size_t tLgfWriter::beginChunk(std::string_view tag)
{
    const size_t start = m_out.size();
    m_out.insert(m_out.end(), tag.begin(), tag.begin() + 4);
    uint32(0);
    return start;
}

// The size excludes the 8-byte header: a chunk begun at 9 with 20 data bytes ends at 37 and
// records 20.
void tLgfWriter::endChunk(size_t start, bool topLevel)
{
    const size_t size = m_out.size() - start - 8;
    if (size > std::numeric_limits<uint32_t>::max())
        throw eStreamError("Stream write error");
    putLe32(m_out.data() + start + 4, static_cast<uint32_t>(size));
    if (topLevel) {
        if (m_out.size() < kHeaderSize)
            throw eStreamError("Stream write error");
        // The count sits right after the five magic bytes, so beginFile must have run on this
        // vector first.
        putLe32(m_out.data() + 5, le32(m_out.data() + 5) + 1);
    }
}

void tLgfWriter::chunk(std::string_view tag, std::span<const uint8_t> data, bool topLevel)
{
    const size_t start = beginChunk(tag);
    bytes(data);
    endChunk(start, topLevel);
}

void tLgfWriter::int32(int32_t v)
{
    uint32(static_cast<uint32_t>(v));
}

void tLgfWriter::uint32(uint32_t v)
{
    uint8_t b[4];
    putLe32(b, v);
    m_out.insert(m_out.end(), b, b + 4);
}

void tLgfWriter::real(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        m_out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

} // namespace zembrio::lgf
