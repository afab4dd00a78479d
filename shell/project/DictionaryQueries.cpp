// Questions project files ask the language dictionaries: ".keyword?" (is a word one of the names of an
// entry) and ".translate" (the text of an entry, optionally with a value put into it).
#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"
#include "shell/ApplicationDictionary.h"

namespace zembrio {

namespace {

std::string wordText(tlogoobject* value)
{
    if (!value->IsWord() && !value->IsNumber())
        throw eLogoException(erExpectWord, value);
    std::string text;
    value->AsText(text);
    return text;
}

// The names of the language first, then the texts the runtime shows; empty when neither has the entry.
std::string entryText(std::string_view section, std::string_view key)
{
    std::string text;
    if (dictionary().projectText(section, key, text))
        return text;
    lookupAppText(section, key, text);
    return text;
}

tlogoobject* isKeyword(tArgs& a)
{
    const std::string section = wordText(a[0]);
    const std::string key = wordText(a[1]);
    const std::string word = wordText(a[2]);
    std::string names;
    if (!dictionary().projectText(section, key, names))
        return makeBool(false);
    for (const std::string& name : splitWords(names))
        if (sameName(name, word))
            return makeBool(true);
    return makeBool(false);
}

// One input: a text of section "strings"; two: section and key; three: the text is a format whose one
// "%s" takes the printed form of the third input (never handed to printf: see formatWithText).
tlogoobject* translate(tArgs& a)
{
    checkInputRange(a, ".translate", 1, 3);
    if (a.count() == 1)
        return makeWord(entryText("strings", wordText(a[0])));
    const std::string text = entryText(wordText(a[0]), wordText(a[1]));
    if (a.count() == 2)
        return makeWord(text);
    return makeWord(formatWithText(text, a[2]->PrintText()));
}

constexpr tPrimitiveEntry kDictionaryQueries[] = {
    {".keyword?", 3, false, isKeyword},
    {".translate", 2, true, translate},
};

const tPrimitiveFamily family(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kDictionaryQueries);
});

} // namespace

} // namespace zembrio
