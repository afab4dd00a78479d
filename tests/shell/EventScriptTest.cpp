// Reading event scripts: what each kind of line becomes, and which lines are refused with their number.
#include "shell/events/EventScript.h"

#include <gtest/gtest.h>

using namespace zembrio;

namespace {

tScriptStep step(tScriptAction action)
{
    tScriptStep s;
    s.line = 1;
    s.action = action;
    return s;
}

// The button defaults to left because a click with no button word, such as "click 10 20", is
// expected to read as a left click.
tScriptStep at(tScriptAction action, int x, int y, tScriptButton button = tScriptButton::left)
{
    tScriptStep s = step(action);
    s.x = x;
    s.y = y;
    s.button = button;
    return s;
}

// quoted tells "answer \"Ada\"" (quoted, true) apart from "answer 6" (a bare code, false), both of
// which keep only the bare text.
tScriptStep with(tScriptAction action, std::string text, bool quoted = false)
{
    tScriptStep s = step(action);
    s.text = std::move(text);
    s.quoted = quoted;
    return s;
}

} // namespace

TEST(EventScript, GoodLines)
{
    tScriptStep wait = step(tScriptAction::wait);
    wait.milliseconds = 250;
    // A name in place of coordinates goes into text with named set, leaving x and y at their
    // defaults.
    tScriptStep named = with(tScriptAction::click, "b1");
    named.named = true;
    const struct {
        const char* line;
        tScriptStep step;
    } cases[] = {
        {"wait 250", wait},
        {"idle", step(tScriptAction::idle)},
        {"click 10 20", at(tScriptAction::click, 10, 20)},
        {"\tclick  -3 7   right ", at(tScriptAction::click, -3, 7, tScriptButton::right)},
        {"click b1", named},
        {"doubleclick 1 2", at(tScriptAction::doubleClick, 1, 2)},
        {"press 5 6 middle", at(tScriptAction::press, 5, 6, tScriptButton::middle)},
        {"move 7 8", at(tScriptAction::move, 7, 8)},
        {"release 9 10", at(tScriptAction::release, 9, 10)},
        {"key ctrl.s", with(tScriptAction::key, "ctrl.s")},
        {"type \"say \\\"hi\\\" \\\\ # not a comment\"", with(tScriptAction::type, "say \"hi\" \\ # not a comment")},
        {"type \"\"", with(tScriptAction::type, "")},
        {"answer 6", with(tScriptAction::answer, "6")},
        {"answer \"Ada\"", with(tScriptAction::answer, "Ada", true)},
        {"snapshot out/end page.png", with(tScriptAction::snapshot, "out/end page.png")},
        {"expect :score = 3", with(tScriptAction::expect, ":score = 3")},
    };
    // ASSERT_EQ returns from the whole test, so the first line that does not read as exactly one
    // step stops the remaining cases.
    for (const auto& c : cases) {
        const std::vector<tScriptStep> steps = readEventScript(c.line);
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(steps[0], c.step) << c.line;
    }
}

TEST(EventScript, CommentsAndBlankLinesCountButSayNothing)
{
    const std::vector<tScriptStep> steps = readEventScript("# a walk\r\n\r\n   # indented\nidle\r\n\n  \nwait 0");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 4);
    EXPECT_EQ(steps[1].line, 7);
    // A wait of zero is accepted, while "wait -1" is refused in BadLines.
    EXPECT_EQ(steps[1].milliseconds, 0);
}

TEST(EventScript, BadLinesAreNamed)
{
    const struct {
        const char* text;
        int line;
        const char* problem; // part of the message
    } cases[] = {
        {"jump 1 2", 1, "unknown action \"jump\""},
        {"idle\n\nclick 1", 3, "y must be"},
        {"click", 1, "needs X Y or the name"},
        {"click 1 2 up", 1, "left, right or middle"},
        {"click 1 2 left 4", 1, "unexpected \"4\""},
        {"doubleclick 1 2 right", 1, "unexpected"},
        {"move 1.5 2", 1, "x must be a whole number"},
        {"press 100001 0", 1, "from -100000 to 100000"},
        {"wait -1", 1, "the wait in milliseconds"},
        {"wait 99999999999999999999", 1, "the wait in milliseconds"},
        {"wait", 1, "the wait in milliseconds"},
        {"idle now", 1, "unexpected"},
        {"key", 1, "needs a key name"},
        {"key ctrl.s right", 1, "unexpected"},
        {"type hello", 1, "double quotes"},
        {"type \"hello", 1, "closing quote is missing"},
        {"type \"a\" b", 1, "nothing may follow"},
        {"type \"a\\n\"", 1, "backslash"},
        {"answer 8", 1, "answer code"},
        {"answer yes", 1, "answer code"},
        {"snapshot", 1, "needs a file name"},
        {"expect", 1, "needs a Logo expression"},
        {"# fine\nexpect 1\x01", 2, "control character"},
    };
    for (const auto& c : cases) {
        try {
            readEventScript(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const eScriptLine& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.text << " -> " << e.what();
            // rfind with position 0 only matches at the start, so this checks the message begins
            // with "line N: ", where N is the failing line.
            EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
}
