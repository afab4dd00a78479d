/*
 * Interns names into 32-bit codes shared by the whole process. gByName maps each folded spelling
 * to its code, and gByCode keeps the first spelling seen for each code; codes count up from 1, so
 * 0 names nothing. Names starting with kInternalMark are translated through the dictionary first,
 * while "#n" names get an anonymous code without entering either table. ResetNames empties both
 * tables and raises the generation counter.
 */
#include "core/names/NameTable.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace zembrio {

namespace {

// Guarded by gNamesMutex: names are interned by compiling code in any process.
std::mutex gNamesMutex;
// Keyed by the folded name: two names are the same exactly when their foldings are equal. A hash, so that
// a program that makes a hundred thousand object names does not move the table at every new one.
std::unordered_map<std::string, tNameCode> gByName;
std::vector<std::string> gByCode; // index = code - 1
std::atomic<uint32_t> gGeneration{1};

std::string folded(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(foldNameChar(static_cast<unsigned char>(c)));
    return key;
}

tNameCode internLocked(std::string_view name)
{
    // A placeholder is emplaced first, so one hash lookup both finds an existing code and reserves
    // the slot. The caller must hold gNamesMutex.
    auto [it, added] = gByName.try_emplace(folded(name), 0);
    if (!added)
        return it->second;
    const tNameCode code = static_cast<tNameCode>(gByCode.size() + 1);
    // Only the first spelling is stored, so after "Forward" then "FORWARD" both map to the same
    // code and NameOf returns "Forward".
    gByCode.emplace_back(name);
    it->second = code;
    return code;
}

std::string firstWord(const std::string& text)
{
    return text.substr(0, text.find(' '));
}

// The translation of an internal name given without its mark; false when the dictionary has none.
bool translateInternal(std::string_view rest, std::string& out)
{
    const tDictionaryLookup& dict = dictionary();
    std::string found;
    // Three lookups are tried in order. First the name itself in section "dict". Then, for a name
    // starting with "set" in any case or accent, the rest in "dict", turned into its setter form.
    // Last, "section<mark>key" in that section. Only the first word of a found entry is used, and
    // an empty entry counts as none.
    if (dict.projectText("dict", rest, found) && !found.empty()) {
        out = firstWord(found);
        return true;
    }
    if (rest.size() > 3 && compareNames(rest.substr(0, 3), "set") == 0 && dict.projectText("dict", rest.substr(3), found)
        && !found.empty()) {
        out = dict.setterForm(firstWord(found));
        return true;
    }
    const size_t mark = rest.find(kInternalMark);
    if (mark != std::string_view::npos && mark > 0
        && dict.projectText(rest.substr(0, mark), rest.substr(mark + 1), found) && !found.empty()) {
        out = firstWord(found);
        return true;
    }
    return false;
}

bool isNameChar(unsigned char c)
{
    if (c <= ' ')
        return false;
    return std::string_view("[](){}\"';:*+-/<=>|\\,").find(static_cast<char>(c)) == std::string_view::npos;
}

} // namespace

