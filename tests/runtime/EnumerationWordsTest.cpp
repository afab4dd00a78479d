// Enumeration words and drawing-command names in a language with words of its own and synonyms.
#include "core/reader/Reader.h"
#include "runtime/words/DrawingCommands.h"
#include "runtime/words/EnumerationWords.h"
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// The fixture fills the project dictionary of its world: each key takes one or more words
// separated by spaces, all recognised, and the first is the one written back, so position 0 of the
// alignment reads "oben".
class EnumerationWordsTest : public ::testing::Test {
protected:
    EnumerationWordsTest()
    {
        const std::pair<const char*, const char*> param[] = {
            {"top_align", "oben top"}, {"bottom_align", "unten"}, {"left_align", "links"}, {"right_align", "rechts"},
            {"wrap", "wrap"},          {"window", "window"},      {"fence", "fence"},      {"bounce", "bounce"},
            {"common", "common"},      {"event", "ereignis event"}, {"define", "define"}, {"object", "object"},
        };
        // Alignments, boundary modes and name prefixes find their words in the param section;
        // ereignis and event both name the event prefix.
        for (auto [key, words] : param)
            w.dict.setProject("param", key, words);
        const std::pair<const char*, const char*> dict[] = {
            {"penup", "penup pu"}, {"pendown", "pendown pd"}, {"penreverse", "penreverse px"},
            {"penerase", "penerase pe"}, {"forward", "forward fd"}, {"penColour", "pencolour pc"},
            {"heading", "heading"}, {"circle", "circle"}, {"dot", "dot pt"}, {"point", "point pt"},
        };
        for (auto [key, words] : dict)
            w.dict.setProject("dict", key, words);
        // Only seth is given as a set word; setpc and setpencolour are still recognised, so a
        // setter is also matched as set followed by a dict word of its key.
        w.dict.setProject("set", "heading", "seth");
    }

    // The position, or the error number negated.
    static int positionOf(int (*of)(tlogoobject*), const char* word)
    {
        try {
            return of(tValue(makeWord(word)).get());
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.culprit->PrintText(), word);
            return -e.number;
        }
    }

    tLogoTestWorld w;
};

TEST_F(EnumerationWordsTest, WordToPosition)
{
    const std::tuple<int (*)(tlogoobject*), const char*, int> cases[] = {
        {alignmentOf, "oben", 1},   {alignmentOf, "TOP", 1},      {alignmentOf, "rechts", 4},
        {alignmentOf, "middle", -erBadValue},
        {penStateOf, "pu", 0},      {penStateOf, "PenErase", 3},  {penStateOf, "px", 2},
        {penStateOf, "oben", -erExpectPen},
        {boundaryModeOf, "wrap", 0}, {boundaryModeOf, "bounce", 3}, {boundaryModeOf, "pu", -erBadValue},
    };
    for (const auto& [of, word, expected] : cases)
        EXPECT_EQ(positionOf(of, word), expected) << word;

    // A list is refused even though its only word is a valid alignment.
    tValue list(ReadList("top", false).get());
    EXPECT_THROW(alignmentOf(list.get()), eLogoException) << "a list is no alignment";
}

TEST_F(EnumerationWordsTest, PositionToWord)
{
    EXPECT_EQ(alignmentWord(4), "rechts");
    EXPECT_EQ(alignmentWord(0), "oben") << "any other position reads as top";
    EXPECT_EQ(alignmentWord(9), "oben");
    EXPECT_EQ(penStateWord(1), "pendown");
    EXPECT_EQ(boundaryModeWord(2), "fence");
    EXPECT_EQ(namePrefixWord(2), "ereignis'");
    EXPECT_EQ(namePrefixWord(4), "define'");
    EXPECT_EQ(namePrefixWord(5), "@setting@'") << "no entry in this language";
    // Position 0 is the code namePrefixOf gives a name with no prefix, and it reads back as empty
    // text, as does 12.
    EXPECT_EQ(namePrefixWord(0), "");
    EXPECT_EQ(namePrefixWord(12), "");
}

TEST_F(EnumerationWordsTest, NamePrefixes)
{
    // The trailing quote is optional and case is ignored; a word that is no prefix, or a quote
    // alone, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"event'", 2}, {"Ereignis'", 2}, {"ereignis", 2}, {"object'", 11}, {"common", 1}, {"onclick", 0}, {"'", 0},
    };
    for (auto [word, position] : cases)
        EXPECT_EQ(namePrefixOf(word), position) << word;
}

TEST_F(EnumerationWordsTest, DrawingCommands)
{
    const std::pair<const char*, int> codes[] = {
        {"penup", 0}, {"PU", 0},       {"fd", 23},       {"forward", 23}, {"setpc", 4}, {"setpencolour", 4},
        {"seth", 16}, {"setheading", 16}, {"CIRCLE", 9}, {"pt", 14},      // "pt" names two: the later one wins
        {"pencolour", -1}, {"nothing", -1}, {"", -1},
    };
    for (auto [word, code] : codes)
        EXPECT_EQ(drawingCommandCode(word), code) << word;

    const std::pair<int, const char*> names[] = {
        {0, "penup"}, {4, "setpencolour"}, {16, "setheading"}, {23, "forward"}, {13, "dot"},
        {3, "error"}, {28, "error"},       {-1, "error"},      {21, "@label@"},
    };
    // Setters read back in their full form, setpencolour and setheading, never as the short words.
    for (auto [code, name] : names)
        EXPECT_EQ(drawingCommandName(code), name) << code;
}

} // namespace
