#include "shell/ProjectText.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/LogoStack.h"
#include "core/eval/LoopScope.h"
#include "core/eval/UserProcedures.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/MethodTable.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValueSettings.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ObjectNames.h"
#include "shell/ApplicationDictionary.h"

#include <algorithm>
#include <utility>

namespace zembrio {

namespace {

bool isKeyword(std::string_view word, std::string_view key)
{
    return word == "\xB7other\xB7" + std::string(key) || isSynonymOf(word, "other", key);
}

// "…'launch [startup]" in the language's own words (the saver of a project that starts by itself writes
// it), with at most one more character after it.
bool endsWithLaunchStartup(const std::string& instruction)
{
    const size_t apostrophe = instruction.rfind('\'');
    if (apostrophe == std::string::npos)
        return false;
    const std::string_view rest = std::string_view(instruction).substr(apostrophe + 1);
    const size_t close = rest.rfind(']');
    const size_t open = rest.find('[');
    if (close == std::string_view::npos || open == std::string_view::npos || open > close || rest.size() - close > 2)
        return false;
    const std::string_view launch = trimmed(rest.substr(0, open));
    const std::string_view startup = trimmed(rest.substr(open + 1, close - open - 1));
    return (launch == "launch" || isSynonymOf(launch, "dict", "launch"))
           && (startup == "startup" || isSynonymOf(startup, "other", "startup"));
}

} // namespace

tInstructionCollector::tInstructionCollector(std::string_view text) : m_text(text), m_size(text.size() + 1)
{
    while (m_pos < m_size && (charAt(m_pos) == '\r' || charAt(m_pos) == '\n')) {
        // CR LF, a lone CR and a lone LF each end one line.
        if (charAt(m_pos) == '\n' || charAt(m_pos + 1) != '\n')
            ++m_nextLine;
        ++m_pos;
    }
    m_lineMode = m_text.compare(m_pos, 2, ";!") == 0;
}

// One line and exactly one line end (CR, LF, CR LF, a zero byte or the end mark).
std::string tInstructionCollector::takeLine()
{
    ++m_nextLine;
    std::string line;
    while (m_pos < m_size) {
        m_stop.step();
        const char c = charAt(m_pos++);
        if (c == '\r') {
            if (m_pos < m_size && charAt(m_pos) == '\n')
                ++m_pos;
            break;
        }
        if (c == '\n' || c == '\0' || c == kEndMark)
            break;
        if (c == '\t') {
            line += ' ';
        } else if (static_cast<unsigned char>(c) < 32) {
            throw eLogoException(erZembrioProject);
        } else {
            line += c;
        }
    }
    // Nothing but end marks left: the text is done.
    if (m_text.find_first_not_of(kEndMark, m_pos) == std::string_view::npos)
        m_pos = m_size;
    return line;
}

// "to name …" or "object'to name …" at the start of the line, with a blank somewhere after it.
bool tInstructionCollector::opensDefinition(const std::string& line, std::string& owner) const
{
    const std::string_view text = trimmed(line);
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return false;
    const std::string_view word = text.substr(0, blank);
    const size_t apostrophe = word.rfind('\'');
    const std::string_view keyword = apostrophe == std::string_view::npos ? word : word.substr(apostrophe + 1);
    if (!isKeyword(keyword, "to"))
        return false;
    owner = apostrophe == std::string_view::npos ? std::string() : std::string(word.substr(0, apostrophe));
    return true;
}

void tInstructionCollector::collectDefinition(std::string line, tProjectInstruction& instruction)
{
    auto withoutTilde = [](std::string s) {
        if (!s.empty() && s.back() == '~')
            s.pop_back();
        return s;
    };
    std::string text = withoutTilde(std::string(trimmed(line)));
    if (!instruction.owner.empty())
        text.erase(0, instruction.owner.size() + 1); // the definition itself starts at the keyword
    // Lines keep their breaks up to the "end" line; the end of the text closes the definition too.
    while (!atEnd()) {
        instruction.lines.push_back(m_nextLine);
        const std::string next = takeLine();
        text += gValueSettings.lineBreakChar;
        if (isKeyword(trimmed(next), "end")) {
            text += primaryName("other", "end");
            break;
        }
        text += withoutTilde(next);
    }
    instruction.text = std::move(text);
    instruction.definition = true;
}

bool tInstructionCollector::next(tProjectInstruction& instruction)
{
    for (;;) {
        instruction = {};
        std::string text;
        bool started = false;
        int64_t openBrackets = 0; // of the lines joined so far: a line inside a list is data
        while (!atEnd()) {
            const int32_t lineNumber = m_nextLine;
            std::string line = takeLine();
            if (!started && opensDefinition(line, instruction.owner)) {
                m_firstLine = false;
                instruction.firstLine = lineNumber;
                instruction.lines = {lineNumber};
                collectDefinition(line, instruction);
                return true;
            }
            // "to" joined to the instruction before it would run as a call of "to": the definition needs an
            // empty line before it.
            if (std::string owner; started && openBrackets <= 0 && opensDefinition(line, owner)) {
                eLogoException e(erZembrioProject);
                e.message = appText("strings", "DefinitionNotAlone");
                if (e.message.empty())
                    e.message = "DefinitionNotAlone"; // without the dictionary the key still tells what it is
                e.line = lineNumber;
                throw e;
            }
            if (trimmed(line).empty()) {
                if (started)
                    break; // an empty line ends the instruction
                m_firstLine = false;
                continue;
            }
            // A comment line is a line of its own: it neither joins the next line nor ends an instruction.
            if (trimmed(line)[0] == ';') {
                m_firstLine = false;
                continue;
            }
            const bool continued = line.back() == '~';
            if (continued) {
                line.pop_back();
                if (m_firstLine)
                    m_lineMode = true;
            }
            m_firstLine = false;
            if (started) {
                instruction.joins.push_back(text.size());
                text += ' ';
            } else {
                instruction.firstLine = lineNumber;
            }
            instruction.lines.push_back(lineNumber);
            for (char c : line)
                openBrackets += c == '[' ? 1 : (c == ']' ? -1 : 0);
            text += line;
            started = true;
            if (!continued && m_lineMode)
                break;
        }
        if (!started)
            return false;
        text.erase(text.find_last_not_of(' ') + 1);
        const size_t leading = std::min(text.find_first_not_of(' '), text.size());
        text.erase(0, leading);
        for (size_t& join : instruction.joins)
            join -= std::min(join, leading);
        if (text.empty() || text[0] == ';' || endsWithLaunchStartup(text))
            continue;
        instruction.text = std::move(text);
        return true;
    }
}

namespace {

// The instruction's text with its joined lines apart again: the same values, and the reader counts the
// lines (line 1 is the instruction's first).
std::string textWithLines(const tProjectInstruction& instruction)
{
    std::string text = instruction.text;
    for (size_t join : instruction.joins)
        if (join < text.size() && text[join] == ' ')
            text[join] = '\r';
    return text;
}

// The line of the text of the instruction's line n (from 1).
int32_t textLine(const tProjectInstruction& instruction, int32_t n)
{
    if (instruction.definition)
        return n >= 1 ? instruction.firstLine + n - 1 : instruction.firstLine; // every line of it is kept
    if (n < 1 || static_cast<size_t>(n) > instruction.lines.size())
        return instruction.firstLine;
    return instruction.lines[static_cast<size_t>(n) - 1];
}

} // namespace

void CheckInstructionReads(const tProjectInstruction& instruction)
{
    if (instruction.definition) {
        try {
            ReadDefinitionText(instruction.text);
        } catch (eLogoException& e) {
            e.line = textLine(instruction, e.line);
            throw;
        }
        return;
    }
    const std::string text = textWithLines(instruction);
    tReader reader(text);
    tLogoStack stack(16);
    try {
        while (reader.readItem(stack))
            stack.Clear();
    } catch (eLogoException& e) {
        e.line = textLine(instruction, reader.line());
        throw;
    }
}

void CheckProjectText(std::string_view text)
{
    tInstructionCollector collector(text);
    tProjectInstruction instruction;
    while (collector.next(instruction))
        CheckInstructionReads(instruction);
}

int32_t LineOfInstructionError(const tProjectInstruction& instruction, const std::vector<int32_t>& trail)
{
    try {
        if (!trail.empty() && !instruction.definition) {
            if (instruction.lines.size() <= 1)
                return instruction.firstLine;
            const std::string text = textWithLines(instruction);
            tRef<tLogoList> list = ReadList(text, false);
            std::vector<tlogoobject*> items;
            for (tLogoList* c = list.get(); c && c->first(); c = c->rest())
                items.push_back(c->first());
            return textLine(instruction, LineOfTrailInText(text, std::move(items), trail));
        }
        // No element ran: the text may not read, and the reader knows where it stopped.
        CheckInstructionReads(instruction);
    } catch (const eLogoException& e) {
        if (e.line > 0)
            return e.line;
    }
    return instruction.firstLine;
}

void LoadProjectText(tProcessState& ps, std::string_view text, int32_t pieceElements,
                     const std::function<void(std::string_view)>* echo)
{
    // The text runs in the main object, where its definitions go too: the classes, objects and procedures
    // it makes share one place, which is the place a saved project writes them back from. Pages it makes
    // are shown in the main window all the same.
    tMainLogoObject* main = mainObject();
    tScopedSetting<tlogoobject*> asMain(ps.currentObject, static_cast<tmultiobject*>(main));
    const tObjectNumberingScope numbering; // "#n" counts the objects this load makes
    // An error can leave an output or a stop behind; whatever runs next must not see it.
    struct tClearSignals {
        tProcessState& ps;
        ~tClearSignals()
        {
            release(std::exchange(ps.outputSlot, nullptr));
            ps.stopFlag = 0;
        }
    } clearSignals{ps};

    tInstructionCollector collector(text);
    tProjectInstruction instruction;
    while (collector.next(instruction)) {
        // The built-in library is written with internal names.
        if (registeringBuiltins())
            instruction.text = TranslateEmbedded(instruction.text);
        if (echo)
            (*echo)(instruction.text);
        if (instruction.definition) {
            tlogoobject* owner = main;
            if (!instruction.owner.empty()) {
                tValue path(makeWord(instruction.owner));
                owner = resolveObject(main, path.get(), false, tResolveMode::quiet);
                if (!owner)
                    throw eLogoException(erNoObject, instruction.owner);
            }
            try {
                DefineFromText(owner, instruction.text);
            } catch (eLogoException& e) {
                if (e.procedureName.empty() && e.line == 0 && !registeringBuiltins())
                    e.line = LineOfInstructionError(instruction, {});
                throw;
            }
            continue;
        }
        // Lines joined without an empty line between them can make one instruction of a whole file: it
        // runs a piece at a time.
        try {
            RunTopLevel(ps, [&] { RunTextInPieces(ps, instruction.text, pieceElements); });
        } catch (eLogoException& e) {
            // An error of the top level names the text's line, as one in a procedure names the procedure's.
            if (e.procedureName.empty() && e.line == 0 && !registeringBuiltins())
                e.line = LineOfInstructionError(instruction, e.trail);
            throw;
        }
    }
}

} // namespace zembrio
