/*
 * Turns messages into frames and takes them back out of a stream of received bytes. encodeFrame
 * builds the inner part (type byte, string count, counted strings, body) and wraps it as
 * kFrameStart, its length and "!". tFrameReader::next reads that outer length from what append
 * buffered, waits until the whole inner part is there, and parses it with decodeInner; m_start
 * marks what was already taken.
 */
#include "net/NetFrames.h"

namespace zembrio {

namespace {

// Writes the length in decimal, "!", then the text: "ab" becomes "2!ab", so the text itself needs
// no escaping.
void appendCounted(std::string& out, std::string_view text)
{
    out += std::to_string(text.size());
    out += '!';
    out += text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

enum class tNumber { read, partial, bad };

// A decimal number of 1 to kMaxDigits digits ended by "!", at pos; partial when the text ends first.
tNumber readNumber(std::string_view text, size_t& pos, uint64_t& value)
{
    value = 0;
    size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // At most ten digits keep value below 10^10, far from overflowing 64 bits; an eleventh
        // digit is bad even before any "!".
        if (++digits > kMaxDigits)
            return tNumber::bad;
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        ++pos;
    }
    // Running out of text, after some digits or none, is partial rather than bad, as the rest may
    // still arrive.
    if (pos == text.size())
        return tNumber::partial;
    if (digits == 0 || text[pos] != '!')
        return tNumber::bad;
    ++pos;
    return tNumber::read;
}

} // namespace

std::string encodeFrame(const tNetMessage& message)
{
    // Example: type 'm', strings {"x"}, body "hi" give the inner part "m1!1!xhi", 8 bytes, so the
    // frame is byte 7 followed by "8!m1!1!xhi".
    std::string inner(1, message.type);
    inner += std::to_string(message.strings.size());
    inner += '!';
    for (const std::string& s : message.strings)
        appendCounted(inner, s);
    // The body is not counted: it is whatever follows the last string up to the end of the inner
    // part.
    inner += message.body;
    std::string frame(1, kFrameStart);
    appendCounted(frame, inner);
    return frame;
}

bool decodeInner(std::string_view inner, tNetMessage& message)
{
    if (inner.empty())
        return false;
    message = {};
    message.type = inner[0];
    size_t pos = 1;
    uint64_t count = 0;
    if (readNumber(inner, pos, count) != tNumber::read)
        return false;
    // Each string takes at least two bytes ("0!"): a count beyond that is a lie, found before reserving.
    if (count > (inner.size() - pos) / 2)
        return false;
    message.strings.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        if (readNumber(inner, pos, length) != tNumber::read || length > inner.size() - pos)
            return false;
        message.strings.emplace_back(inner.substr(pos, static_cast<size_t>(length)));
        pos += static_cast<size_t>(length);
    }
    message.body = inner.substr(pos);
    return true;
}

void tFrameReader::append(std::string_view bytes)
{
    // What was taken is dropped before the buffer grows, so it holds at most one frame and what follows.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer += bytes;
}

void tFrameReader::dropAll()
{
    m_buffer.clear();
    m_start = 0;
}

tFrameReader::tResult tFrameReader::next(tNetMessage& message)
{
    const std::string_view rest = std::string_view(m_buffer).substr(m_start);
    if (rest.empty())
        return tResult::needMore;
    if (rest[0] != kFrameStart) {
        dropAll();
        return tResult::dropped;
    }
    size_t pos = 1;
    uint64_t length = 0;
    switch (readNumber(rest, pos, length)) {
    case tNumber::partial:
        return tResult::needMore;
    case tNumber::bad:
        dropAll();
        return tResult::dropped;
    case tNumber::read:
        break;
    }
    if (length > kMaxInnerBytes) {
        dropAll();
        return tResult::tooLarge;
    }
    // An inner part needs at least its type byte, so an empty one marks a broken stream.
    if (length == 0) {
        dropAll();
        return tResult::dropped;
    }
    if (rest.size() - pos < length)
        return tResult::needMore;
    if (!decodeInner(rest.substr(pos, static_cast<size_t>(length)), message)) {
        dropAll();
        return tResult::dropped;
    }
    // The frame is taken; once nothing is left behind it, the buffer is emptied at once.
    m_start += pos + static_cast<size_t>(length);
    if (m_start == m_buffer.size())
        dropAll();
    return tResult::message;
}

} // namespace zembrio
