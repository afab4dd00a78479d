#include "shell/paths/FileNames.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "shell/ProjectFiles.h"
#include "shell/paths/SearchLists.h"
#include "shell/paths/ShellFolders.h"

#include <optional>
#include <vector>

namespace zembrio {

namespace {

constexpr char kSectionSign = '\xA7';               // "§" in the code page
constexpr std::string_view kSectionSignUtf8 = "\xC2\xA7"; // the same in a search-list entry

// folder (with or without its '/') and a path below it; the path alone when there is no folder.
std::string joined(std::string_view folder, std::string_view below)
{
    if (folder.empty())
        return std::string(below);
    std::string out(folder);
    if (out.back() != '/')
        out += '/';
    while (!below.empty() && below.front() == '/')
        below.remove_prefix(1);
    out += below;
    return out;
}

// The folder that "<name>" at the start of text stands for, and the length of that part; nothing when
// text does not start so or the name is no known folder.
std::optional<std::pair<std::string, size_t>> shellFolderPrefix(std::string_view text)
{
    if (text.empty() || text.front() != '<')
        return std::nullopt;
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    auto folder = shellFolder(text.substr(1, close - 1));
    if (!folder)
        return std::nullopt;
    return std::make_pair(*folder, close + 1);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A search-list entry with its leading "$", "%", "§" or "<name>" replaced by the folder. Nothing when
// the entry cannot be searched: "$" before any project set its folder, or an unknown "<name>" (which
// would otherwise name a folder below the process's working folder).
std::optional<std::string> resolvedEntry(const std::string& entry)
{
    if (startsWith(entry, "$")) {
        const std::string project = currentProjectDirectory();
        if (project.empty())
            return std::nullopt;
        return joined(project, std::string_view(entry).substr(1));
    }
    if (startsWith(entry, "%"))
        return joined(runtimeDirectory(), std::string_view(entry).substr(1));
    if (startsWith(entry, kSectionSignUtf8))
        return joined(applicationDataFolder(), std::string_view(entry).substr(kSectionSignUtf8.size()));
    if (startsWith(entry, "<")) {
        auto prefix = shellFolderPrefix(entry);
        if (!prefix)
            return std::nullopt;
        return joined(prefix->first, std::string_view(entry).substr(prefix->second));
    }
    return entry;
}

// A folder candidate qualifies when it exists; one that does not end in '/' is no folder to look for.
bool folderQualifies(const std::string& candidate)
{
    return candidate.empty() || candidate.back() != '/' || isFolder(pathIgnoringCase(candidate));
}

} // namespace

std::string expandFileName(int kind, std::string_view name, int flags)
{
    const std::string_view extension = defaultExtension(kind);
    const std::vector<std::string> list = searchList(kind);

    // 1. The clipboard is no file.
    if (isClipboardName(name))
        return std::string(name);

    // 2. A folder prefix, recognised on the project's own bytes before the text is converted.
    std::optional<std::string> prefixFolder;
    std::string_view rest = name;
    if (!rest.empty() && (rest.front() == '$' || rest.front() == '%' || rest.front() == kSectionSign)) {
        const char prefix = rest.front();
        rest.remove_prefix(1);
        if (prefix == '%')
            prefixFolder = runtimeDirectory();
        else if (prefix == kSectionSign)
            prefixFolder = applicationDataFolder() + "/";
        else if (std::string project = currentProjectDirectory(); !project.empty())
            prefixFolder = project;
        else
            prefixFolder = runtimeDirectory();
    } else if (auto folder = shellFolderPrefix(rest)) {
        prefixFolder = folder->first + "/";
        rest.remove_prefix(folder->second);
    }

    // 3. Folder part and file name; '\' separates folders as '/' does, ':' does not.
    const std::string text = withForwardSlashes(codePageToUtf8(rest));
    const size_t slash = text.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    std::string fileName = slash == std::string::npos ? text : text.substr(slash + 1);

    // 4. The kind's extension for a name that has none.
    if (!(flags & kNoDefaultExtension) && !fileName.empty() && fileName.find('.') == std::string::npos)
        fileName += extension;

    // 5. A prefix or an absolute folder names the one place to look.
    if (prefixFolder)
        return pathIgnoringCase(joined(*prefixFolder, folderPart + fileName));
    if (!folderPart.empty() && folderPart.front() == '/')
        return pathIgnoringCase(folderPart + fileName);

    // 6-7. Otherwise each entry of the search list in turn.
    std::optional<std::string> fallback, last;
    for (const std::string& entry : list) {
        const std::optional<std::string> folder = resolvedEntry(entry);
        if (!folder)
            continue;
        const std::string candidate = joined(*folder, folderPart);
        last = candidate;
        const bool qualifies = folderQualifies(candidate);
        if (!(flags & kMustExist)) {
            if (qualifies)
                return pathIgnoringCase(candidate + fileName);
            continue;
        }
        if (pathExists(pathIgnoringCase(candidate + fileName)))
            return pathIgnoringCase(candidate + fileName);
        if (qualifies && !fallback)
            fallback = candidate;
    }
    // 8. No place qualified: the first existing folder, else the last one tried.
    const std::string candidate = fallback ? *fallback : last ? *last : folderPart;
    return pathIgnoringCase(candidate + fileName);
}

std::string shortenFileName(std::string_view path, std::string_view directory, std::string_view extension)
{
    requirePathsInitialised();
    std::string out = withForwardSlashes(path);
    if (!extension.empty() && out.size() >= extension.size() &&
        sameIgnoringAsciiCase(std::string_view(out).substr(out.size() - extension.size()), extension))
        out.resize(out.size() - extension.size());

    auto startsWithFolder = [&out](std::string folder) {
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return !folder.empty() && out.size() >= folder.size() &&
               sameIgnoringAsciiCase(std::string_view(out).substr(0, folder.size()), folder);
    };
    auto below = [&out](const std::string& folder) {
        return out.substr(folder.size() + (folder.back() == '/' ? 0 : 1));
    };
    const std::string base = withForwardSlashes(directory);
    if (startsWithFolder(base))
        return below(base);
    if (const std::string runtime = runtimeDirectory(); startsWithFolder(runtime))
        return "%" + below(runtime);
    if (const std::string project = currentProjectDirectory(); startsWithFolder(project))
        return "$" + below(project);
    return out;
}

} // namespace zembrio
