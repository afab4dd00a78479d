// The chunk container: the magic, the bounded walk, compressed chunks and the writer that back-patches.
#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "shell/ProjectSource.h"
#include "shell/lgf/LgfChunks.h"

#include <gtest/gtest.h>

#include <string>

using namespace zembrio;
using namespace zembrio::lgf;

namespace {

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Returns the error number checkMagic throws, or nullopt on success, in which case the returned
// version is also written through version when a pointer is given.
std::optional<errorConst> magicError(std::string_view text, tPurpose purpose, int* version = nullptr)
{
    try {
        const int v = checkMagic(bytesOf(text), purpose);
        if (version)
            *version = v;
        return std::nullopt;
    } catch (const eLogoException& e) {
        return e.number;
    }
}

TEST(LgfChunks, MagicByPurpose)
{
    // From the table: LGF04 as a graphic gives version 4 and LGF05 as a project 5; LGF03, a ZKQ01
    // package header and a BM header pass as a probe, and LGF03 and BM also pass as a project, all
    // with version 0, while LGF06 is refused as too new for either real purpose.
    const struct {
        const char* bytes;
        tPurpose purpose;
        int version;               // when no error
        std::optional<errorConst> error;
    } cases[] = {
        {"LGF04", tPurpose::graphicFile, 4, {}},
        {"LGF05", tPurpose::projectFile, 5, {}},
        {"LGF03", tPurpose::probe, 0, {}},
        {"LGF03", tPurpose::projectFile, 0, {}},
        {"LGF03", tPurpose::graphicFile, 0, erImageFile},
        {"LGF00", tPurpose::graphicFile, 0, erImageFile},
        {"LGF06", tPurpose::probe, 0, {}},
        {"LGF06", tPurpose::graphicFile, 0, erImageFileVersionPlugin},
        {"LGF06", tPurpose::projectFile, 0, erImageFileVersionPlugin},
        {"ZKQ01", tPurpose::projectFile, 0, erPackage},
        {"ZKQ01", tPurpose::probe, 0, {}},
        {"BM...", tPurpose::graphicFile, 0, erImageFile},
        {"BM...", tPurpose::projectFile, 0, {}},
        {"LGF", tPurpose::graphicFile, 0, erImageFile},
        {"LGFx4", tPurpose::probe, 0, {}},
    };
    for (const auto& c : cases) {
        // Starting at -1 means a success that reports no version cannot match even an expected 0.
        int version = -1;
        EXPECT_EQ(magicError(c.bytes, c.purpose, &version), c.error) << c.bytes;
        if (!c.error) {
            EXPECT_EQ(version, c.version) << c.bytes;
        }
    }
}

TEST(LgfChunks, WriterBackPatchesSizesAndCounts)
{
    std::vector<uint8_t> file;
    tLgfWriter w(file);
    w.beginFile(4);
    w.chunk("LA 1", bytesOf("deutsch"), true);
    // beginChunk returns where the chunk starts; endChunk takes that position back to patch in the
    // chunk's size once its bytes are written.
    const size_t text = w.beginChunk("TX 1");
    w.bytes(bytesOf("print 1"));
    w.endChunk(text, true);
    const auto chunks = topChunks(file);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(chunks[0].is("LA 1"));
    EXPECT_EQ(std::string(chunks[1].data.begin(), chunks[1].data.end()), "print 1");
    EXPECT_EQ(readLanguageName(file), "deutsch");
    // Bytes without a container header and language chunk read as the language "*".
    EXPECT_EQ(readLanguageName(bytesOf("print 1")), "*");
}

TEST(LgfChunks, DamagedContainersAreReadErrors)
{
    const std::string head = "LGF04";
    // Builds a four-byte little-endian chunk count from one byte: the cases are two chunks
    // declared with one present, a size near 2^31 over two bytes of data, a count of all ones that
    // reads as negative, and a header cut after two bytes of its tag.
    auto count = [](uint8_t n) { return std::string{char(n), 0, 0, 0}; };
    const std::string cases[] = {
        head + count(2) + "TX 1" + std::string("\x02\0\0\0", 4) + "ab",       // a count past the chunks
        head + count(1) + "TX 1" + std::string("\xff\xff\xff\x7f", 4) + "ab", // a size past the file
        head + std::string("\xff\xff\xff\xff", 4),                            // a negative count
        head + count(1) + "TX",                                               // a cut header
    };
    for (const std::string& c : cases)
        EXPECT_THROW(topChunks(bytesOf(c)), eStreamError);
}

TEST(LgfChunks, CompressedChunksRoundTripAtEveryLevel)
{
    std::vector<uint8_t> body(100000);
    // The values climb by one every 13 / 7 steps and wrap through the uint8_t cast, giving runs
    // that compress well: i = 0 and 1 give 0, i = 2 gives 1.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 7 / 13);
    for (int level : {1, 2, 3}) {
        const auto packed = deflateChunk(body, level);
        EXPECT_EQ(inflateChunk(packed), body) << level;
        if (level == 1) {
            // The first four bytes hold the declared size, so the zlib header starts at byte 4;
            // 0x78 0x01 is deflate with a 32 KB window and the fastest-level flag, with a valid
            // header check.
            EXPECT_EQ(packed[4], 0x78); // the fastest level's stream header
            EXPECT_EQ(packed[5], 0x01);
        }
    }
    // An empty body must also round-trip, to an empty vector.
    EXPECT_TRUE(inflateChunk(deflateChunk({}, 1)).empty());
}

// A project text of a few hundred megabytes inflates for seconds: a stop request ends it.
TEST(LgfChunks, InflatingEndsOnAStopRequest)
{
    // Eight megabytes of one byte compress to very little but take a while to inflate, so the stop
    // request has time to be seen.
    const auto packed = deflateChunk(std::vector<uint8_t>(8 << 20, 'x'), 1);
    tProcessState ps;
    // With ps in scope and a stop already requested, inflating must throw; once the request is
    // cleared, the same data inflate to the full eight megabytes.
    tProcessScope scope(ps);
    ps.requestStop();
    EXPECT_THROW(inflateChunk(packed), eTerminateException);
    ps.clearStopRequest();
    EXPECT_EQ(inflateChunk(packed).size(), size_t(8) << 20);
}

TEST(LgfChunks, CompressedChunksMustMatchTheirDeclaredSize)
{
    const std::vector<uint8_t> body(5000, 'x');
    const auto packed = deflateChunk(body, 1);
    // Rewrites the first four bytes, the declared size, little-endian: 5001 becomes 0x89 0x13 0x00
    // 0x00.
    auto withSize = [&](uint32_t size) {
        auto copy = packed;
        for (int i = 0; i < 4; ++i)
            copy[i] = static_cast<uint8_t>(size >> (8 * i));
        return copy;
    };
    EXPECT_THROW(inflateChunk(withSize(4999)), eStreamError); // more data than declared
    EXPECT_THROW(inflateChunk(withSize(5001)), eStreamError); // less
    EXPECT_THROW(inflateChunk(withSize(0xFFFFFFFF)), eStreamError); // beyond the cap: never reserved
    // The second argument is a cap on the inflated size; 5000 bytes against a cap of 4000 must be
    // refused.
    EXPECT_THROW(inflateChunk(packed, 4000), eStreamError);   // a smaller cap
    auto cut = packed;
    cut.resize(cut.size() - 3); // the stream ends outside its chunk
    EXPECT_THROW(inflateChunk(cut), eStreamError);
    auto broken = packed;
    // Byte 8 lies inside the deflate data, past the size and the two header bytes.
    broken[8] ^= 0x55;
    EXPECT_THROW(inflateChunk(broken), eStreamError);
    auto wrongCheck = packed;
    wrongCheck.back() ^= 0x01; // the data inflate to the right size, but not to what was written
    EXPECT_THROW(inflateChunk(wrongCheck), eStreamError);
    // Two bytes cannot even hold the four-byte declared size.
    EXPECT_THROW(inflateChunk(bytesOf("ab")), eStreamError);
    // The stream header: deflate only, a valid check, no preset dictionary.
    for (auto [cmf, flg] : {std::pair{0x79, 0x01}, {0x78, 0x02}, {0x78, 0x20 | 0x1B}, {0x88, 0x01}}) {
        auto header = packed;
        header[4] = static_cast<uint8_t>(cmf);
        header[5] = static_cast<uint8_t>(flg);
        EXPECT_THROW(inflateChunk(header), eStreamError) << cmf << " " << flg;
    }
}

TEST(LgfChunks, LanguageNamesMustBeSafeFileNameParts)
{
    // The empty name passes, as do hyphen and underscore; dots, slashes and spaces fail, and so
    // does a 33-character name.
    for (const char* good : {"english", "deutsch-ch", "lang_2", ""})
        EXPECT_TRUE(isSafeLanguageName(good)) << good;
    for (const char* bad : {"../etc", "a b", "x/y", "a.b", "abcdefghijabcdefghijabcdefghijabc"})
        EXPECT_FALSE(isSafeLanguageName(bad)) << bad;

    std::vector<uint8_t> file;
    tLgfWriter w(file);
    w.beginFile(5);
    // A language chunk that would climb out of a folder makes readProjectSource refuse the whole
    // project with erZembrioProject.
    w.chunk("LA 1", bytesOf("../../x"), true);
    w.chunk("TX 1", bytesOf("print 1"), true);
    try {
        readProjectSource(file);
        ADD_FAILURE() << "unsafe language name accepted";
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erZembrioProject);
    }
}

} // namespace
