#include "controls/textboxes/RtfReader.h"

#include "controls/textboxes/RtfTokenizer.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zembrio {

namespace {

constexpr int kOwnCodePage = 1250;
constexpr int kWesternCodePage = 1252;

// A character as a run may hold it: the code page's unused bytes become "?"; control characters other
// than the tab are dropped (a paragraph ends only through the format's own marks), and so are the
// noncharacters, which text documents use as marks of their own.
std::optional<char32_t> textCharacter(char32_t c)
{
    if (c == U'\uFFFD')
        return U'?';
    const bool control = (c < 0x20 && c != U'\t') || c == 0x7F || c == U'\u2029';
    const bool noncharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    if (control || noncharacter)
        return std::nullopt;
    return c;
}

tRichDocument readPlainText(std::string_view text)
{
    tRichDocument document;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            document.paragraphs.emplace_back();
        } else if (const auto c = textCharacter(codePageCharacter(static_cast<unsigned char>(text[i])))) {
            std::vector<tRichRun>& runs = document.paragraphs.back().runs;
            if (runs.empty())
                runs.emplace_back();
            runs.back().text += *c;
        }
    }
    return document;
}

enum class tDestination { text, fontTable, colourTable, skipped };

// What a group takes over from the group around it and loses at its end.
struct tGroupState {
    tDestination destination = tDestination::text;
    int font = -1;                 // an index into the font table; unknown ones mean the default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;                // an index into the colour table; 0 and unknown ones mean automatic
    tRichAlignment alignment = tRichAlignment::left;
    int fallbackLength = 1;        // how many characters after each "\uN" stand in for it
};

struct tFont {
    std::u32string name;
    int codePage = 0;              // 0: the document's
};

enum class tWord {
    ansicpg, deff, fonttbl, colortbl, f, fcharset, fs, b, i, ul, ulnone, strike, cf, red, green, blue,
    par, pard, plain, ql, qc, qr, qj, line, tab, u, uc, otherDestination,
};

const std::unordered_map<std::string_view, tWord>& knownWords()
{
    static const std::unordered_map<std::string_view, tWord> words = {
        {"ansicpg", tWord::ansicpg}, {"deff", tWord::deff}, {"fonttbl", tWord::fonttbl},
        {"colortbl", tWord::colortbl}, {"f", tWord::f}, {"fcharset", tWord::fcharset}, {"fs", tWord::fs},
        {"b", tWord::b}, {"i", tWord::i}, {"ul", tWord::ul}, {"ulnone", tWord::ulnone},
        {"strike", tWord::strike}, {"cf", tWord::cf}, {"red", tWord::red}, {"green", tWord::green},
        {"blue", tWord::blue}, {"par", tWord::par}, {"pard", tWord::pard}, {"plain", tWord::plain},
        {"ql", tWord::ql}, {"qc", tWord::qc}, {"qr", tWord::qr}, {"qj", tWord::qj}, {"line", tWord::line},
        {"tab", tWord::tab}, {"u", tWord::u}, {"uc", tWord::uc},
        // Destinations whose text is not part of the document, beyond those marked with "\*".
        {"info", tWord::otherDestination}, {"stylesheet", tWord::otherDestination},
        {"pict", tWord::otherDestination}, {"object", tWord::otherDestination},
        {"header", tWord::otherDestination}, {"headerl", tWord::otherDestination},
        {"headerr", tWord::otherDestination}, {"headerf", tWord::otherDestination},
        {"footer", tWord::otherDestination}, {"footerl", tWord::otherDestination},
        {"footerr", tWord::otherDestination}, {"footerf", tWord::otherDestination},
        {"footnote", tWord::otherDestination}, {"fldinst", tWord::otherDestination},
        {"pntext", tWord::otherDestination}, {"nonshppict", tWord::otherDestination},
        {"listtable", tWord::otherDestination}, {"listoverridetable", tWord::otherDestination},
        {"filetbl", tWord::otherDestination}, {"revtbl", tWord::otherDestination},
        {"xe", tWord::otherDestination}, {"tc", tWord::otherDestination},
    };
    return words;
}

