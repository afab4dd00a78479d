// Rich-text-format text and plain text read into paragraphs of formatted runs: the formats the subset
// carries, the code pages, and input that is damaged, deep, huge or not rich text at all.
#include "controls/textboxes/RtfReader.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace zembrio;

namespace {

// Converting through QString turns UTF-32 into UTF-8, so the output compares byte for byte with
// the UTF-8 literals of this file.
std::string utf8(const std::u32string& text)
{
    return QString::fromStdU32String(text).toStdString();
}

// A document in one line: paragraphs split by "|", each opened by its alignment when not left, each run
// as "[font size flags colour]text"; parts the format leaves open are not shown.
std::string describe(const tRichDocument& document)
{
    std::string out;
    for (const tRichParagraph& paragraph : document.paragraphs) {
        // A bar goes only between paragraphs: N paragraphs give N-1 bars, so an empty last
        // paragraph shows as a trailing "|".
        if (&paragraph != &document.paragraphs.front())
            out += "|";
        // The table is indexed by the alignment's integer value, in the enum's order, and left
        // adds nothing.
        static const char* const alignments[] = {"", "(centre)", "(right)", "(justify)"};
        out += alignments[int(paragraph.alignment)];
        for (const tRichRun& run : paragraph.runs) {
            const tRichCharFormat& f = run.format;
            // The family leads, and add puts a space only after something is already there, so a
            // run with no family starts straight with its size.
            std::string format = utf8(f.family);
            auto add = [&](const std::string& part) { format += (format.empty() ? "" : " ") + part; };
            // A size of zero means the size was left open and is not shown. Otherwise it is
            // halved: 31 half points give "15.5pt" and 24 give "12pt", since QString::number drops
            // a zero fraction.
            if (f.halfPoints != 0)
                add(QString::number(f.halfPoints / 2.0).toStdString() + "pt");
            if (f.bold)
                add("b");
            if (f.italic)
                add("i");
            if (f.underline)
                add("u");
            if (f.strike)
                add("s");
            // No colour means the automatic one and is not shown. A set colour prints as six hex
            // digits, so 0x0080ff gives "#0080ff".
            if (f.colour)
                add(QString::asprintf("#%06x", *f.colour).toStdString());
            std::string shown;
            // A line break shows as <br> so that it cannot be mistaken for the "|" between
            // paragraphs.
            for (char32_t c : run.text)
                shown += c == kLineBreak ? std::string("<br>") : utf8(std::u32string(1, c));
            out += "[" + format + "]" + shown;
        }
    }
    return out;
}

struct tReadCase {
    const char* what;
    std::string input;
    std::string expected;
};

// The trace names the failing case, because every case shares one EXPECT.
void expectReads(const std::vector<tReadCase>& cases)
{
    for (const tReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(readRichText(c.input)), c.expected);
    }
}

// The table defines fonts 0 and 1 and is spliced into inputs that need named fonts.
const std::string kFonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}";

} // namespace

TEST(RtfReader, TextThatIsNotRichTextIsPlainTextInTheCodePage)
{
    // Plain text has no formats, so every run shows as "[]". A trailing line end opens an empty
    // last paragraph, as in the second case.
    expectReads({
        {"one line", "Hello", "[]Hello"},
        {"each line end begins a paragraph", "a\r\nb\rc\nd\r\n", "[]a|[]b|[]c|[]d|"},
        {"code page bytes", "\xe8\x9a\x80\x81", "[]čš€?"},
        {"control characters other than tabs", "a\x01\tb\x7f", "[]a\tb"},
        {"almost the mark", "{\\rt", "[]{\\rt"},
        {"the mark not at the start", " {\\rtf1 x}", "[] {\\rtf1 x}"},
        {"nothing", "", ""},
    });
}

TEST(RtfReader, CharacterFormatsFollowGroupsAndControlWords)
{
    // Adjacent runs with equal formats come out merged. In the clamping case \fs0 and \fs-7 both
    // give 1pt, so "b" and "c" form one run, a huge value stops at 1638pt, and a bare \fs keeps
    // the 12pt default.
    expectReads({
        {"default format", "{\\rtf1 Hello}", "[12pt]Hello"},
        {"fonts and sizes", "{\\rtf1\\deff0" + kFonts + "\\f0\\fs20 a\\f1\\fs31 b}",
         "[Arial 10pt]a[Courier New 15.5pt]b"},
        {"toggles on and off", "{\\rtf1 \\b b\\b0\\i i\\i0\\ul u\\ulnone\\strike s\\strike0 n\\ul1 u\\ul0 n}",
         "[12pt b]b[12pt i]i[12pt u]u[12pt s]s[12pt]n[12pt u]u[12pt]n"},
        {"a group gives back the format", "{\\rtf1 a{\\b\\i b{\\ul c}d}e}",
         "[12pt]a[12pt b i]b[12pt b i u]c[12pt b i]d[12pt]e"},
        {"plain resets", "{\\rtf1" + kFonts + "\\f1\\fs40\\b\\cf1 a\\plain b}", "[Courier New 20pt b]a[Arial 12pt]b"},
        {"colours", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\\cf1 r\\cf2 g\\cf0 a}",
         "[12pt #ff0000]r[12pt #0080ff]g[12pt]a"},
        {"font sizes clamped", "{\\rtf1\\fs99999999999999 a\\fs0 b\\fs-7 c\\fs d\\fs3 e}",
         "[1638pt]a[1pt]bc[12pt]d[1.5pt]e"},
        {"unknown words pass", "{\\rtf1\\foo\\bar-12 a\\b\\zz99 b}", "[12pt]a[12pt b]b"},
    });
}

