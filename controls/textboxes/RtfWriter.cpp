/*
 * Turns a document into rich-text-format text in two passes: collectTables numbers every font
 * family and colour first, so the tables can be written ahead of the text, and the runs look up
 * the same indices again. m_written holds the format the reader will have at each point, and only
 * the control words that differ from it are written. The tables are never cleared and write moves
 * the output out, so each tRtfWriter serves one call.
 */
#include "controls/textboxes/RtfWriter.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace zembrio {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// The fonts or colours of a document, numbered in the order they first appear.
template <typename T>
class tTable {
public:
    // A new value gets the next index, and a known one keeps its first. So font 0, which "\deff0"
    // names, is the family of the document's first run.
    size_t indexOf(const T& value)
    {
        const auto [entry, added] = m_indices.try_emplace(value, m_entries.size());
        if (added)
            m_entries.push_back(value);
        return entry->second;
    }
    const std::vector<T>& entries() const { return m_entries; }

private:
    std::map<T, size_t> m_indices;
    std::vector<T> m_entries;
};

// Matches the reader's clamp of "\fs", so a size reads back the same: 0 becomes 24, 5000 becomes
// 3276 and 1 becomes 2.
int halfPointsOf(const tRichCharFormat& format)
{
    return format.halfPoints == 0 ? kDefaultHalfPoints
                                  : std::clamp(format.halfPoints, kMinHalfPoints, kMaxHalfPoints);
}

std::string_view alignmentWord(tRichAlignment alignment)
{
    switch (alignment) {
    case tRichAlignment::centre: return "qc";
    case tRichAlignment::right: return "qr";
    case tRichAlignment::justify: return "qj";
    case tRichAlignment::left: break;
    }
    return "ql";
}

// The format the reader starts with, in table indices.
struct tWrittenFormat {
    // -1 is no table index, so the first run always writes its "\f".
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;
};

class tRtfWriter {
public:
    std::string write(const tRichDocument& document);

private:
    void collectTables(const tRichDocument& document);
    void writeTables();
    void changeFormat(const tRichCharFormat& format);
    void toggle(bool& written, bool wanted, std::string_view on, std::string_view off);
    void controlWord(std::string_view name);
    void controlWord(std::string_view name, int parameter);
    void character(char32_t c, bool inFontName = false);
    void hexByte(unsigned char byte);
    void unicodeUnit(int unit);

    std::string m_out;
    bool m_delimit = false;              // the last thing written is a control word
    tTable<std::u32string> m_fonts;
    tTable<uint32_t> m_colours;          // index 0 of the written table (automatic) is not among them
    tWrittenFormat m_written;
};

std::string tRtfWriter::write(const tRichDocument& document)
{
    collectTables(document);
    m_out += '{';
    controlWord("rtf", 1);
    controlWord("ansi");
    controlWord("ansicpg", 1250);
    controlWord("deff", 0);
    writeTables();
    for (const tRichParagraph& paragraph : document.paragraphs) {
        // The reader's "\pard" resets only the alignment, so the character format carries over
        // between paragraphs and m_written stays true.
        controlWord("pard");
        controlWord(alignmentWord(paragraph.alignment));
        for (const tRichRun& run : paragraph.runs) {
            changeFormat(run.format);
            for (char32_t c : run.text)
                character(c);
        }
        // Every paragraph ends with its mark, the last one too, as the reader expects.
        controlWord("par");
        // The reader's tokenizer skips line ends, and a line end already ends the "\par" word, so
        // no space is needed after it.
        m_out += "\r\n";
        m_delimit = false;
    }
    m_out += "}";
    return std::move(m_out);
}

void tRtfWriter::collectTables(const tRichDocument& document)
{
    for (const tRichParagraph& paragraph : document.paragraphs)
        for (const tRichRun& run : paragraph.runs) {
            m_fonts.indexOf(run.format.family);
            if (run.format.colour)
                m_colours.indexOf(*run.format.colour);
        }
}

