// Collecting the instructions of a project text.
#include "ShellTestSupport.h"
#include "core/errors/LogoException.h"
#include "shell/ProjectSource.h"
#include "shell/ProjectText.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/LogoTestWorld.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Drains a tInstructionCollector over the text and flattens each instruction to one string, so a
// case can compare whole results. A definition gets the prefix "DEF owner:", which shows both that
// it was recognised and whose it is. For example, "t1'to g :x\nend" becomes "DEF t1:to g :x", the
// separator byte, then "end". A definition of the main object has an empty owner and reads "DEF
// :to f...".
std::vector<std::string> instructionsOf(std::string_view text)
{
    std::vector<std::string> out;
    tInstructionCollector collector(text);
    // One instruction object is passed to every next call, which fills it and returns false once
    // the text holds no more.
    tProjectInstruction instruction;
    while (collector.next(instruction))
        out.push_back((instruction.definition ? "DEF " + instruction.owner + ":" : std::string()) + instruction.text);
    return out;
}

} // namespace

TEST(ProjectText, CollectingInstructions)
{
    tLogoTestWorld w; // the "to" and "end" words
    // Each case pairs a text with its expected instructions. An empty line ends an instruction,
    // and lines without a gap join with a blank, so "print\n1\nprint 2" gives "print 1 print 2". A
    // comment line is dropped but does not split the lines around it. A first line ";!" turns on
    // line mode, where each line stands alone unless it ends in ~. A definition keeps its lines,
    // separated by the separator byte, up to "end" or the end of the text.
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> instructions;
    } cases[] = {
        {"empty lines separate", "print 1\n\nprint 2\r\n\r\nprint 3", {"print 1", "print 2", "print 3"}},
        {"lines without a gap join", "print\n1\nprint 2", {"print 1 print 2"}},
        {"header and comments skipped", "; language: \"english\"\n\n; note\n\nprint 1", {"print 1"}},
        {"comment lines stand alone", "; about\nprint 1\n; between\nprint 2\n\n; before\nto f\nend",
         {"print 1 print 2", "DEF :to f\xB6" "end"}},
        {"line mode", ";!\nprint 1\nprint 2", {"print 1", "print 2"}},
        {"line mode still joins after ~", ";!\nprint~\n1\nprint 2", {"print 1", "print 2"}},
        {"~ on the first line switches line mode on", "print 1~\n2\nprint 3", {"print 1 2", "print 3"}},
        {"tabs become blanks", "print\t1\n\tprint 2", {"print 1  print 2"}},
        {"definition with empty lines", "to f\nprint 1\n\nprint 2\nend\nprint 3",
         {"DEF :to f\xB6print 1\xB6\xB6print 2\xB6" "end", "print 3"}},
        {"definition for an object", "t1'to g :x\nend", {"DEF t1:to g :x\xB6" "end"}},
        {"definition closed by the end of the text", "to h\nprint 1", {"DEF :to h\xB6print 1"}},
        {"a lone to is no definition", "to\n\nprint 1", {"to", "print 1"}},
        {"launch of the startup procedure skipped", "print 1\n\nmain'launch [startup]", {"print 1"}},
    };
    // The case's name is streamed into the expectation so a failure says which rule broke.
    for (const auto& c : cases)
        EXPECT_EQ(instructionsOf(c.text), c.instructions) << c.what;
    // Zero bytes end lines like line feeds: two of them make an empty line.
    EXPECT_EQ(instructionsOf(std::string_view("print 1\0\0print 2", 17)),
              (std::vector<std::string>{"print 1", "print 2"}));
    // logoErrorOf gives the number of the Logo error the lambda throws; a control byte such as
    // \x01 in the text is refused as a project error.
    EXPECT_EQ(logoErrorOf([] { instructionsOf("print\x01 1"); }), erZembrioProject);
}

TEST(ProjectText, InstructionsKnowTheirLines)
{
    tLogoTestWorld w;
    const std::string text = "; header\r\n\r\nprint 1\r\n; between\r\nprint\r\n2\r\n\r\n\r\nto f\nprint 3\nend\n\nprint 4";
    tInstructionCollector collector(text);
    tProjectInstruction instruction;
    std::vector<std::vector<int32_t>> lines;
    std::vector<int32_t> first;
    while (collector.next(instruction)) {
        lines.push_back(instruction.lines);
        first.push_back(instruction.firstLine);
    }
    EXPECT_EQ(lines, (std::vector<std::vector<int32_t>>{{3, 5, 6}, {9, 10, 11}, {13}}));
    EXPECT_EQ(first, (std::vector<int32_t>{3, 9, 13}));
    // Lines skipped before the text begins count too.
    tInstructionCollector leading("\n\r\n\rprint 1");
    ASSERT_TRUE(leading.next(instruction));
    EXPECT_EQ(instruction.firstLine, 4);
}

TEST(ProjectText, ADefinitionJoinedToTheInstructionBeforeIsAnErrorWithItsLine)
{
    tLogoTestWorld w;
    for (const char* text : {"print 1\nto f\nprint 2\nend", "; header\n\nprint 1\n; note\nt1'to g :x\nend"}) {
        try {
            instructionsOf(text);
            // Reached only when no exception was thrown; the case then fails.
            ADD_FAILURE() << text;
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erZembrioProject) << text;
            EXPECT_EQ(e.line, std::string_view(text).starts_with(";") ? 5 : 2) << text;
        }
    }
    // Inside a list a line may begin with the word: it is data.
    EXPECT_EQ(instructionsOf("make \"words [\nto be or not\n]"), (std::vector<std::string>{"make \"words [ to be or not ]"}));
}