TEST(RtfReader, UnknownFontsAndColoursGiveTheDefaults)
{
    // An unknown font number falls back to the font named by \deff, and to no family when that
    // number is unknown too.
    expectReads({
        {"the default font", "{\\rtf1\\deff1" + kFonts + "\\f7 a\\f-1 b\\f0 c}", "[Courier New 12pt]ab[Arial 12pt]c"},
        {"no default font either", "{\\rtf1\\deff5" + kFonts + "\\f9 a}", "[12pt]a"},
        {"no font table", "{\\rtf1\\f3 a}", "[12pt]a"},
        {"a later entry replaces one of the same number", "{\\rtf1{\\fonttbl{\\f0 A;}{\\f0 B;}}\\f0 x}", "[B 12pt]x"},
        {"an entry ended by its group", "{\\rtf1{\\fonttbl{\\f0 Arial}}\\f0 x}", "[Arial 12pt]x"},
        {"entries without groups", "{\\rtf1{\\fonttbl\\f0 A;\\f1 B;}\\f1 x}", "[B 12pt]x"},
        {"colour beyond the table", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf2 a\\cf-4 b\\cf1 c}",
         "[12pt]ab[12pt #010203]c"},
        {"colour components clamped", "{\\rtf1{\\colortbl;\\red999\\green-5;}\\cf1 a}", "[12pt #ff0000]a"},
    });
}

TEST(RtfReader, ParagraphsLineBreaksAndTabs)
{
    // A paragraph takes the alignment in force when its \par arrives, and \pard resets it to left.
    // A single final \par closes the last paragraph without opening an empty one.
    expectReads({
        {"alignment holds at the paragraph's end", "{\\rtf1\\qc a\\par\\pard b\\par\\qr c\\par\\qj d}",
         "(centre)[12pt]a|[12pt]b|(right)[12pt]c|(justify)[12pt]d"},
        {"the mark that ends the last paragraph", "{\\rtf1 a\\par}", "[12pt]a"},
        {"an empty last paragraph", "{\\rtf1 a\\par\\par}", "[12pt]a|"},
        {"nothing", "{\\rtf1}", ""},
        {"line break and tab", "{\\rtf1 a\\line b\\tab c}", "[12pt]a<br>b\tc"},
        {"a backslash before a line end", "{\\rtf1 a\\\r\nb}", "[12pt]a|[12pt]b"},
        {"line ends in the text are no text", "{\\rtf1 a\r\nb\rc}", "[12pt]abc"},
        {"escaped symbols", "{\\rtf1 \\\\\\{\\}\\~\\_\\-x}", "[12pt]\\{}\u00a0\u2011x"},
    });
}

TEST(RtfReader, BytesAreInTheCodePageTheTextNames)
{
    // Each expected string shows which code page a case is read in. A font's \fcharset overrides
    // the document's page for that font's runs and for the bytes of its name.
    expectReads({
        {"ours by default", "{\\rtf1 \\'e8\\'9a\\'8a}", "[12pt]čšŠ"},
        {"Western", "{\\rtf1\\ansi\\ansicpg1252 \\'e8\\'9c\\'83}", "[12pt]èœƒ"},
        {"others read as ours", "{\\rtf1\\ansicpg437 \\'e8}", "[12pt]č"},
        {"raw bytes too", "{\\rtf1\\ansicpg1252 \xe8}", "[12pt]è"},
        {"a font's character set",
         "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 W;}{\\f1\\fcharset238 E;}}\\f0\\'e8\\f1\\'e8}",
         "[W 12pt]è[E 12pt]č"},
        {"bytes in a font's name", "{\\rtf1{\\fonttbl{\\f0\\fcharset238 \\'c8esk\\'fd;}}\\f0 x}", "[Český 12pt]x"},
        {"escaped semicolon in a font's name", "{\\rtf1{\\fonttbl{\\f0 A\\'3bB;}}\\f0 x}", "[A;B 12pt]x"},
        {"unused bytes", "{\\rtf1 \\'81}", "[12pt]?"},
        {"escaped control characters", "{\\rtf1 a\\'0d\\'00b}", "[12pt]ab"},
        {"a broken escape", "{\\rtf1 a\\'zq\\'4}", "[12pt]azq4"},
    });
}