// A code page by the character set a font names; 0 for the document's.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0: return kWesternCodePage;
    case 238: return kOwnCodePage;
    default: return 0;
    }
}

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

class tRtfReader {
public:
    explicit tRtfReader(std::string_view text) : m_tokens(text) {}

    tRichDocument read();

private:
    bool step(const tRtfToken& token);
    bool endGroup();
    void controlWord(const tRtfToken& token);
    void controlSymbol(unsigned char c);
    void textByte(unsigned char byte);
    void escapedCharacter(char32_t c);
    void unicodeCharacter(int32_t number);
    void character(char32_t c);
    void put(char32_t c);
    void flushSurrogate();
    void paragraphEnd();
    void fontEntryEnd();
    void colourEntryEnd();
    void formatChanged() { m_formatKnown = m_runMatches = false; }
    const tRichCharFormat& currentFormat();
    const tFont* font(int index) const;
    int codePage();
    tGroupState& state() { return m_groups.back(); }

    tRtfTokenizer m_tokens;
    std::vector<tGroupState> m_groups;     // the outermost group first; at most kMaxGroupDepth
    size_t m_skippedNesting = 0;           // groups inside a skipped one, or deeper than the cap
    int m_codePage = kOwnCodePage;
    int m_defaultFont = 0;
    std::map<int, tFont> m_fonts;
    int m_entryFont = 0;                   // the font table entry being read
    tFont m_entry;
    std::vector<std::optional<uint32_t>> m_colours;
    std::optional<uint32_t> m_entryColour; // the colour table entry being read
    int m_fallbackLeft = 0;                // stand-in characters of the last "\uN" still to pass over
    char32_t m_highSurrogate = 0;          // the first half of a character beyond U+FFFF
    tRichDocument m_document;
    // The current group's format and code page resolved through the tables, worked out again only after
    // a change.
    bool m_formatKnown = false;
    tRichCharFormat m_format;
    int m_formatCodePage = kOwnCodePage;
    bool m_runMatches = false;             // the paragraph's last run is in that format
};

tRichDocument tRtfReader::read()
{
    // The outermost group; its "{" is the one that made this rich text.
    m_tokens.next();
    m_groups.emplace_back();
    for (tRtfToken token = m_tokens.next(); token.kind != tRtfToken::tKind::end; token = m_tokens.next())
        if (!step(token))
            break;
    flushSurrogate();
    m_document.paragraphs.back().alignment = state().alignment;
    // Writers end the last paragraph with a mark too: the empty one after it is no paragraph.
    if (m_document.paragraphs.size() > 1 && m_document.paragraphs.back().runs.empty())
        m_document.paragraphs.pop_back();
    return std::move(m_document);
}

// False once the outermost group has ended.
bool tRtfReader::step(const tRtfToken& token)
{
    using enum tRtfToken::tKind;
    // Stand-ins and halves of a character do not reach across a group's brace.
    if (token.kind == groupStart || token.kind == groupEnd) {
        m_fallbackLeft = 0;
        flushSurrogate();
        formatChanged();
    }
    if (m_skippedNesting > 0 || state().destination == tDestination::skipped) {
        if (token.kind == groupStart)
            ++m_skippedNesting;
        else if (token.kind == groupEnd && m_skippedNesting > 0)
            --m_skippedNesting;
        else if (token.kind == groupEnd)
            return endGroup();
        return true;
    }
    switch (token.kind) {
    case groupStart:
        if (m_groups.size() < kMaxGroupDepth)
            m_groups.push_back(state());
        else
            ++m_skippedNesting;
        break;
    case groupEnd: return endGroup();
    case word: controlWord(token); break;
    case symbol: controlSymbol(token.byte); break;
    case hexByte: escapedCharacter(windowsCodePageCharacter(codePage(), token.byte)); break;
    case text: textByte(token.byte); break;
    case binary:
    case end: break;
    }
    return true;
}

