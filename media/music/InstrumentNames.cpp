/*
 * Turns an instrument given as a number or a name into its program number. Text that parses
 * completely as a decimal number is range-checked against 0 to highest. Any other text is
 * normalised and compared first with the three special names, then with every name listed in the
 * dictionary entries numbered 0 to 127. namesOfEntry splits each entry into those names. A name
 * that matches nothing, and an empty name, raise error 9 with the text as given.
 */
#include "media/music/InstrumentNames.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "media/music/ChannelTable.h"

#include <charconv>
#include <string>

namespace zembrio {

namespace {

constexpr std::string_view kSection = "InstrumentNames";

struct tSpecialName {
    std::string_view key;
    int32_t instrument;
};
// Checked before the numbered entries, so a special name wins over an entry listing the same word.
constexpr tSpecialName kSpecialNames[] = {
    {"noinstrument", kNoInstrument},
    {"defaultinstrument", 0},
    {"beepinstrument", 80},
};

// Blanks inside a name of several words count as one.
std::string normalised(std::string_view name)
{
    std::string out;
    for (const std::string& word : splitWords(name)) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

int32_t instrumentNamed(std::string_view given)
{
    const std::string name = normalised(given);
    // An empty or all-blank name skips every lookup and goes straight to error 9.
    if (!name.empty()) {
        for (const tSpecialName& special : kSpecialNames)
            if (isSynonymOf(name, kSection, special.key))
                return special.instrument;
        std::string entry;
        // Numbers without an entry are skipped; the first matching number wins, so a name listed
        // under two numbers gives the lower one.
        for (int32_t number = 0; number < 128; ++number) {
            if (!dictionary().projectText(kSection, std::to_string(number), entry))
                continue;
            for (const std::string& candidate : namesOfEntry(entry))
                if (sameName(candidate, name))
                    return number;
        }
    }
    throw eLogoException(erBadValue, std::string(given));
}

} // namespace

// Example: "piano [grand piano]" gives "piano" (ended by the blank) and "grand piano" (from inside
// the brackets, with its blanks normalised).
std::vector<std::string> namesOfEntry(std::string_view entry)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < entry.size()) {
        if (entry[i] == ' ' || entry[i] == '\t') {
            ++i;
        } else if (entry[i] == '[') {
            const size_t close = entry.find(']', i);
            // A bracket left open takes the rest of the entry; i then lies past the end, which
            // ends the loop.
            const size_t end = close == std::string_view::npos ? entry.size() : close;
            names.push_back(normalised(entry.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            // std::min turns npos into the entry's size, so the last word runs to the end.
            const size_t end = std::min(entry.find_first_of(" \t[", i), entry.size());
            names.emplace_back(entry.substr(i, end - i));
            i = end;
        }
    }
    return names;
}

int32_t instrumentOf(tlogoobject* value, int32_t highest)
{
    if (value->IsNumber())
        return value->AsIntegerInRange(0, highest);
    // Anything else, a list included, is looked up by its printed text.
    return instrumentOf(value->PrintText(), highest);
}

int32_t instrumentOf(std::string_view text, int32_t highest)
{
    const std::string_view name = trimmed(text);
    int64_t number = 0;
    // from_chars accepts a leading '-' but no '+', so "-3" reaches the range error, while "+3" or
    // "3x" goes to the name lookup.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return instrumentNamed(name);
    // Example: with highest 128, "200" raises error 26 with bounds 0 and 128 and the word "200".
    if (number < 0 || number > highest) {
        const tValue culprit(makeWord(name));
        throw eLogoException(erMinMax, 0, highest, culprit.get());
    }
    return int32_t(number);
}

} // namespace zembrio
