// Memory and file streams: the behaviour loaders rely on at ends, gaps and errors.
#include "core/errors/LogoException.h"
#include "core/streams/FileStream.h"
#include "core/streams/Stream.h"
#include "tests/support/ErrorCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace zembrio {
namespace {
using zembrio::testing::streamErrorOf;


TEST(MemoryStream, ReadWriteSeek)
{
    tMemoryStream s;
    s.WriteBuffer("abc", 3);
    // The checks on bytes 3 and 6 show WriteUInt32 storing the low byte first.
    s.WriteUInt32(0x04030201);
    EXPECT_EQ(s.Size(), 7);
    EXPECT_EQ(s.bytes()[3], 1);
    EXPECT_EQ(s.bytes()[6], 4);

    s.Seek(3, tSeekOrigin::begin);
    EXPECT_EQ(s.ReadUInt32(), 0x04030201u);
    // A short Read returns how many bytes it got, zero here at the end, while the fixed-size
    // ReadUInt32 raises a read error instead.
    EXPECT_EQ(s.Read(nullptr, 0), 0u);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0u);
    EXPECT_EQ(streamErrorOf([&] { s.ReadUInt32(); }), "Stream read error");

    // Writing past the end leaves a gap of zeros.
    s.Seek(2, tSeekOrigin::end);
    // Seek(2, end) on 7 bytes puts the position at 9, so this one-byte write makes the size 10
    // with bytes 7 and 8 zero.
    s.WriteBuffer("z", 1);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.bytes()[7], 0);

    EXPECT_EQ(streamErrorOf([&] { s.Seek(-11, tSeekOrigin::end); }), "Invalid stream position");
    EXPECT_EQ(s.Position(), 10); // a refused seek leaves the position alone
    // An offset that would overflow when added to the position gets the same refusal as one
    // landing below zero.
    EXPECT_EQ(streamErrorOf([&] { s.Seek(INT64_MAX, tSeekOrigin::current); }), "Invalid stream position");

    // Shrinking to 2 also pulls the position back from 10 to 2.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(std::string(s.bytes().begin(), s.bytes().end()), "ab");
}

// The view reads within its five bytes only: from position 1 a request for 8 gives 4, a seek past
// the end is allowed but reads nothing, Write raises and SetSize is ignored.
TEST(MemoryView, ReadsOnly)
{
    const char text[] = "hello";
    tMemoryView v(text, 5);
    char buf[8] = {};
    v.Seek(1, tSeekOrigin::begin);
    EXPECT_EQ(v.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "ello");
    v.Seek(100, tSeekOrigin::begin);
    EXPECT_EQ(v.Read(buf, 1), 0u);
    EXPECT_NE(streamErrorOf([&] { v.Write("x", 1); }), "(no error)");
    v.SetSize(0);
    EXPECT_EQ(v.Size(), 5);

    tMemoryStream copy;
    v.SetPosition(0);
    copy.CopyFrom(v, 5);
    EXPECT_EQ(copy.Size(), 5);
    v.SetPosition(3);
    // CopyFrom needs the full count from the source's position; from 3 only 2 of the 5 bytes
    // remain.
    EXPECT_EQ(streamErrorOf([&] { copy.CopyFrom(v, 5); }), "Stream read error");
}

TEST(FileStream, CreateReadBackAndResize)
{
    // A random suffix keeps separate runs from sharing one file.
    const auto path = (std::filesystem::temp_directory_path()
                       / ("zembrio-stream-" + std::to_string(std::random_device{}()))).string();
    {
        tFileStream f(path, tFileMode::create);
        f.WriteBuffer("0123456789", 10);
        EXPECT_EQ(f.Size(), 10);
        f.Seek(2, tSeekOrigin::begin);
        char buf[3];
        f.ReadBuffer(buf, 3);
        EXPECT_EQ(std::string(buf, 3), "234");
        f.WriteBuffer("x", 1); // a write right after a read lands at the position
        // The file now holds 01234x6789; cutting it to 6 leaves 01234x, which the read below
        // checks.
        f.SetSize(6);
        EXPECT_EQ(f.Size(), 6);
    }
    // The writer is destroyed with its block before this reopen; tryOpen reports failure by an
    // empty result, not an exception.
    auto f = tFileStream::tryOpen(path, tFileMode::read);
    ASSERT_TRUE(f);
    std::string text(6, '\0');
    f->ReadBuffer(text.data(), 6);
    EXPECT_EQ(text, "01234x");
    EXPECT_EQ(f->Write("y", 1), 0u);
    f.reset();
    std::filesystem::remove(path);

    // A missing file and a directory both give an empty result, whereas the constructor raises
    // with the quoted path.
    EXPECT_FALSE(tFileStream::tryOpen(path, tFileMode::read));
    EXPECT_FALSE(tFileStream::tryOpen(std::filesystem::temp_directory_path().string(), tFileMode::read));
    EXPECT_EQ(streamErrorOf([&] { tFileStream s(path, tFileMode::readWrite); }),
              "Cannot open file \"" + path + "\"");
}

} // namespace
} // namespace zembrio
