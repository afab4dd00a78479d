/*
 * Parses the plain text of a language dictionary into sorted sections of key-value pairs and looks
 * entries up by binary search. The text is split into lines: "[name]" lines open sections, and
 * "key=value" lines add to the current section. Both names and keys are lower-cased in ASCII.
 * After parsing, pairs and sections are stably sorted, so duplicates keep their text order and
 * lookups pick a defined one: the first of equal keys, the last of equal sections.
 */
#include "shell/DictionaryTables.h"

#include "core/values/TextParts.h"
#include "shell/CodedStream.h"

#include <algorithm>

namespace zembrio {

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

const std::string* TDTable::find(std::string_view key) const
{
    // lower_bound lands on the first pair whose key is not less than the wanted one, so of equal
    // keys the earliest in the text is found.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& pair, std::string_view k) { return std::string_view(pair.first) < k; });
    return it != pairs.end() && it->first == key ? &it->second : nullptr;
}

const TDTable* TDTables::section(std::string_view name) const
{
    // The last section whose name is less than or equal to the wanted one; it is the one if the names match.
    auto it = std::upper_bound(sections.begin(), sections.end(), name,
                               [](std::string_view n, const TDTable& t) { return n < std::string_view(t.name); });
    if (it == sections.begin())
        return nullptr;
    // Example: with sections "a", "dict", "dict", "set", upper_bound for "dict" points at "set",
    // and stepping back gives the second "dict".
    --it;
    return it->name == name ? &*it : nullptr;
}

bool TDTables::lookup(std::string_view sectionName, std::string_view key, std::string& out) const
{
    out.clear();
    const TDTable* table = section(lowerAscii(sectionName));
    if (!table)
        return false;
    const std::string* value = table->find(lowerAscii(key));
    if (!value)
        return false;
    out = *value;
    return true;
}

TDTables parseDictionary(std::string_view text)
{
    // Everything after a zero byte is ignored; without one, find gives npos and substr keeps the
    // whole text.
    text = text.substr(0, text.find('\0'));
    TDTables tables;
    TDTable* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos), tBlanks::controlsToo);
        // A CR LF pair counts as one line end, and a lone CR or LF also ends a line. At the text's
        // end, compare at end == size is nonzero, so pos moves past the end and the loop stops.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);

        if (line.empty() || line.front() == ';')
            continue;
        // A line "[ Dict ]" opens section "dict"; a repeated header opens a further section of the
        // same name rather than merging.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &tables.sections.emplace_back();
            current->name = lowerAscii(trimmed(line.substr(1, line.size() - 2), tBlanks::controlsToo));
            continue;
        }
        const size_t equals = line.find('=');
        // Entries before the first header, and lines without "=", are dropped.
        if (!current || equals == std::string_view::npos)
            continue;
        // Splitting at the first "=" lets values contain "=" themselves; values keep their case.
        std::string key = lowerAscii(trimmed(line.substr(0, equals), tBlanks::controlsToo));
        if (key.empty())
            continue;
        current->pairs.emplace_back(std::move(key), std::string(trimmed(line.substr(equals + 1), tBlanks::controlsToo)));
    }
    // A stable sort gives exactly what inserting each item after all that compare less or equal gives.
    for (TDTable& table : tables.sections)
        std::stable_sort(table.pairs.begin(), table.pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(tables.sections.begin(), tables.sections.end(),
                     [](const TDTable& a, const TDTable& b) { return a.name < b.name; });
    return tables;
}

TDTables readCodedDictionary(tStream& coded)
{
    tcodedstream plain(coded, tCodedMode::read);
    return parseDictionary(readRemaining(plain));
}

tNamedDictionaryText splitLanguageName(std::string_view plain)
{
    // Without a zero byte the whole text is taken as the language name and the dictionary text is
    // empty.
    const size_t zero = plain.find('\0');
    if (zero == std::string_view::npos)
        return {plain, {}};
    return {plain.substr(0, zero), plain.substr(zero + 1)};
}

} // namespace zembrio
