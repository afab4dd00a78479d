/*
 * Checks a text written by the saver for chosen objects, instruction by instruction, before any of
 * it runs. The instruction collector splits the text; a tFormCheck counts the objects made so far.
 * A definition must be owned by "#n" for a made object, a making form adds one to the count, and
 * any other instruction must be a following form addressed to a made "#n". Anything else,
 * including a text the reader cannot read, ends in erZembrioProject.
 */
#include "shell/project/SavedObjectForms.h"

#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/names/NameTable.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "shell/ProjectText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zembrio {

namespace {

// The row whose setter names a page's current objects after everything is made.
constexpr int kRowPageWho = 38;
constexpr int kRowDotName = 132;

[[noreturn]] void refuse()
{
    throw eLogoException(erZembrioProject);
}

// A list gives the empty text, so a list is never taken as a quoted word.
std::string textOf(tlogoobject* v)
{
    std::string text;
    if (v && !valueCast<tLogoList>(v))
        v->AsText(text);
    return text;
}

bool isQuotedWord(tlogoobject* v)
{
    const std::string text = textOf(v);
    // Needs something after the quote: a lone quote is no quoted word.
    return text.size() > 1 && text[0] == '"';
}

bool isNumberedReference(std::string_view text, size_t made)
{
    // Ten characters at most keeps the digits to nine, so stoull cannot overflow.
    if (text.size() < 2 || text[0] != '#' || text.size() > 10)
        return false;
    if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // With two objects made, "#2" names one and "#3" does not; "#0" never does.
    const uint64_t n = std::stoull(std::string(text.substr(1)));
    return n >= 1 && n <= made;
}

// A class is named by its path, or the empty list for the main object.
bool isParent(tlogoobject* v)
{
    if (auto* list = valueCast<tLogoList>(v))
        return list->IsEmpty();
    return isQuotedWord(v);
}

bool isList(tlogoobject* v)
{
    return valueCast<tLogoList>(v) != nullptr;
}

class tFormCheck {
public:
    void instruction(const tProjectInstruction& instruction);

private:
    void definition(const tProjectInstruction& instruction) const;
    bool makes(const std::string& keyword, const std::vector<tlogoobject*>& items) const;
    bool follows(const std::string& keyword, const std::vector<tlogoobject*>& items) const;

    size_t m_made = 0; // objects made so far: "#n" may name these
};

void tFormCheck::definition(const tProjectInstruction& instruction) const
{
    if (!isNumberedReference(instruction.owner, m_made))
        refuse();
}

// An object or a class from a saved state, placed where the prefix says.
bool tFormCheck::makes(const std::string& keyword, const std::vector<tlogoobject*>& items) const
{
    // The form is [.new. parent state]; the state list starts with the row number 132 as text, and
    // the item after it is a word, not a list.
    if (isSynonymOf(keyword, "dict", ".new.")) {
        if (items.size() != 3)
            return false;
        auto* state = valueCast<tLogoList>(items[2]);
        if (!isParent(items[1]) || !state || !state->first() || !state->rest() || !state->rest()->first())
            return false;
        return textOf(state->first()) == std::to_string(kRowDotName) && !isList(state->rest()->first());
    }
    if (isSynonymOf(keyword, "dict", "newclass"))
        return items.size() == 4 && isParent(items[1]) && isQuotedWord(items[2]) && isList(items[3]);
    return false;
}

// What the saver writes after the objects, each addressed to one of them.
bool tFormCheck::follows(const std::string& keyword, const std::vector<tlogoobject*>& items) const
{
    // A picture held in a variable: [haveown "name .loadimage number].
    if (isSynonymOf(keyword, "dict", "haveown"))
        return items.size() == 4 && isQuotedWord(items[1]) && isSynonymOf(textOf(items[2]), "dict", ".loadimage")
               && items[3]->IsNumber();
    if (isSynonymOf(keyword, "dict", ".addbehaviour"))
        return items.size() == 2 && isQuotedWord(items[1]);
    // The page's current objects are set through the setter of row 38.
    if (sameName(keyword, NameOf(PropertyRow(kRowPageWho).setterCode)))
        return items.size() == 2 && (isQuotedWord(items[1]) || isList(items[1]));
    return false;
}

void tFormCheck::instruction(const tProjectInstruction& instruction)
{
    if (instruction.definition)
        return definition(instruction);
    tRef<tLogoList> list = ReadList(instruction.text, false);
    std::vector<tlogoobject*> items;
    // The items stop at the first empty element.
    for (tLogoList* c = list.get(); c && c->first(); c = c->rest())
        items.push_back(c->first());
    const std::string head = items.empty() ? std::string() : textOf(items[0]);
    // An empty instruction, or one headed by a list, is refused.
    if (head.empty())
        refuse();
    // The last apostrophe splits the place from the keyword: "#2'haveown" gives place "#2" and
    // keyword "haveown".
    const size_t apostrophe = head.rfind('\'');
    const std::string keyword = apostrophe == std::string::npos ? head : head.substr(apostrophe + 1);
    const std::string place = apostrophe == std::string::npos ? std::string() : head.substr(0, apostrophe);
    const bool numbered = isNumberedReference(place, m_made);
    if ((place.empty() || numbered || isSynonymOf(place, "class", "main")) && makes(keyword, items)) {
        // The next object made may now be named "#(n+1)".
        ++m_made;
        return;
    }
    // A following form must be addressed to an object already made.
    if (!numbered || !follows(keyword, items))
        refuse();
}

} // namespace

void checkSavedObjectText(std::string_view text)
{
    tInstructionCollector collector(text);
    tProjectInstruction instruction;
    tFormCheck check;
    try {
        while (collector.next(instruction))
            check.instruction(instruction);
    } catch (const eLogoException& e) {
        // Its own refusals pass through as they are.
        if (e.number == erZembrioProject)
            throw;
        refuse(); // a text that does not even read is no saved object
    }
}

} // namespace zembrio
