// Documents written as rich-text-format text: what the text looks like, and that reading it gives the
// document back.
#include "controls/textboxes/RtfReader.h"
#include "controls/textboxes/RtfWriter.h"

#include <gtest/gtest.h>

using namespace zembrio;

namespace {

// This builds the reader's format directly, with the size in half points, so 24 means 12 points;
// the flag letters work as in the other files.
tRichCharFormat format(std::u32string family, int halfPoints, std::string_view flags = "",
                       std::optional<uint32_t> colour = {})
{
    tRichCharFormat f;
    f.family = std::move(family);
    f.halfPoints = halfPoints;
    f.bold = flags.find('b') != flags.npos;
    f.italic = flags.find('i') != flags.npos;
    f.underline = flags.find('u') != flags.npos;
    f.strike = flags.find('s') != flags.npos;
    f.colour = colour;
    return f;
}

// Code page characters, characters it lacks (one beyond 16 bits), the format's own symbols, tabs and
// line breaks, and an empty last paragraph.
tRichDocument mixedDocument()
{
    tRichDocument document;
    document.paragraphs = {
        {tRichAlignment::centre,
         {{U"Příliš ", format(U"Arial", 20, "b")},
          {U"€Я\U0001F600 {x}\\", format(U"Courier", 24, "i", 0xFF0000)}}},
        {tRichAlignment::left, {{U"a\tb\u2028c", format(U"Arial", 24)}}},
        {tRichAlignment::left, {}},
    };
    return document;
}

} // namespace

TEST(RtfWriter, WritesTablesFormatChangesAndEscapedCharacters)
{
    EXPECT_EQ(writeRichText(mixedDocument()),
              "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}"
              "{\\f1\\fnil\\fcharset238 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n"
              "\\pard\\qc\\f0\\fs20\\b P\\'f8\\'edli\\'9a \\f1\\fs24\\b0\\i\\cf1\\'80\\u1071?\\u-10179?\\u-8704? "
              "\\{x\\}\\\\\\par\r\n"
              "\\pard\\ql\\f0\\i0\\cf0 a\\tab b\\line c\\par\r\n"
              "\\pard\\ql\\par\r\n"
              "}");
}

TEST(RtfWriter, ReadingWhatWasWrittenGivesTheDocumentBack)
{
    // This wraps a paragraph list into a document, so each case can be written inline.
    auto paragraphs = [](std::vector<tRichParagraph> list) {
        tRichDocument document;
        document.paragraphs = std::move(list);
        return document;
    };
    // The cases cover the edges of what is written: the smallest and largest sizes, black set
    // explicitly, which must not read back as automatic, an empty family, and font names that
    // contain the format's own symbols.
    const struct {
        const char* what;
        tRichDocument document;
    } cases[] = {
        {"mixed", mixedDocument()},
        {"empty", tRichDocument{}},
        {"every alignment, empty paragraphs between",
         paragraphs({{tRichAlignment::right, {{U"r", format(U"A", 24)}}},
                     {tRichAlignment::centre, {}},
                     {tRichAlignment::justify, {{U"j", format(U"A", 24)}}},
                     {tRichAlignment::left, {{U"l", format(U"A", 24)}}},
                     {tRichAlignment::centre, {}}})},
        {"every flag alone and together",
         paragraphs({{tRichAlignment::left,
                      {{U"b", format(U"A", 24, "b")}, {U"i", format(U"A", 24, "i")}, {U"u", format(U"A", 24, "u")},
                       {U"s", format(U"A", 24, "s")}, {U"all", format(U"A", 24, "bius")},
                       {U"none", format(U"A", 24)}}}})},
        {"extreme and odd sizes",
         paragraphs({{tRichAlignment::left,
                      {{U"a", format(U"A", kMinHalfPoints)}, {U"b", format(U"A", kMaxHalfPoints)},
                       {U"c", format(U"A", 21)}}}})},
        {"black is a colour, not the automatic one",
         paragraphs({{tRichAlignment::left,
                      {{U"a", format(U"A", 24, "", 0x000000)}, {U"b", format(U"A", 24)},
                       {U"c", format(U"A", 24, "", 0x123456)}, {U"d", format(U"A", 24, "", 0x000000)}}}})},
        {"font names with the format's symbols and other code pages",
         paragraphs({{tRichAlignment::left,
                      {{U"a", format(U"A;B{}\\", 24)}, {U"b", format(U"Český", 24)},
                       {U"c", format(U"日本", 24)}}}})},
        {"a run in no font",
         paragraphs({{tRichAlignment::left, {{U"a", format(U"", 24)}, {U"b", format(U"A", 24)}}}})},
        {"formats carried over empty paragraphs",
         paragraphs({{tRichAlignment::left, {{U"a", format(U"A", 30, "bu", 0xFF)}}},
                     {tRichAlignment::left, {}},
                     {tRichAlignment::left, {{U"b", format(U"A", 30, "bu", 0xFF)}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = writeRichText(c.document);
        SCOPED_TRACE(written);
        // The round trip needs the reader to rebuild every paragraph, run and format exactly,
        // compared with tRichDocument's equality.
        EXPECT_EQ(readRichText(written), c.document);
    }
}
