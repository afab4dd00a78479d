/*
 * Translates between small fixed enumerations and the words a project writes for them in its
 * language. Each tEnumeration names a dictionary section, the number its first key stands for and
 * its keys in order, so a key's index plus firstPosition is its value. Reading a word searches the
 * keys for one it is a synonym of; writing a value looks up the primary spelling of the key at
 * that position.
 */
#include "runtime/words/EnumerationWords.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/ValueConvert.h"

#include <algorithm>
#include <span>

namespace zembrio {

namespace {

struct tEnumeration {
    std::string_view section;
    // The value of keys[0]; a word that matches no key gets one less than this.
    int firstPosition;
    std::span<const std::string_view> keys;
};

constexpr std::string_view kAlignments[] = {"top_align", "bottom_align", "left_align", "right_align"};
constexpr std::string_view kPenStates[] = {"penup", "pendown", "penreverse", "penerase"};
constexpr std::string_view kBoundaryModes[] = {"wrap", "window", "fence", "bounce"};
constexpr std::string_view kNamePrefixes[] = {"common",  "event", "procedure", "define",     "setting", "var",
                                              "variable", "own",  "global",    "properties", "object"};

constexpr tEnumeration kAlignment{"param", 1, kAlignments};
constexpr tEnumeration kPenState{"dict", 0, kPenStates};
constexpr tEnumeration kBoundaryMode{"param", 0, kBoundaryModes};
constexpr tEnumeration kNamePrefix{"param", 1, kNamePrefixes};

// The position of the entry the word is a spelling of; firstPosition - 1 when none.
int positionOf(const tEnumeration& e, std::string_view word)
{
    // Linear search in key order, so the first key the word is a synonym of decides: any spelling
    // of "left_align" gives 1 + 2 = 3.
    for (size_t i = 0; i < e.keys.size(); ++i)
        if (isSynonymOf(word, e.section, e.keys[i]))
            return e.firstPosition + static_cast<int>(i);
    return e.firstPosition - 1;
}

int positionOrError(const tEnumeration& e, tlogoobject* value, errorConst error)
{
    // Only words can name an entry; a list or number raises the given error carrying the value
    // itself.
    if (!value->IsWord())
        throw eLogoException(error, value);
    const tWordText text(value);
    const int position = positionOf(e, text.view());
    // The sentinel firstPosition - 1 is the only result below firstPosition, so this catches
    // exactly the unknown words.
    if (position < e.firstPosition)
        throw eLogoException(error, value);
    return position;
}

std::string wordAt(const tEnumeration& e, int position)
{
    const int last = e.firstPosition + static_cast<int>(e.keys.size()) - 1;
    // Out-of-range positions fall back to the first key instead of failing: penStateWord(7) gives
    // the spelling of "penup".
    if (position < e.firstPosition || position > last)
        position = e.firstPosition;
    return primaryName(e.section, e.keys[static_cast<size_t>(position - e.firstPosition)]);
}

} // namespace

int alignmentOf(tlogoobject* word)
{
    return positionOrError(kAlignment, word, erBadValue);
}

std::string alignmentWord(int position)
{
    return wordAt(kAlignment, position);
}

int penStateOf(tlogoobject* word)
{
    return positionOrError(kPenState, word, erExpectPen);
}

std::string penStateWord(int position)
{
    return wordAt(kPenState, position);
}

int boundaryModeOf(tlogoobject* word)
{
    return positionOrError(kBoundaryMode, word, erBadValue);
}

std::string boundaryModeWord(int position)
{
    return wordAt(kBoundaryMode, position);
}

int namePrefixOf(std::string_view word)
{
    // Only one trailing apostrophe is dropped, so "event'" and "event" both give 2.
    if (!word.empty() && word.back() == '\'')
        word.remove_suffix(1);
    // With firstPosition 1 the no-match sentinel is already 0; max keeps every result at 0 or
    // above.
    return std::max(positionOf(kNamePrefix, word), 0);
}

std::string namePrefixWord(int position)
{
    // Unlike wordAt's fallback to the first key, an out-of-range position gives an empty word
    // here, so no prefix is written.
    if (position < 1 || position > static_cast<int>(std::size(kNamePrefixes)))
        return {};
    return wordAt(kNamePrefix, position) + "'";
}

} // namespace zembrio
