// Splits rich-text-format text into its tokens: group braces, control words with their parameters,
// control symbols, hex-escaped bytes and plain bytes. Binary data ("\binN") is passed over, never more
// than the bytes there are. Every token consumes at least one byte, so a loop over tokens ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace zembrio {

struct tRtfToken {
    enum class tKind { end, groupStart, groupEnd, word, symbol, hexByte, text, binary };

    tKind kind = tKind::end;
    std::string_view word;        // word: its name, letters only
    bool hasParameter = false;    // word: whether digits followed the name
    int32_t parameter = 0;        // word: the number, saturated to what 32 bits hold
    unsigned char byte = 0;       // symbol: the character after the backslash; hexByte, text: the byte
};

class tRtfTokenizer {
public:
    explicit tRtfTokenizer(std::string_view text) : m_text(text) {}

    tRtfToken next();

private:
    tRtfToken controlWord();
    bool hexDigitAt(size_t at, unsigned& value) const;

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace zembrio
