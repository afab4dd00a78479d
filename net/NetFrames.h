// The bytes on the wire between runtimes: one message is a frame of byte 7, the length of its inner part
// in decimal, "!", and the inner part (a type byte, a counted list of strings, the body). No sockets here:
// the reader takes whatever bytes arrive, in any pieces, and hands back whole messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

struct tNetMessage {
    char type = 0;
    // The sender's nickname first, then the recipients (none: everybody).
    std::vector<std::string> strings;
    std::string body;

    bool operator==(const tNetMessage&) const = default;
};

inline constexpr char kFrameStart = 7;
// No peer may make us hold more than this for one message.
inline constexpr uint64_t kMaxInnerBytes = 64ull << 20;
// A length or a count is at most this many digits.
inline constexpr size_t kMaxDigits = 10;

std::string encodeFrame(const tNetMessage& message);

// Collects received bytes and takes whole messages out of them. A frame that breaks the format is dropped
// with everything buffered behind it (the stream has lost its footing); a frame that claims more than
// kMaxInnerBytes means the connection should go.
class tFrameReader {
public:
    enum class tResult { message, needMore, dropped, tooLarge };

    void append(std::string_view bytes);
    // The next message, if a whole one is there.
    tResult next(tNetMessage& message);
    size_t buffered() const { return m_buffer.size() - m_start; }

private:
    void dropAll();

    std::string m_buffer;
    size_t m_start = 0; // what came before was taken already
};

// Parses one inner part; false when it breaks the format (counts and lengths beyond the bytes left).
bool decodeInner(std::string_view inner, tNetMessage& message);

} // namespace zembrio
