// The line reader of "readlist", "readword" and "loadtext": CR, LF and CR LF each end one line, so a blank
// line survives in text with plain LF breaks; "readlist" and "readword" get their lines trimmed.
#include "core/streams/Stream.h"
#include "runtime/textio/InputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zembrio;

namespace {

struct tLinesCase {
    std::string text;
    std::vector<std::string> lines;
};

std::vector<std::string> readAll(const std::string& text)
{
    tMemoryView input(text.data(), text.size());
    std::vector<std::string> lines;
    while (!inputExhausted(input))
        lines.push_back(readInputLine(input));
    return lines;
}

} // namespace

TEST(InputLines, EachBreakEndsOneLine)
{
    const tLinesCase cases[] = {
        {"a b c\r\nd", {"a b c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"x\r", {"x"}},
        {"", {}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\n\nb\n", {"a", "", "b"}},
        {"[a b\nc", {"[a b", "c"}},
    };
    for (const tLinesCase& c : cases) {
        EXPECT_EQ(linesOf(c.text), c.lines) << c.text;
        EXPECT_EQ(readAll(c.text), c.lines) << c.text;
    }
}

TEST(InputLines, ReadLinesAreTrimmedOfBlanksAndControlCharactersButLoadedLinesAreNot)
{
    const std::string text = " \t a b \x01\r\n";
    tMemoryView input(text.data(), text.size());
    EXPECT_EQ(readInputLine(input), "a b");
    EXPECT_TRUE(inputExhausted(input));
    EXPECT_EQ(readInputLine(input), "");
    EXPECT_EQ(linesOf(text), std::vector<std::string>{" \t a b \x01"});
}

TEST(InputLines, CharactersComeAsTheyAreAndTheEndIsEmpty)
{
    const std::string text = "a\r\n";
    tMemoryView input(text.data(), text.size());
    EXPECT_EQ(readInputChar(input), "a");
    EXPECT_EQ(readInputChar(input), "\r");
    EXPECT_EQ(readInputChar(input), "\n");
    EXPECT_EQ(readInputChar(input), "");
}
