/*
 * Parses an event script into tScriptStep values, one for each line that is neither blank nor a
 * comment. readEventScript cuts the text into lines, rejects control characters and hands each
 * line to readStep, which picks the action by its first word and reads the rest through a
 * tLineReader. The reader consumes the line word by word, and end() rejects anything an action
 * leaves. Every problem throws eScriptLine with the line's number.
 */
#include "shell/events/EventScript.h"

#include <charconv>

namespace zembrio {

namespace {

// The answer codes of the message-box convention: OK 1 ... No 7.
constexpr int kFirstAnswerCode = 1, kLastAnswerCode = 7;

bool isBlank(char c)
{
    // Only space and tab separate words; other control characters are rejected before a line gets
    // this far.
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line's words, read one at a time; every problem names the line.
class tLineReader {
public:
    tLineReader(int line, std::string_view rest) : m_line(line), m_rest(trimmed(rest)) {}

    [[noreturn]] void fail(const std::string& problem) const { throw eScriptLine(m_line, problem); }

    bool atEnd() const { return m_rest.empty(); }
    std::string_view rest() const { return m_rest; }

    std::string_view word()
    {
        // Takes the next run of non-blank characters and drops the blanks after it; at the end of
        // the line the word is empty.
        size_t end = 0;
        while (end < m_rest.size() && !isBlank(m_rest[end]))
            ++end;
        const std::string_view word = m_rest.substr(0, end);
        m_rest = trimmed(m_rest.substr(end));
        return word;
    }

    // A whole number within [low, high]; `what` names it in the message.
    int number(const char* what, int low, int high)
    {
        const std::string_view text = word();
        int value = 0;
        // from_chars must use the whole word: "12x" stops early and fails, "+5" fails, and "-3"
        // fails when low is 0.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
            fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to "
                 + std::to_string(high) + (text.empty() ? "" : ", not \"" + std::string(text) + "\""));
        return value;
    }

    void point(tScriptStep& step)
    {
        step.x = number("x", -kMaxScriptCoordinate, kMaxScriptCoordinate);
        step.y = number("y", -kMaxScriptCoordinate, kMaxScriptCoordinate);
    }

    void button(tScriptStep& step)
    {
        // With no word left, the button stays left.
        if (atEnd())
            return;
        const std::string_view name = word();
        if (name == "left")
            step.button = tScriptButton::left;
        else if (name == "right")
            step.button = tScriptButton::right;
        else if (name == "middle")
            step.button = tScriptButton::middle;
        else
            fail("the mouse button is left, right or middle, not \"" + std::string(name) + "\"");
    }

    // "TEXT", with \" for a quote and \\ for a backslash, ending the line.
    std::string quoted()
    {
        // Example: the rest "a\"b" in quotes gives a"b. Fewer than two characters cannot hold both
        // quotes.
        if (m_rest.size() < 2 || m_rest.front() != '"')
            fail("the text must stand in double quotes");
        std::string text;
        size_t i = 1;
        for (; i < m_rest.size() && m_rest[i] != '"'; ++i) {
            if (m_rest[i] == '\\') {
                // The backslash is skipped and the character after it is kept as it is, allowed
                // only when it is a quote or a backslash.
                if (++i == m_rest.size() || (m_rest[i] != '"' && m_rest[i] != '\\'))
                    fail("in quotes a backslash stands only before \" or \\");
            }
            text += m_rest[i];
        }
        // The loop reached the end of the line without finding the closing quote.
        if (i == m_rest.size())
            fail("the closing quote is missing");
        if (i + 1 != m_rest.size())
            fail("nothing may follow the closing quote");
        m_rest = {};
        return text;
    }

    // The rest of the line, which must say something.
    std::string remainder(const char* what)
    {
        if (atEnd())
            fail(std::string("needs ") + what);
        // Kept as written, inner blanks included.
        const std::string text(m_rest);
        m_rest = {};
        return text;
    }

    void end()
    {
        if (!atEnd())
            fail("unexpected \"" + std::string(m_rest) + "\" at the end");
    }

private:
    int m_line;
    std::string_view m_rest;
};

tScriptStep readStep(int line, std::string_view text)
{
    tLineReader in(line, text);
    tScriptStep step;
    step.line = line;
    const std::string_view action = in.word();
    if (action == "wait") {
        step.action = tScriptAction::wait;
        step.milliseconds = in.number("the wait in milliseconds", 0, kMaxScriptWaitMs);
    } else if (action == "idle") {
        step.action = tScriptAction::idle;
    } else if (action == "click") {
        step.action = tScriptAction::click;
        // Peeks at the first word without consuming it, to choose between coordinates and a name.
        const std::string_view first = in.rest().substr(0, in.rest().find_first_of(" \t"));
        // A word starting with a digit or '-' is read as X Y; any other word is taken as a single
        // object name, and end() then rejects further words.
        const bool isNumber = !first.empty() && (first.front() == '-' || (first.front() >= '0' && first.front() <= '9'));
        if (first.empty())
            in.fail("click needs X Y or the name of an object");
        if (isNumber) {
            in.point(step);
            // An optional button may follow.
            in.button(step);
        } else {
            step.named = true;
            step.text = in.word();
        }
    } else if (action == "doubleclick") {
        step.action = tScriptAction::doubleClick;
        in.point(step);
    } else if (action == "press" || action == "release") {
        step.action = action == "press" ? tScriptAction::press : tScriptAction::release;
        in.point(step);
        in.button(step);
    } else if (action == "move") {
        step.action = tScriptAction::move;
        in.point(step);
    } else if (action == "key") {
        step.action = tScriptAction::key;
        step.text = in.word();
        if (step.text.empty())
            in.fail("key needs a key name");
    } else if (action == "type") {
        step.action = tScriptAction::type;
        step.text = in.quoted();
    } else if (action == "answer") {
        step.action = tScriptAction::answer;
        step.quoted = !in.atEnd() && in.rest().front() == '"';
        if (step.quoted)
            step.text = in.quoted();
        else
            step.text = std::to_string(in.number("the answer code", kFirstAnswerCode, kLastAnswerCode));
    } else if (action == "snapshot") {
        step.action = tScriptAction::snapshot;
        step.text = in.remainder("a file name");
    } else if (action == "expect") {
        step.action = tScriptAction::expect;
        step.text = in.remainder("a Logo expression");
    } else {
        in.fail("unknown action \"" + std::string(action) + "\"");
    }
    // Every action ends here, so anything left on the line is an error.
    in.end();
    return step;
}

} // namespace

eScriptLine::eScriptLine(int line, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ": " + problem), line(line)
{
}

std::vector<tScriptStep> readEventScript(std::string_view text)
{
    std::vector<tScriptStep> steps;
    int line = 0;
    while (!text.empty()) {
        // Lines are counted from 1, blank and comment lines included, so the numbers match an
        // editor's.
        ++line;
        const size_t newline = text.find('\n');
        std::string_view content = text.substr(0, newline);
        // A last line without a newline takes the rest; a final newline ends the loop without
        // counting an extra line.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Dropping a CR lets CRLF files read like LF files.
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        for (const char c : content)
            if (static_cast<unsigned char>(c) < ' ' && c != '\t')
                throw eScriptLine(line, "a control character in the line");
        content = trimmed(content);
        // Only whole lines are comments; a '#' after an action belongs to that line.
        if (content.empty() || content.front() == '#')
            continue;
        steps.push_back(readStep(line, content));
    }
    return steps;
}

} // namespace zembrio