// False at the end of the outermost group, which ends the document.
bool tRtfReader::endGroup()
{
    // An entry may end with its group instead of a ";"; one without a name is none.
    if (state().destination == tDestination::fontTable) {
        if (!m_entry.name.empty())
            fontEntryEnd();
        m_entry = {};
    }
    if (m_groups.size() == 1)
        return false;
    m_groups.pop_back();
    return true;
}

void tRtfReader::controlWord(const tRtfToken& token)
{
    const auto known = knownWords().find(token.word);
    if (known == knownWords().end())
        return;
    formatChanged();
    tGroupState& s = state();
    const int32_t n = token.parameter;
    // Toggles: a bare word or any number but 0 switches on.
    const bool on = !token.hasParameter || n != 0;
    switch (known->second) {
    case tWord::ansicpg: m_codePage = n == kWesternCodePage ? kWesternCodePage : kOwnCodePage; break;
    case tWord::deff: m_defaultFont = n; break;
    case tWord::fonttbl: s.destination = tDestination::fontTable; break;
    case tWord::colortbl: s.destination = tDestination::colourTable; break;
    case tWord::f:
        if (s.destination == tDestination::fontTable)
            m_entryFont = n;
        else
            s.font = n;
        break;
    case tWord::fcharset:
        if (s.destination == tDestination::fontTable)
            m_entry.codePage = charsetCodePage(n);
        break;
    case tWord::fs:
        s.halfPoints = token.hasParameter ? std::clamp(n, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case tWord::b: s.bold = on; break;
    case tWord::i: s.italic = on; break;
    case tWord::ul: s.underline = on; break;
    case tWord::ulnone: s.underline = false; break;
    case tWord::strike: s.strike = on; break;
    case tWord::cf: s.colour = n; break;
    case tWord::red:
    case tWord::green:
    case tWord::blue:
        if (s.destination == tDestination::colourTable) {
            const int shift = known->second == tWord::red ? 16 : known->second == tWord::green ? 8 : 0;
            const uint32_t component = uint32_t(std::clamp(n, 0, 255)) << shift;
            m_entryColour = (m_entryColour.value_or(0) & ~(0xFFu << shift)) | component;
        }
        break;
    case tWord::par: paragraphEnd(); break;
    case tWord::pard: s.alignment = tRichAlignment::left; break;
    case tWord::plain: {
        const tGroupState plain;
        s.font = plain.font;
        s.halfPoints = plain.halfPoints;
        s.bold = s.italic = s.underline = s.strike = false;
        s.colour = plain.colour;
        break;
    }
    case tWord::ql: s.alignment = tRichAlignment::left; break;
    case tWord::qc: s.alignment = tRichAlignment::centre; break;
    case tWord::qr: s.alignment = tRichAlignment::right; break;
    case tWord::qj: s.alignment = tRichAlignment::justify; break;
    case tWord::line: character(kLineBreak); break;
    case tWord::tab: character(U'\t'); break;
    case tWord::u: unicodeCharacter(n); break;
    case tWord::uc: s.fallbackLength = std::max(n, 0); break;
    case tWord::otherDestination: s.destination = tDestination::skipped; break;
    }
}

void tRtfReader::controlSymbol(unsigned char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}': escapedCharacter(c); break;
    case '~': escapedCharacter(U'\u00A0'); break;
    case '_': escapedCharacter(U'\u2011'); break;
    // "\*": a destination a reader may pass over when it does not know it.
    case '*': state().destination = tDestination::skipped; break;
    // A backslash before a line end marks a paragraph end.
    case '\r':
    case '\n': paragraphEnd(); break;
    default: break;
    }
}

void tRtfReader::textByte(unsigned char byte)
{
    // A plain ";" ends an entry of a table; an escaped one belongs to a font's name.
    if (byte == ';' && state().destination == tDestination::fontTable)
        fontEntryEnd();
    else if (byte == ';' && state().destination == tDestination::colourTable)
        colourEntryEnd();
    else
        escapedCharacter(windowsCodePageCharacter(codePage(), byte));
}

