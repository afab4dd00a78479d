/*
 * Gives the language core one process-wide dictionary, held in an atomic pointer that starts at an
 * empty dictionary whose lookups all fail. The helper functions always read whichever dictionary
 * is installed at the moment of the call. An entry's text can hold several spellings separated by
 * spaces, and its first word is the primary one. tMemoryDictionary keeps project and application
 * texts in two maps keyed by section and key together.
 */
#include "core/names/DictionaryLookup.h"

#include "core/names/NameCompare.h"

#include <algorithm>
#include <atomic>

namespace zembrio {

namespace {

class tEmptyDictionary final : public tDictionaryLookup {
public:
    bool projectText(std::string_view, std::string_view, std::string&) const override { return false; }
    bool appText(std::string_view, std::string_view, std::string&) const override { return false; }
    // Unlike tMemoryDictionary, this keeps the whole name, spaces included, after the fixed "set".
    std::string setterForm(std::string_view name) const override { return "set" + std::string(name); }
};

const tEmptyDictionary gEmptyDictionary;
// The acquire load in dictionary() pairs with the release store in setDictionary, so a reader on
// another thread sees a fully built dictionary.
std::atomic<const tDictionaryLookup*> gDictionary{&gEmptyDictionary};

} // namespace

const tDictionaryLookup& dictionary()
{
    return *gDictionary.load(std::memory_order_acquire);
}

void setDictionary(const tDictionaryLookup* lookup)
{
    // A null argument reinstalls the empty dictionary, so dictionary() never dereferences null.
    gDictionary.store(lookup ? lookup : &gEmptyDictionary, std::memory_order_release);
}

std::string projectTextOr(std::string_view section, std::string_view key, std::string_view fallback)
{
    std::string out;
    // An entry that is present but empty gives "", not the fallback.
    return dictionary().projectText(section, key, out) ? out : std::string(fallback);
}

std::string appTextOr(std::string_view section, std::string_view key, std::string_view fallback)
{
    std::string out;
    return dictionary().appText(section, key, out) ? out : std::string(fallback);
}

std::string primaryName(std::string_view section, std::string_view key)
{
    std::string out;
    // An empty entry is treated as absent. With no space, find gives npos and substr keeps the
    // whole text: "forward fd" gives "forward", "fd" gives "fd".
    if (dictionary().projectText(section, key, out) && !out.empty())
        return out.substr(0, out.find(' '));
    return "@" + std::string(key) + "@";
}

bool isSynonymOf(std::string_view word, std::string_view section, std::string_view key)
{
    std::string entry;
    // An absent entry has only "@key@" as its spelling, but a present empty entry has none and
    // gives false.
    if (!dictionary().projectText(section, key, entry))
        entry = "@" + std::string(key) + "@";
    size_t pos = 0;
    while (pos <= entry.size()) {
        const size_t end = std::min(entry.find(' ', pos), entry.size());
        // The end > pos test skips the empty words left by doubled or leading spaces. For "forward
        // fd", "forward" is checked at 0..7 and "fd" at 8..10. Then pos becomes 11, which is past
        // the size of 10, and the loop ends.
        if (end > pos && sameName(std::string_view(entry).substr(pos, end - pos), word))
            return true;
        pos = end + 1;
    }
    return false;
}

// Section and key joined by a byte that never occurs in either, so one ordered map holds every section.
std::string tMemoryDictionary::makeKey(std::string_view section, std::string_view key)
{
    std::string k(section);
    k += '\x01';
    k += key;
    return k;
}

bool tMemoryDictionary::tKeyLess::operator()(const std::string& a, const std::string& b) const
{
    // Keys match through compareNames, not byte equality, so find agrees with the name comparison.
    return compareNames(a, b) < 0;
}

void tMemoryDictionary::setProject(std::string_view section, std::string_view key, std::string_view text)
{
    // A second call for the same section and key replaces the text.
    m_project[makeKey(section, key)] = std::string(text);
}

void tMemoryDictionary::setApp(std::string_view section, std::string_view key, std::string_view text)
{
    m_app[makeKey(section, key)] = std::string(text);
}

void tMemoryDictionary::setSetterAffixes(std::string prefix, std::string suffix)
{
    m_setterPrefix = std::move(prefix);
    m_setterSuffix = std::move(suffix);
}

bool tMemoryDictionary::projectText(std::string_view section, std::string_view key, std::string& out) const
{
    auto it = m_project.find(makeKey(section, key));
    if (it == m_project.end())
        return false;
    out = it->second;
    return true;
}

bool tMemoryDictionary::appText(std::string_view section, std::string_view key, std::string& out) const
{
    auto it = m_app.find(makeKey(section, key));
    if (it == m_app.end())
        return false;
    out = it->second;
    return true;
}

std::string tMemoryDictionary::setterForm(std::string_view name) const
{
    // Only the first spelling takes the affixes. With the default prefix "set" and an empty
    // suffix, "size sz" gives "setsize".
    return m_setterPrefix + std::string(name.substr(0, name.find(' '))) + m_setterSuffix;
}

} // namespace zembrio
