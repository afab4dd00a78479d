/*
 * Turns rich-text-format text into one token per call to next, reading forward from m_pos. Braces
 * and plain bytes each become a token of their own. A backslash leads to a control word (which
 * controlWord also uses to pass over "\bin" data), a hex-escaped byte or a control symbol. Once
 * the text is used up, next keeps returning the end token.
 */
#include "controls/textboxes/RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace zembrio {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

tRtfToken tRtfTokenizer::next()
{
    tRtfToken token;
    // Line ends in the text only make it readable.
    while (m_pos < m_text.size() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
        ++m_pos;
    if (m_pos >= m_text.size())
        return token;
    const char c = m_text[m_pos++];
    if (c == '{') {
        token.kind = tRtfToken::tKind::groupStart;
    } else if (c == '}') {
        token.kind = tRtfToken::tKind::groupEnd;
    } else if (c != '\\') {
        token.kind = tRtfToken::tKind::text;
        token.byte = static_cast<unsigned char>(c);
    } else if (m_pos < m_text.size() && isLetter(m_text[m_pos])) {
        token = controlWord();
    } else if (m_pos >= m_text.size()) {
        // A backslash that ends the text escapes nothing.
        token.kind = tRtfToken::tKind::end;
    } else {
        // A backslash before a line end becomes a symbol holding that byte, which the reader takes
        // as a paragraph end. Only line ends at the start of a token are skipped, so in "\\\r\n"
        // the CR is the symbol and the next call skips the LF.
        unsigned high = 0, low = 0;
        if (m_text[m_pos] == '\'' && hexDigitAt(m_pos + 1, high) && hexDigitAt(m_pos + 2, low)) {
            token.kind = tRtfToken::tKind::hexByte;
            token.byte = static_cast<unsigned char>(high << 4 | low);
            m_pos += 3;
        } else {
            // A "\'" without two hex digits is a symbol the reader does not know; what follows is text.
            token.kind = tRtfToken::tKind::symbol;
            token.byte = static_cast<unsigned char>(m_text[m_pos++]);
        }
    }
    return token;
}

tRtfToken tRtfTokenizer::controlWord()
{
    tRtfToken token;
    token.kind = tRtfToken::tKind::word;
    const size_t start = m_pos;
    while (m_pos < m_text.size() && isLetter(m_text[m_pos]))
        ++m_pos;
    token.word = m_text.substr(start, m_pos - start);

    // A "-" counts as a sign only before a digit; otherwise it is left for the next token as text,
    // and the word has no parameter.
    const bool negative = m_pos + 1 < m_text.size() && m_text[m_pos] == '-' && isDigit(m_text[m_pos + 1]);
    if (negative)
        ++m_pos;
    // Long digit strings saturate instead of overflowing; all their digits are still consumed.
    int64_t value = 0;
    // kLimit is 2^31, so a negative number can reach exactly INT32_MIN ("-99999999999" gives
    // -2147483648), while a positive one is capped one lower ("\fs99999999999" gives 2147483647).
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    while (m_pos < m_text.size() && isDigit(m_text[m_pos])) {
        token.hasParameter = true;
        value = std::min(value * 10 + (m_text[m_pos] - '0'), kLimit);
        ++m_pos;
    }
    value = negative ? -value : std::min(value, kLimit - 1);
    token.parameter = static_cast<int32_t>(std::max(value, int64_t(std::numeric_limits<int32_t>::min())));
    // One space ends a control word and belongs to it.
    if (m_pos < m_text.size() && m_text[m_pos] == ' ')
        ++m_pos;

    if (token.word == "bin") {
        // A missing, zero or negative length passes over nothing. The space after the parameter is
        // already consumed, so "\bin3 abc" passes over exactly "abc".
        const size_t length = token.parameter > 0 ? size_t(token.parameter) : 0;
        m_pos += std::min(length, m_text.size() - m_pos);
        token.kind = tRtfToken::tKind::binary;
    }
    return token;
}

bool tRtfTokenizer::hexDigitAt(size_t at, unsigned& value) const
{
    if (at >= m_text.size())
        return false;
    const char c = m_text[at];
    if (isDigit(c))
        value = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = unsigned(c - 'A' + 10);
    else
        return false;
    return true;
}

} // namespace zembrio