TEST(ProjectText, TopLevelErrorsNameTheTextsLine)
{
    tRuntimeWorld world;
    const struct {
        const char* what;
        std::string text;
        int32_t line;
    } cases[] = {
        {"one line", "; header\n\nprint 1\n\nfowrard 10", 5},
        {"a joined line", "print 1\nprint 2\n; a comment\nfowrard 10", 4},
        {"inside a list", "repeat 2 [\n  print 3\n  fowrard 10\n]", 3},
        {"a bracket too many", "print 1\nprint 2]\nprint 3", 2},
        {"a definition's title", "print 1\n\nto bad :x [2] :z\nend", 3},
        {"a definition joined", "print 1\nto f\nend", 2},
    };
    // Only that some error happened is checked here; the line it names is the point of the test.
    for (const auto& c : cases) {
        const tRunResult result = world.run(c.text);
        EXPECT_TRUE(result.error.has_value()) << c.what;
        EXPECT_EQ(result.line, c.line) << c.what;
    }
    // A whole file joined into one instruction runs a piece at a time: the line is still the file's.
    std::string joined;
    for (int i = 0; i < 3000; ++i)
        joined += "make \"x " + std::to_string(i) + "\n";
    joined += "fowrard 10\n";
    const tRunResult result = world.run(joined);
    EXPECT_EQ(result.error, erDoNotKnowHowTo);
    EXPECT_EQ(result.line, 3001);
    // Inside a procedure the procedure's line stays.
    const tRunResult inProcedure = world.run("to p\nprint 1\nfowrard 10\nend\n\nprint 0\np");
    EXPECT_EQ(inProcedure.error, erDoNotKnowHowTo);
    EXPECT_EQ(inProcedure.line, 3); // the title is line 1
}

// Lines without a gap join into one instruction, however long the text: a stop request must end the
// joining, which on a text of a few hundred megabytes takes seconds, not only the running after it.
TEST(ProjectText, CollectingEndsOnAStopRequest)
{
    tLogoTestWorld w;
    std::string joined;
    // 10000 lines with no gap collect into one instruction; the second text is a single line of
    // 100000 characters.
    for (int i = 0; i < 10000; ++i)
        joined += "print 1\n";
    for (const std::string& text : {joined, std::string(100000, 'x')}) {
        // With the stop already requested, collecting must throw eTerminateException before it
        // finishes.
        w.ps.requestStop();
        EXPECT_THROW(instructionsOf(text), eTerminateException) << text.size();
        // Once the request is cleared, the same text collects into exactly one instruction, so the
        // throw came from the stop and not from the text.
        w.ps.clearStopRequest();
        EXPECT_EQ(instructionsOf(text).size(), 1u);
    }
}


TEST(ProjectText, PlainTextsInUtf8BecomeTheCodePage)
{
    // The UTF-8 byte-order mark: it is dropped, and it makes the text's lines be held to UTF-8.
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
        std::string text; // in the code page
    } cases[] = {
        {"plain ASCII", "print 1\n", "print 1\n"},
        {"mark alone goes", mark + "print 1\n", "print 1\n"},
        {"accented letters", "print \"\xC4\x8D\x61u \xE2\x82\xAC\n", "print \"\xE8\x61u \x80\n"},
        {"accented letters after the mark", mark + "print \"\xC3\xA1\n", "print \"\xE1\n"},
        {"code page text stays", "print \"\xE8\x61u \x80\n", "print \"\xE8\x61u \x80\n"},
        {"overlong form is no UTF-8", "print \"\xC0\xAF\n", "print \"\xC0\xAF\n"},
    };
    // Text that reads as UTF-8 is converted into the code page. Bytes that do not form UTF-8, such
    // as code-page text or an overlong form, are kept as they are. The language reads "*" in every
    // one of these cases.
    for (const auto& c : cases) {
        const tProjectSource source = readProjectSource(zembrio::test::bytesOf(c.file));
        EXPECT_EQ(source.text, c.text) << c.what;
        EXPECT_EQ(source.language, "*") << c.what;
    }

    const struct {
        const char* what;
        std::string file;
        std::string message;
    } failures[] = {
        {"a character outside the code page", "print 1\r\nprint 2\r\nprint \"\xF0\x9F\x98\x80\r\n",
         "Line 3 of the project text holds a character that the language's code page lacks"},
        {"lone carriage returns end lines", "print 1\rprint \"\xD0\xB6\r", "Line 2 of the project text holds"},
        {"marked text that is no UTF-8", mark + "print 1\nprint \"\xE8\n", "Line 2 of the project text is not UTF-8"},
    };
    for (const auto& c : failures) {
        try {
            readProjectSource(zembrio::test::bytesOf(c.file));
            ADD_FAILURE() << c.what;
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erZembrioProject) << c.what;
            EXPECT_EQ(e.message.rfind(c.message, 0), 0u) << c.what << ": " << e.message;
        }
    }
}
