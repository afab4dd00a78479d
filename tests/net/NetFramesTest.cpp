// The bytes between runtimes without any socket: the framing of one message, messages cut into any
// pieces or run together, and what a hostile peer may send instead (lies in lengths and counts, bytes
// out of step, frames too large).
#include "net/NetFrames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace zembrio;

namespace {

// Calls next until the reader wants more bytes; each message is collected, and every other result
// (dropped, tooLarge) goes to others when given, else is ignored, and the loop goes on asking
// after it.
std::vector<tNetMessage> readAll(tFrameReader& reader, std::vector<tFrameReader::tResult>* others = nullptr)
{
    std::vector<tNetMessage> messages;
    for (;;) {
        tNetMessage m;
        const tFrameReader::tResult r = reader.next(m);
        if (r == tFrameReader::tResult::message) {
            messages.push_back(std::move(m));
            continue;
        }
        if (r == tFrameReader::tResult::needMore)
            return messages;
        if (others)
            others->push_back(r);
    }
}

// Any type byte, zero to five strings of up to 20 bytes, and a body of up to 300 bytes, each byte
// drawn from all 256, so NULs, '!' digits and the start byte 0x07 turn up inside fields where they
// must not be taken for framing.
tNetMessage randomMessage(std::mt19937& random)
{
    auto bytes = [&](size_t most) {
        std::string s(std::uniform_int_distribution<size_t>(0, most)(random), '\0');
        for (char& c : s)
            c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        return s;
    };
    tNetMessage m;
    m.type = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    const size_t count = std::uniform_int_distribution<size_t>(0, 5)(random);
    for (size_t i = 0; i < count; ++i)
        m.strings.push_back(bytes(20));
    m.body = bytes(300);
    return m;
}

TEST(NetFrames, TheFrameOfAWordFromAlice)
{
    // The inner part is "w1!5!alicehi": type w, count 1, a 5-byte string "alice", body "hi"; 1 + 2
    // + 2 + 5 + 2 = 12 bytes, hence the start byte then "12!".
    EXPECT_EQ(encodeFrame({'w', {"alice"}, "hi"}), std::string("\x07") + "12!w1!5!alicehi");
}

TEST(NetFrames, RandomMessagesComeBackTheSameWhateverThePieces)
{
    // A fixed seed, so a failing stream is the same on every run.
    std::mt19937 random(37);
    std::vector<tNetMessage> sent;
    std::string stream;
    for (int i = 0; i < 300; ++i) {
        sent.push_back(randomMessage(random));
        stream += encodeFrame(sent.back());
    }
    tFrameReader whole;
    whole.append(stream);
    EXPECT_EQ(readAll(whole), sent);

    // One byte per append, so every frame is split at every possible place; the reader must keep
    // partial frames between appends.
    tFrameReader byteByByte;
    std::vector<tNetMessage> got;
    for (char c : stream) {
        byteByByte.append(std::string_view(&c, 1));
        for (tNetMessage& m : readAll(byteByByte))
            got.push_back(std::move(m));
    }
    EXPECT_EQ(got, sent);
    // After the last complete frame nothing stays buffered.
    EXPECT_EQ(byteByByte.buffered(), 0u);

    tFrameReader randomPieces;
    got.clear();
    for (size_t at = 0; at < stream.size();) {
        // Pieces of 1 to 700 bytes, the last cut to what is left, so some pieces end mid-frame and
        // others hold several frames.
        const size_t n = std::min(stream.size() - at, std::uniform_int_distribution<size_t>(1, 700)(random));
        randomPieces.append(std::string_view(stream).substr(at, n));
        at += n;
        for (tNetMessage& m : readAll(randomPieces))
            got.push_back(std::move(m));
    }
    EXPECT_EQ(got, sent);
}

TEST(NetFrames, MalformedFramesAreDroppedWithTheRestOfTheBuffer)
{
    using R = tFrameReader::tResult;
    // Each bad case puts this good frame after its bad bytes; a count of 0 messages shows the good
    // frame is thrown away with the rest of the buffer.
    const std::string good = encodeFrame({'w', {"bob"}, "ok"});
    struct tCase {
        const char* what;
        std::string bytes;
        std::vector<R> results; // besides the messages
        size_t messages;
    };
    const std::vector<tCase> cases = {
        {"no start byte", "x" + good, {R::dropped}, 0},
        {"a length without digits", "\x07!w0!" + good, {R::dropped}, 0},
        {"a letter in the length", "\x07" "1a!w0!" + good, {R::dropped}, 0},
        {"eleven digits", "\x07" "00000000001!w" + good, {R::dropped}, 0},
        {"an empty inner part", "\x07" "0!" + good, {R::dropped}, 0},
        {"a count beyond the bytes", "\x07" "5!w99!" + good, {R::dropped}, 0},
        {"a string longer than the rest", "\x07" "8!w1!9!ab" + good, {R::dropped}, 0},
        {"a count without its mark", "\x07" "3!w12" + good, {R::dropped}, 0},
        {"a length over the cap", "\x07" "67108865!w", {R::tooLarge}, 0},
        {"the largest length waits for its bytes", "\x07" "67108864!w0!", {}, 0},
        {"a good frame then garbage", good + "garbage", {R::dropped}, 1},
        {"ten digits are still a length", "\x07" "0000000004!w0!x", {}, 1},
    };
    for (const tCase& c : cases) {
        tFrameReader reader;
        reader.append(c.bytes);
        std::vector<R> results;
        // In the ten-digit case "0000000004" the inner part "w0!x" is type w, no strings, body
        // "x", hence one message; "the largest length" case ends with no result at all, only
        // needMore.
        EXPECT_EQ(readAll(reader, &results).size(), c.messages) << c.what;
        EXPECT_EQ(results, c.results) << c.what;
        // Nothing of the bad frame stays to spoil the next one.
        if (!c.results.empty()) {
            EXPECT_EQ(reader.buffered(), 0u) << c.what;
            // A fresh good frame after the drop decodes, so the reader is left usable.
            reader.append(good);
            EXPECT_EQ(readAll(reader).size(), 1u) << c.what;
        }
    }
}

TEST(NetFrames, ACountThatClaimsMillionsReservesNothing)
{
    tNetMessage m;
    // Counts of 4000000000 and 9999999999 in inputs of a few bytes are refused.
    EXPECT_FALSE(decodeInner("w4000000000!", m));
    EXPECT_FALSE(decodeInner("w9999999999!1!a", m));
    ASSERT_TRUE(decodeInner("w2!0!0!body", m));
    // "2!0!0!" is a count of two strings of length zero each, leaving "body" as the body.
    EXPECT_EQ(m, (tNetMessage{'w', {"", ""}, "body"}));
}

} // namespace
