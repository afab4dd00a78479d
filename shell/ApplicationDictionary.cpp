/*
 * Holds one process-wide application dictionary and answers text lookups from it. The first lookup
 * loads it under gMutex, choosing among the built-in coded dictionaries by the language hint.
 * Later lookups share the same immutable tables through a shared_ptr copied while holding the
 * lock, so tests can install or forget a dictionary while readers keep their own copy. Found
 * entries set a per-thread flag that callers clear and then test around a group of lookups.
 */
#include "shell/ApplicationDictionary.h"

#include "shell/BuiltinResources.h"
#include "shell/CodedBuffer.h"
#include "shell/ProjectDictionary.h"

#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace zembrio {

namespace {

// Guards every global below; lookups hold it only while taking a copy of gTables, not while
// searching the tables.
std::mutex gMutex;
bool gLoaded = false;
std::shared_ptr<const TDTables> gTables;
// Until a dictionary is loaded or installed, applicationLanguage answers this default.
std::string gLanguage = "english";
std::string gHint = "english";

// Per thread, so lookups on one thread never set another thread's flag; only lookupAppText sets it
// and only clearAppTextFound clears it.
thread_local bool tFound = false;
// Loading may ask for texts itself (while resolving the project's file, for instance); those find nothing.
thread_local bool tLoading = false;

std::string plainTextOf(std::span<const uint8_t> blob)
{
    // Decodes a copy, so the blob passed in is left untouched.
    std::vector<uint8_t> bytes(blob.begin(), blob.end());
    decodeCodedInPlace(bytes);
    if (!bytes.empty())
        bytes.pop_back();
    return {bytes.begin(), bytes.end()};
}

std::shared_ptr<const TDTables> parseBlob(std::span<const uint8_t> blob)
{
    // Any exception from decoding or parsing yields null, which lets chooseApplicationDictionary
    // fall back to another blob.
    try {
        return std::make_shared<const TDTables>(parseDictionary(splitLanguageName(plainTextOf(blob)).text));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<const TDTables> loadedTables()
{
    // std::mutex is not recursive: a text asked for during loading, on the thread that already
    // holds gMutex, would lock it twice, so it gets null before locking.
    if (tLoading)
        return nullptr;
    std::lock_guard lock(gMutex);
    if (!gLoaded) {
        // The guard resets tLoading even if choosing throws; gLoaded then stays false and the next
        // lookup tries again.
        struct tGuard {
            tGuard() { tLoading = true; }
            ~tGuard() { tLoading = false; }
        } guard;
        tApplicationDictionary choice = chooseApplicationDictionary(gHint, builtinApplicationDictionaries());
        gTables = std::move(choice.tables);
        gLanguage = std::move(choice.language);
        // gLoaded is set even when gTables is null, so a failed load is not retried and every
        // lookup finds nothing until install or forget.
        gLoaded = true;
    }
    return gTables;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // Resuming at pos + with.size() skips the inserted text, so a replacement that itself contains
    // what cannot loop forever.
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

} // namespace

tApplicationDictionary chooseApplicationDictionary(std::string_view wanted,
                                                   std::span<const std::span<const uint8_t>> blobs)
{
    tApplicationDictionary result;
    result.language = languageName(wanted);
    std::optional<size_t> match;
    // Only the language name before the zero byte is compared, lower-cased, and the first match
    // stops the search.
    for (size_t i = 0; i < blobs.size() && !match; ++i)
        if (lowerAscii(splitLanguageName(plainTextOf(blobs[i])).language) == result.language)
            match = i;
    if (match)
        result.tables = parseBlob(blobs[*match]);
    // Reached both when nothing matched and when the matching blob failed to parse; with no blobs
    // at all, tables stay null.
    if (!result.tables && !blobs.empty())
        result.tables = parseBlob(blobs[0]);
    return result;
}

void setApplicationLanguageHint(std::string language)
{
    std::lock_guard lock(gMutex);
    gHint = std::move(language);
}

bool lookupAppText(std::string_view section, std::string_view key, std::string& out)
{
    out.clear();
    const auto tables = loadedTables();
    if (!tables || !tables->lookup(section, key, out))
        return false;
    // Set only on a hit and never cleared here, so the flag records whether any lookup since the
    // last clear succeeded.
    tFound = true;
    replaceAll(out, "\xB6", "\r\n");
    return true;
}

std::string appText(std::string_view section, std::string_view key)
{
    std::string out;
    lookupAppText(section, key, out);
    return out;
}

bool appTextFound()
{
    return tFound;
}

void clearAppTextFound()
{
    tFound = false;
}

std::string appString(std::string_view key)
{
    return appText("strings", key);
}

std::string appString(std::string_view key, std::string_view arg)
{
    return formatWithText(appText("strings", key), arg);
}

std::string formatWithText(std::string_view format, std::string_view arg)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" as the last character has no successor and is copied as is. Example: format "%d%%
        // of %s, %s" with arg "x" gives "%d% of x, %s".
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += arg;
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string appTextInSections(std::span<const std::string> sections, std::string_view key)
{
    clearAppTextFound();
    for (const std::string& section : sections) {
        std::string value = appText(section, key);
        // An entry with an empty value counts as absent here and the next section is tried, though
        // that entry still sets the found flag.
        if (!value.empty())
            return value;
    }
    return {};
}

std::string applicationLanguage()
{
    std::lock_guard lock(gMutex);
    // Does not trigger loading, so it reads "english" before the first text lookup.
    return gLanguage;
}

bool isApplicationLanguage(std::string_view name)
{
    return lowerAscii(name) == applicationLanguage();
}

void installApplicationDictionary(tApplicationDictionary dictionary)
{
    std::lock_guard lock(gMutex);
    gTables = std::move(dictionary.tables);
    gLanguage = std::move(dictionary.language);
    // Marking the dictionary loaded stops the lazy load from replacing the installed tables.
    gLoaded = true;
}

void forgetApplicationDictionary()
{
    std::lock_guard lock(gMutex);
    gLoaded = false;
    gTables.reset();
    gLanguage = "english";
}

} // namespace zembrio