TEST(RtfReader, UnicodeCharactersAndTheirStandIns)
{
    expectReads({
        {"one stand-in by default", "{\\rtf1 \\u269?x}", "[12pt]čx"},
        {"beyond the code page", "{\\rtf1 \\u1071?\\u8364?}", "[12pt]Я€"},
        {"negative numbers", "{\\rtf1 \\u-159?}", "[12pt]\uff61"},
        {"two stand-ins", "{\\rtf1\\uc2 \\u269\\'e8\\'e8x}", "[12pt]čx"},
        {"no stand-ins", "{\\rtf1\\uc0 \\u269 x}", "[12pt]čx"},
        {"stand-ins end with the group", "{\\rtf1\\uc3 {\\u269?}x}", "[12pt]čx"},
        {"the stand-in count is the group's", "{\\rtf1{\\uc0\\u269}\\u269??}", "[12pt]čč?"},
        {"two halves", "{\\rtf1 \\u-10179?\\u-8704?}", "[12pt]\U0001F600"},
        {"a first half alone", "{\\rtf1 \\u-10179?x\\u-10179?\\par}", "[12pt]?x?"},
        {"a second half alone", "{\\rtf1 \\u-8704?x}", "[12pt]?x"},
        {"out of range", "{\\rtf1 \\u70000?\\u-40000?}", "[12pt]??"},
        {"control characters and noncharacters", "{\\rtf1 a\\u0?\\u13?\\u8233?\\u-560?\\u-1?b}", "[12pt]ab"},
    });
}

TEST(RtfReader, OtherDestinationsAndBinaryDataArePassedOver)
{
    // \binN skips N raw bytes, so the three braces after \bin3 are neither text nor group ends. A
    // negative length skips nothing.
    expectReads({
        {"marked ones", "{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknown{x}{y}}a}", "[12pt]a"},
        {"known ones",
         "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}a{\\header h}{\\footnote n}b}",
         "[12pt]ab"},
        {"inside the font table", "{\\rtf1{\\fonttbl{\\f0{\\*\\panose 0203}Arial{\\*\\falt Helv};}}\\f0 a}",
         "[Arial 12pt]a"},
        {"fields keep their result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "[12pt]link"},
        {"binary data", "{\\rtf1 a\\bin3 }}}b}", "[12pt]ab"},
        {"binary data in a picture", "{\\rtf1 {\\pict\\bin4 {{{{}b}", "[12pt]b"},
        {"binary data longer than the text", "{\\rtf1 a\\bin99999999999 bc}", "[12pt]a"},
        {"negative length", "{\\rtf1 a\\bin-5 b}", "[12pt]ab"},
        {"the whole document marked", "{\\rtf1\\* a}", ""},
    });
}

TEST(RtfReader, DamagedTextGivesWhatCanBeRead)
{
    // Whatever was read before the damage is kept, and text after the outermost group closes is
    // ignored.
    expectReads({
        {"no closing brace", "{\\rtf1 abc\\b d", "[12pt]abc[12pt b]d"},
        {"text after the outermost group", "{\\rtf1 a}b{c}", "[12pt]a"},
        {"a backslash at the end", "{\\rtf1 a\\", "[12pt]a"},
        {"the mark alone", "{\\rtf", ""},
        {"a word without letters", "{\\rtf1 a\\ b\\1c}", "[12pt]abc"},
        {"a destination never closed", "{\\rtf1 a{\\fonttbl{\\f0 Arial;", "[12pt]a"},
    });
}

TEST(RtfReader, GroupsDeeperThanTheCapAreSkippedWithTheirText)
{
    // The outermost group is the first level.
    auto nested = [](size_t depth) {
        // The outermost group counts as level one, so depth-1 extra braces are added. For example,
        // nested(3) gives "{\rtf1 a{{\b x}}b}", and the cap case reaches exactly kMaxGroupDepth
        // levels.
        return "{\\rtf1 a" + std::string(depth - 1, '{') + "\\b x" + std::string(depth - 1, '}') + "b}";
    };
    // A group past the cap loses its text, and the format it set ends with it, so only "ab" is
    // left.
    expectReads({
        {"at the cap", nested(kMaxGroupDepth), "[12pt]a[12pt b]x[12pt]b"},
        {"one beyond", nested(kMaxGroupDepth + 1), "[12pt]ab"},
        {"far beyond", nested(100000), "[12pt]ab"},
        {"far beyond, never closed", "{\\rtf1 a" + std::string(100000, '{') + "x", "[12pt]a"},
    });
}