// A character written in the code page: one of the stand-ins of a "\uN" before it, or text.
void tRtfReader::escapedCharacter(char32_t c)
{
    if (m_fallbackLeft > 0)
        --m_fallbackLeft;
    else
        character(c);
}

void tRtfReader::unicodeCharacter(int32_t number)
{
    m_fallbackLeft = state().fallbackLength;
    // Numbers above 32767 are written as negatives, the way a signed 16-bit value reads.
    const int32_t unit = number < 0 ? number + 0x10000 : number;
    if (number < -0x8000 || number > 0xFFFF) {
        character(U'?');
    } else if (isLowSurrogate(char32_t(unit)) && m_highSurrogate != 0) {
        const char32_t whole = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (char32_t(unit) - 0xDC00);
        m_highSurrogate = 0;
        put(whole);
    } else {
        character(char32_t(unit));
    }
}

void tRtfReader::character(char32_t c)
{
    flushSurrogate();
    if (isHighSurrogate(c))
        m_highSurrogate = c;
    else
        put(isLowSurrogate(c) ? U'?' : c);
}

void tRtfReader::put(char32_t c)
{
    const auto kept = textCharacter(c);
    if (!kept)
        return;
    if (state().destination == tDestination::text) {
        const tRichCharFormat& format = currentFormat();
        std::vector<tRichRun>& runs = m_document.paragraphs.back().runs;
        if (runs.empty() || (!m_runMatches && runs.back().format != format))
            runs.push_back({{}, format});
        m_runMatches = true;
        runs.back().text += *kept;
    } else if (state().destination == tDestination::fontTable)
        m_entry.name += *kept;
}

// Half a character with no second half is no character.
void tRtfReader::flushSurrogate()
{
    if (m_highSurrogate == 0)
        return;
    m_highSurrogate = 0;
    put(U'?');
}

void tRtfReader::paragraphEnd()
{
    if (state().destination != tDestination::text)
        return;
    flushSurrogate();
    m_document.paragraphs.back().alignment = state().alignment;
    m_document.paragraphs.emplace_back();
}

void tRtfReader::fontEntryEnd()
{
    m_fonts[m_entryFont] = std::move(m_entry);
    m_entry = {};
    formatChanged();
}

void tRtfReader::colourEntryEnd()
{
    m_colours.push_back(m_entryColour);
    m_entryColour.reset();
    formatChanged();
}

const tRichCharFormat& tRtfReader::currentFormat()
{
    if (m_formatKnown)
        return m_format;
    const tGroupState& s = m_groups.back();
    static const tFont none;
    const tFont* const found = font(s.font);
    const tFont& current = found ? *found : none;
    m_format.family = current.name;
    m_format.halfPoints = s.halfPoints;
    m_format.bold = s.bold;
    m_format.italic = s.italic;
    m_format.underline = s.underline;
    m_format.strike = s.strike;
    m_format.colour.reset();
    if (s.colour > 0 && size_t(s.colour) < m_colours.size())
        m_format.colour = m_colours[size_t(s.colour)];
    // Bytes in a font's name are in the code page of the entry, those of the text in that of its font.
    const tFont& coded = s.destination == tDestination::fontTable ? m_entry : current;
    m_formatCodePage = coded.codePage != 0 ? coded.codePage : m_codePage;
    m_formatKnown = true;
    return m_format;
}

const tFont* tRtfReader::font(int index) const
{
    auto font = m_fonts.find(index);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    return font == m_fonts.end() ? nullptr : &font->second;
}

int tRtfReader::codePage()
{
    currentFormat();
    return m_formatCodePage;
}

} // namespace

bool isRichText(std::string_view text)
{
    return text.starts_with("{\\rtf");
}

tRichDocument readRichText(std::string_view rtfOrPlain)
{
    if (!isRichText(rtfOrPlain))
        return readPlainText(rtfOrPlain);
    return tRtfReader(rtfOrPlain).read();
}

} // namespace zembrio
