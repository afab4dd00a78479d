/*
 * Keeps one search list of folders per file kind, built from a fixed per-kind table of words,
 * extensions and default entries whose folder names come from the application texts.
 * initialisePaths fills every list from the defaults and must run before searchList, setSearchList
 * or requirePathsInitialised, which otherwise throw ePathsNotInitialised. forgetPaths empties the
 * lists again. The lists, the initialised flag and the current project folder are shared state
 * guarded by gLock.
 */
#include "shell/paths/SearchLists.h"

#include "core/names/DictionaryLookup.h"
#include "platform/CodePage.h"
#include "shell/ProjectFiles.h"
#include "shell/StartupState.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace zembrio {

namespace {

struct tKindInfo {
    std::vector<std::string_view> words; // keys of section "pathnames"
    std::string_view extension;
    // Default entries: a base ("$", "%", or "P" for the personal folder) and the keys of the localised
    // folder names (section "directories") below it, one folder each.
    std::vector<std::string_view> defaults;
};

const std::array<tKindInfo, kFileKindCount>& kinds()
{
    // Indexed by kind number. Kind 0 has no pathnames words, so kindOf never returns it, and its
    // one default is "%".
    static const std::array<tKindInfo, kFileKindCount> table = {{
        {{}, "", {"%"}},
        {{"project", "screen"}, kProjectExtension, {"$", "P project", "% project", "%"}},
        {{"demo"}, kProjectExtension, {"% demo"}},
        {{"help"}, ".HLP", {"% help", "%"}},
        {{"image"}, ".LGF", {"$ image", "P image", "% image", "$", "%"}},
        {{"media", "wave", "sound"}, ".WAV", {"$ media", "P media", "% media", "$", "%"}},
        {{"text"}, ".TXT", {"$ text", "P text", "% text", "$", "%"}},
        {{"web"},
         kProjectExtension,
         {"$ web", "P project web", "P web", "% project web", "% web", "$", "% project", "%"}},
        {{"button"},
         ".LGF",
         {"$ image button", "$ button", "P image button", "P button", "P image", "% image button", "% button",
          "$ image", "% image", "$", "%"}},
    }};
    return table;
}

// Written under gLock; the runtime folder is start-up's and read-only by then.
std::mutex gLock;
// False until initialisePaths runs, and false again after forgetPaths; it is checked under gLock.
bool gInitialised = false;
// Empty means no project has set a folder; otherwise it ends in '/'.
std::string gCurrentProjectDirectory;
std::array<std::vector<std::string>, kFileKindCount> gLists;

const tKindInfo& kindInfo(int kind)
{
    // A kind outside 0 to kFileKindCount-1 throws std::out_of_range; searchList and setSearchList
    // call this before locking.
    if (kind < 0 || kind >= kFileKindCount)
        throw std::out_of_range("file kind " + std::to_string(kind));
    return kinds()[static_cast<size_t>(kind)];
}

// The localised name of a folder kind, as a path part; the key itself when the texts lack it.
std::string folderName(std::string_view key)
{
    std::string text = appTextOr("directories", key, "");
    if (text.empty())
        return std::string(key);
    return withForwardSlashes(codePageToUtf8(text));
}

// Expands each default entry. "P image button" becomes "<personal>" plus the localised personal,
// image and button folders, each followed by '/'. A "P" entry is dropped when personal folders are
// off, and "$" alone stays "$".
std::vector<std::string> defaultList(int kind)
{
    std::vector<std::string> list;
    for (std::string_view entry : kindInfo(kind).defaults) {
        const size_t blank = std::min(entry.find(' '), entry.size());
        const std::string_view base = entry.substr(0, blank);
        std::string path;
        if (base == "P") {
            if (!gStartup.personalFolders)
                continue;
            path = "<personal>" + folderName("personal") + "/";
        } else {
            path = std::string(base);
        }
        // pos sits on a blank, and the key runs to the next blank or the end. For "% project web"
        // the keys are "project" and then "web".
        for (size_t pos = blank; pos < entry.size();) {
            const size_t next = std::min(entry.find(' ', pos + 1), entry.size());
            path += folderName(entry.substr(pos + 1, next - pos - 1)) + "/";
            pos = next;
        }
        list.push_back(std::move(path));
    }
    return list;
}

void requireInitialised()
{
    if (!gInitialised)
        throw ePathsNotInitialised();
}

} // namespace

std::string withForwardSlashes(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

void initialisePaths()
{
    std::lock_guard guard(gLock);
    for (int kind = 0; kind < kFileKindCount; ++kind)
        gLists[static_cast<size_t>(kind)] = defaultList(kind);
    gInitialised = true;
}

void requirePathsInitialised()
{
    std::lock_guard guard(gLock);
    requireInitialised();
}

void forgetPaths()
{
    std::lock_guard guard(gLock);
    gInitialised = false;
    gCurrentProjectDirectory.clear();
    for (auto& list : gLists)
        list.clear();
}

std::string_view defaultExtension(int kind)
{
    return kindInfo(kind).extension;
}

// Returns the first kind with a key that the word is a synonym of in section "pathnames", or fkAny
// when there is none.
int kindOf(std::string_view word)
{
    for (int kind = 0; kind < kFileKindCount; ++kind)
        for (std::string_view key : kinds()[static_cast<size_t>(kind)].words)
            if (isSynonymOf(word, "pathnames", key))
                return kind;
    return fkAny;
}

std::string runtimeDirectory()
{
    return gStartup.projectDirectory;
}

std::string currentProjectDirectory()
{
    std::lock_guard guard(gLock);
    return gCurrentProjectDirectory;
}

void setCurrentProjectDirectory(std::string_view directory)
{
    // An empty folder stays empty, meaning no project folder. Any other gains a trailing '/', so
    // "a\b" becomes "a/b/".
    std::string dir = withForwardSlashes(directory);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::lock_guard guard(gLock);
    gCurrentProjectDirectory = std::move(dir);
}

std::vector<std::string> searchList(int kind)
{
    // This is a range check only. The returned copy lets callers use the list after the lock is
    // released.
    kindInfo(kind);
    std::lock_guard guard(gLock);
    requireInitialised();
    return gLists[static_cast<size_t>(kind)];
}

// Examples: "" becomes "%", "images" becomes "images/", "$" and "%" stay bare, and "a\b" becomes
// "a/b/".
std::string normaliseSearchEntry(std::string_view entry)
{
    std::string out = withForwardSlashes(entry);
    if (out.empty())
        return "%";
    if (out != "%" && out != "$" && out.back() != '/')
        out += '/';
    return out;
}

void setSearchList(int kind, const std::optional<std::vector<std::string>>& entries)
{
    // Entries are normalised before locking, and the defaults are rebuilt under the lock when
    // nothing is left.
    kindInfo(kind);
    std::vector<std::string> list;
    // An empty list would leave nothing to search: it brings the default back, as no list does.
    if (entries && !entries->empty())
        for (const std::string& entry : *entries)
            list.push_back(normaliseSearchEntry(entry));
    std::lock_guard guard(gLock);
    requireInitialised();
    gLists[static_cast<size_t>(kind)] = list.empty() ? defaultList(kind) : std::move(list);
}

} // namespace zembrio
