/*
 * Splits a name into a kind prefix and the rest, reading each kind's prefix words from the
 * dictionary's "param" section so the prefix follows the language. ReadQualifiedName tries kinds
 * from the highest allowed down, falls back to the ":" and quote forms, and folds synonym kinds
 * through meaningOf. ForEachQualifiedName runs it over one word or each word of a list.
 */
#include "runtime/properties/QualifiedNames.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"

#include <array>

namespace zembrio {

namespace {

// ORDER name-kinds
constexpr std::array<std::string_view, 12> kPrefixKeys = {
    "", "common", "event", "procedure", "define", "setting", "var", "variable", "own", "global", "properties",
    "object",
};

// Folds the synonym kinds onto the kind they stand for, so callers never see procedure, setting,
// var or variable.
tNameKind meaningOf(tNameKind kind)
{
    switch (kind) {
    case nkProcedure:
        return nkDefine;
    case nkSetting:
        return nkPlain;
    case nkVar:
    case nkVariable:
        return nkOwn;
    default:
        return kind;
    }
}

// Every spelling the language gives the prefix (its entry's words; the key itself when it has none).
bool startsWithPrefix(std::string_view text, tNameKind kind, size_t& length)
{
    std::string entry;
    const std::string_view key = kPrefixKeys[kind];
    // A key with no dictionary entry is matched as written.
    if (!dictionary().projectText("param", key, entry))
        entry = key;
    for (const std::string& word : splitWords(entry)) {
        // A word matches only when the text goes on past it with an apostrophe, compared without
        // regard to case; length then covers the apostrophe, so "event'onclick" gives 6.
        if (text.size() > word.size() && text[word.size()] == '\'' &&
            sameName(text.substr(0, word.size()), word)) {
            length = word.size() + 1;
            return true;
        }
    }
    return false;
}

} // namespace

tQualifiedName ReadQualifiedName(std::string_view text, tNameKind maxKind)
{
    tNameKind kind = nkPlain;
    size_t prefix = 0;
    // The loop stops at the first hit, and kinds above maxKind are never tried.
    for (int k = maxKind; k > nkPlain && prefix == 0; --k)
        if (startsWithPrefix(text, tNameKind(k), prefix))
            kind = tNameKind(k);
    // The one-character forms count only when no word prefix matched and maxKind allows them:
    // ":count" reads as global with a prefix of 1.
    if (prefix == 0 && !text.empty()) {
        if (text.front() == ':' && maxKind >= nkGlobal) {
            kind = nkGlobal;
            prefix = 1;
        } else if (text.front() == '"' && maxKind >= nkProperties) {
            kind = nkProperties;
            prefix = 1;
        }
    }
    const std::string_view rest = text.substr(prefix);
    // Only a prefixed name is checked: "event'a'b" fails, while an unprefixed "a'b" stays a plain
    // name.
    if (prefix > 0 && rest.find('\'') != std::string_view::npos)
        throw eLogoException(erWrongPrefix, std::string(text));
    return {meaningOf(kind), std::string(rest)};
}

void ForEachQualifiedName(tlogoobject* input, tNameKind maxKind,
                          const std::function<void(const tQualifiedName&, tlogoobject*)>& visit)
{
    auto one = [&](tlogoobject* item) {
        if (!item->IsWord())
            throw eLogoException(erExpectWord, item);
        std::string text;
        item->AsText(text);
        const tQualifiedName q = ReadQualifiedName(text, maxKind);
        if (q.name.empty())
            throw eLogoException(erEmptyWord, item);
        visit(q, item);
    };
    if (auto* list = valueCast<tLogoList>(input)) {
        for (tLogoList* c = list; c && c->first(); c = c->rest())
            one(c->first());
        return;
    }
    one(input);
}

std::string KindPrefix(tNameKind kind)
{
    return primaryName("param", kPrefixKeys[kind]) + "'";
}

} // namespace zembrio
