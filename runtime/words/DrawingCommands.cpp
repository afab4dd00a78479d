/*
 * Maps drawing-list command words to their numeric codes and back, for the drawing-list compiler.
 * Each entry of kCommands pairs a code with a dictionary key. Plain commands match any spelling of
 * that key in section "dict". Property commands match the setter forms of those spellings, plus
 * any extra setter names listed under the same key in section "set". Both directions read the
 * current dictionary on every call, so the words follow its language.
 */
#include "runtime/words/DrawingCommands.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/TextParts.h"

namespace zembrio {

namespace {

struct tDrawingCommand {
    int code;
    std::string_view key; // internal name in section "dict"
    // When true, the command is written as the setter of the property the key names, not as the
    // key itself.
    bool setter;          // named by the setter of that property
};

// ORDER: the codes of the drawing-list compiler's commands.
constexpr tDrawingCommand kCommands[] = {
    {0, "penup", false},
    {1, "pendown", false},
    {2, "polygon", false},
    {4, "penColour", true},         // property 47
    {5, "fillColour", true},        // property 44
    {6, "fillPattern", true},       // property 45
    {7, "penWidth", true},          // property 48
    {8, "penPattern", true},        // property 49
    {9, "circle", false},
    {10, "ellipse", false},
    {11, "filledcircle", false},
    {12, "filledellipse", false},
    {13, "dot", false},
    {14, "point", false},
    {15, "pos", true},              // property 4
    {16, "heading", true},          // property 40
    {17, "outline", false},
    {18, "drawspline", false},
    {19, "drawvectors", false},
    {20, "font", true},             // property 57
    {21, "label", false},
    {22, "label2", false},
    {23, "forward", false},
    {24, "back", false},
    {25, "right", false},
    {26, "left", false},
    {27, "repeat", false},
};

// The spellings of a dictionary name; "@key@" alone without an entry.
std::vector<std::string> spellingsOf(std::string_view key)
{
    std::string entry;
    std::vector<std::string> words;
    if (dictionary().projectText("dict", key, entry))
        words = splitWords(entry);
    // The result is never empty: a missing or blank entry gives the single placeholder "@key@",
    // which drawingCommandName relies on when it takes front().
    if (words.empty())
        words.push_back("@" + std::string(key) + "@");
    return words;
}

bool names(const tDrawingCommand& command, std::string_view word)
{
    // Plain commands accept any synonym of the key itself.
    if (!command.setter)
        return isSynonymOf(word, "dict", command.key);
    const tDictionaryLookup& dict = dictionary();
    for (const std::string& spelling : spellingsOf(command.key))
        if (sameName(dict.setterForm(spelling), word))
            return true;
    std::string extra; // setter names of their own (section "set")
    if (dict.projectText("set", command.key, extra))
        for (const std::string& setter : splitWords(extra))
            if (sameName(setter, word))
                return true;
    return false;
}

} // namespace

int drawingCommandCode(std::string_view word)
{
    // Searching backwards means that when one word names two commands, the later entry's code
    // wins.
    for (size_t i = std::size(kCommands); i-- > 0;)
        if (names(kCommands[i], word))
            return kCommands[i].code;
    return -1;
}

std::string drawingCommandName(int code)
{
    // Codes are unique in kCommands, so the first match is the only one. Setters answer the setter
    // form of the first spelling; other commands answer their primary name.
    for (const tDrawingCommand& command : kCommands)
        if (command.code == code)
            return command.setter ? dictionary().setterForm(spellingsOf(command.key).front())
                                  : primaryName("dict", command.key);
    // For a code no entry has, such as the -1 that drawingCommandCode answers for an unknown word,
    // the literal word "error" comes back.
    return "error";
}

} // namespace zembrio