bool isAnonymousName(std::string_view text)
{
    return text.size() > 1 && text[0] == '#'
           && std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

tNameCode Intern(std::string_view text)
{
    if (text.size() > 1 && text[0] == kInternalMark) {
        std::string translated;
        const std::string_view rest = text.substr(1);
        if (!translateInternal(rest, translated))
            translated = "@" + std::string(rest) + "@";
        std::lock_guard lock(gNamesMutex);
        return internLocked(translated);
    }
    if (isAnonymousName(text)) {
        // The number may be longer than 32 bits: only its value modulo 65536 matters.
        uint32_t mod = 0;
        // Reducing at each digit keeps the value below 65536 * 10 + 10, so it never overflows;
        // e.g. "#65537" gives kFirstAnonymousCode + 1.
        for (char c : text.substr(1))
            mod = (mod * 10 + static_cast<uint32_t>(c - '0')) % 65536;
        return kFirstAnonymousCode + mod;
    }
    std::lock_guard lock(gNamesMutex);
    return internLocked(text);
}

std::string NameOf(tNameCode code)
{
    std::lock_guard lock(gNamesMutex);
    // Code 0 and any code above the interned count, anonymous codes among them, give the
    // placeholder.
    if (code == 0 || code > gByCode.size())
        return "<Unknown name>";
    return gByCode[code - 1];
}

tNameCode FindCode(std::string_view text)
{
    std::lock_guard lock(gNamesMutex);
    auto it = gByName.find(folded(text));
    return it == gByName.end() ? 0 : it->second;
}

std::string Translate(std::string_view text)
{
    if (text.size() < 2 || text[0] != kInternalMark)
        return std::string(text);
    // Only the part between the mark and the first apostrophe is translated: mark, "name", "'s"
    // gives the translation of "name" followed by "'s".
    const size_t apostrophe = text.find('\'');
    const std::string_view name = text.substr(1, apostrophe == std::string_view::npos ? text.npos : apostrophe - 1);
    std::string translated;
    if (!translateInternal(name, translated))
        return std::string(text);
    if (apostrophe != std::string_view::npos)
        translated += text.substr(apostrophe);
    return translated;
}

std::string TranslateEmbedded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != kInternalMark) {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        // The run takes further marks as well as name characters, so a "section<mark>key" form
        // reaches translateInternal whole.
        while (end < text.size() && (isNameChar(static_cast<unsigned char>(text[end])) || text[end] == kInternalMark))
            ++end;
        std::string translated;
        // A run that cannot be translated, or a lone mark, is copied unchanged.
        if (end > i + 1 && translateInternal(text.substr(i + 1, end - i - 1), translated))
            out += translated;
        else
            out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::vector<tNameCode> Aliases(std::string_view internalName)
{
    const tDictionaryLookup& dict = dictionary();
    std::vector<std::string> spellings;
    auto addSpellingsOf = [&](std::string_view key, bool asSetters) {
        std::string entry;
        // Every space-separated word of the "dict" entry is a spelling. A missing or blank entry
        // yields "@key@" instead, in setter form for setters.
        if (!dict.projectText("dict", key, entry) || entry.find_first_not_of(' ') == std::string::npos) {
            spellings.push_back(asSetters ? dict.setterForm("@" + std::string(key) + "@")
                                          : "@" + std::string(key) + "@");
            return;
        }
        size_t pos = 0;
        while (pos < entry.size()) {
            const size_t end = std::min(entry.find(' ', pos), entry.size());
            if (end > pos) {
                const std::string word = entry.substr(pos, end - pos);
                spellings.push_back(asSetters ? dict.setterForm(word) : word);
            }
            pos = end + 1;
        }
    };
    auto addSectionEntry = [&](std::string_view section, std::string_view key) {
        std::string entry;
        if (dict.projectText(section, key, entry) && !entry.empty())
            spellings.push_back(firstWord(entry));
    };

    // "set*X" gathers the setter forms of X's spellings plus X's first word in section "set". "*X"
    // gathers X's spellings plus section "get". Any other name gathers only its own spellings.
    if (internalName.size() > 4 && internalName.substr(0, 4) == "set*") {
        addSpellingsOf(internalName.substr(4), true);
        addSectionEntry("set", internalName.substr(4));
    } else if (internalName.size() > 1 && internalName[0] == '*') {
        addSpellingsOf(internalName.substr(1), false);
        addSectionEntry("get", internalName.substr(1));
    } else {
        addSpellingsOf(internalName, false);
    }

    std::vector<tNameCode> codes;
    // All spellings are interned under one hold of the lock, and duplicate codes are dropped while
    // first appearance order is kept.
    std::lock_guard lock(gNamesMutex);
    for (const std::string& s : spellings) {
        const tNameCode c = internLocked(s);
        if (std::find(codes.begin(), codes.end(), c) == codes.end())
            codes.push_back(c);
    }
    return codes;
}

void ResetNames()
{
    std::lock_guard lock(gNamesMutex);
    gByName.clear();
    gByCode.clear();
    // After clearing, the next interned name gets code 1 again, so a code from before the reset
    // may now stand for another name.
    gGeneration.fetch_add(1, std::memory_order_relaxed);
}

uint32_t NameGeneration()
{
    return gGeneration.load(std::memory_order_relaxed);
}

uint32_t NameCount()
{
    std::lock_guard lock(gNamesMutex);
    return static_cast<uint32_t>(gByCode.size());
}

} // namespace zembrio