void tRtfWriter::writeTables()
{
    m_out += "{";
    controlWord("fonttbl");
    for (size_t k = 0; k < m_fonts.entries().size(); ++k) {
        m_out += "{";
        controlWord("f", int(k));
        controlWord("fnil");
        controlWord("fcharset", 238);
        for (char32_t c : m_fonts.entries()[k])
            character(c, true);
        m_out += ";}";
        m_delimit = false;
    }
    m_out += "}";
    m_delimit = false;
    if (!m_colours.entries().empty()) {
        m_out += "{";
        controlWord("colortbl");
        // This empty first entry is colour 0, the automatic colour. The collected colours are
        // therefore numbered from 1, which is why changeFormat adds 1.
        m_out += ";";
        m_delimit = false;
        for (uint32_t colour : m_colours.entries()) {
            controlWord("red", int(colour >> 16 & 0xFF));
            controlWord("green", int(colour >> 8 & 0xFF));
            controlWord("blue", int(colour & 0xFF));
            m_out += ";";
            m_delimit = false;
        }
        m_out += "}";
    }
    m_out += "\r\n";
    m_delimit = false;
}

void tRtfWriter::changeFormat(const tRichCharFormat& format)
{
    const int font = int(m_fonts.indexOf(format.family));
    if (font != m_written.font)
        controlWord("f", m_written.font = font);
    const int halfPoints = halfPointsOf(format);
    if (halfPoints != m_written.halfPoints)
        controlWord("fs", m_written.halfPoints = halfPoints);
    toggle(m_written.bold, format.bold, "b", "b0");
    toggle(m_written.italic, format.italic, "i", "i0");
    toggle(m_written.underline, format.underline, "ul", "ulnone");
    toggle(m_written.strike, format.strike, "strike", "strike0");
    // No colour is written as "\cf0", and table entry n as "\cf" with n + 1.
    const int colour = format.colour ? int(m_colours.indexOf(*format.colour)) + 1 : 0;
    if (colour != m_written.colour)
        controlWord("cf", m_written.colour = colour);
}

void tRtfWriter::toggle(bool& written, bool wanted, std::string_view on, std::string_view off)
{
    if (written != wanted)
        controlWord((written = wanted) ? on : off);
}

void tRtfWriter::controlWord(std::string_view name)
{
    m_out += '\\';
    m_out += name;
    m_delimit = true;
}

void tRtfWriter::controlWord(std::string_view name, int parameter)
{
    controlWord(name);
    m_out += std::to_string(parameter);
}

// In a font's name a plain ";" would end the entry.
void tRtfWriter::character(char32_t c, bool inFontName)
{
    if (c == U'\t') {
        controlWord("tab");
        return;
    }
    if (c == kLineBreak) {
        controlWord("line");
        return;
    }
    const bool special = c == U'\\' || c == U'{' || c == U'}';
    // Right after a control word, a letter, digit or space needs a space before it, or the reader
    // would join it to the word. The reader consumes that one space, so a text space there is
    // written as two. A backslash or brace already ends the word.
    if (c >= 0x20 && c < 0x7F && !(inFontName && c == U';')) {
        if (m_delimit && !special)
            m_out += ' ';
        if (special)
            m_out += '\\';
        m_out += char(c);
        m_delimit = false;
        return;
    }
    if (const char byte = codePageByte(c); byte != 0) {
        hexByte(static_cast<unsigned char>(byte));
        return;
    }
    // Beyond the 16 bits of one unit: the two halves, each with its stand-in.
    if (c > 0xFFFF) {
        unicodeUnit(int(0xD800 + ((c - 0x10000) >> 10)));
        unicodeUnit(int(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        unicodeUnit(int(c));
    }
}

void tRtfWriter::hexByte(unsigned char byte)
{
    m_out += "\\'";
    m_out += kHexDigits[byte >> 4];
    m_out += kHexDigits[byte & 0xF];
    m_delimit = false;
}

// Units above 32767 are written as negatives, as a signed 16-bit value.
void tRtfWriter::unicodeUnit(int unit)
{
    controlWord("u", unit > 0x7FFF ? unit - 0x10000 : unit);
    m_out += '?';
    m_delimit = false;
}

} // namespace

std::string writeRichText(const tRichDocument& document)
{
    return tRtfWriter().write(document);
}

} // namespace zembrio
