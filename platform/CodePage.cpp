/*
 * Converts between the runtime's single-byte code page and UTF-8. Bytes below 0x80 map to
 * themselves both ways. The upper half goes through one table, which codePageCharacter reads
 * forward and codePageByte searches backward for each decoded character. Encoding cannot fail.
 * Decoding either stops at the first bad sequence or replaces it, and utf8PrefixLength checks
 * well-formedness on its own.
 */
#include "platform/CodePage.h"

#include <cstdint>

namespace zembrio {

namespace {

// Unicode code points of the bytes 0x80 to 0xFF; U+FFFD for the five bytes the code page leaves unused.
constexpr char16_t kHighHalf[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Code points of the bytes 0x80 to 0x9F of the Western code page; U+FFFD for the five it leaves unused.
constexpr char16_t kWestern80To9F[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Only one to three bytes are written, which is enough because the tables hold char16_t values
// below 0x10000. For example, 0xE9 gives 0xC3 0xA9.
void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string codePageToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(codePageCharacter(b), out);
    }
    return out;
}

char32_t codePageCharacter(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(kHighHalf[byte - 0x80]);
}

char codePageByte(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    // This is a linear search of the 128 entries. U+FFFD is excluded so an unused byte is never
    // produced, and 0 can mean "lacking" because every upper-half byte is nonzero.
    for (int k = 0; k < 128; ++k)
        if (kHighHalf[k] == c && c != 0xFFFD)
            return static_cast<char>(0x80 + k);
    return 0;
}

char32_t windowsCodePageCharacter(int codePage, unsigned char byte)
{
    if (codePage != 1252)
        return codePageCharacter(byte);
    // Western: Latin-1 from 0xA0 on, typographic characters below it.
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    return kWestern80To9F[byte - 0x80];
}

namespace {

// Converts until the first byte that is no UTF-8 or character the code page lacks; with a substitute,
// that character (or the one bad byte) becomes the substitute and conversion goes on.
bool convertUtf8(std::string_view text, std::string& out, size_t& bad, char substitute)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // bad moves to the start of each sequence, so on failure it holds the offset of the
        // failing sequence's first byte.
        bad = i;
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            extra = -1;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end or by a byte that is not 10xxxxxx is bad. Only its
            // lead byte is skipped, so the next byte is tried again as a lead.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            // Each continuation byte adds six payload bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        const char byte = extra < 0 ? 0 : codePageByte(c);
        // codePageByte also returns 0 for U+0000, which is a real character, so the c != 0 test
        // keeps it.
        if (extra < 0 || (byte == 0 && c != 0)) {
            // A zero substitute means none, so conversion stops here, and out holds only what came
            // before the bad byte.
            if (!substitute)
                return false;
            out += substitute;
        } else {
            out += byte;
        }
        i += extra < 0 ? 1 : 1 + extra;
    }
    return true;
}

} // namespace

bool utf8ToCodePage(std::string_view text, std::string& out, size_t& bad)
{
    return convertUtf8(text, out, bad, 0);
}

std::string utf8ToCodePageLossy(std::string_view text)
{
    std::string out;
    size_t bad = 0;
    // With '?' as the substitute the conversion cannot return false, so its result goes unchecked.
    convertUtf8(text, out, bad, '?');
    return out;
}

size_t utf8PrefixLength(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // 0xC0 and 0xC1 are left out above as overlong leads. After 0xE0 the second byte must
            // be at least 0xA0, which rules out overlong forms. After 0xED it must be at most
            // 0x9F, which keeps out surrogates.
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // After 0xF0 the second byte must be at least 0x90 and after 0xF4 at most 0x8F, and
            // leads above 0xF4 fail, so nothing passes U+10FFFF.
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // A sequence cut off by the end counts as malformed: "a\xC3" gives 1.
        if (i + length > text.size())
            return i;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return i;
}

} // namespace zembrio
