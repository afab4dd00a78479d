#include "shell/paths/ShellFolders.h"

#include "platform/FileSystem.h"
#include "platform/StandardFolders.h"


namespace zembrio {

namespace {

struct tShellFolderName {
    std::string_view name;
    tStandardFolder folder;
};

// The user's values first, then the machine's "Common" ones. This system has no folder shared by all
// users that a project could write to, so those stand for the user's own folders (documents shared
// with others: the public share).
constexpr tShellFolderName kShellFolders[] = {
    {"Personal", tStandardFolder::documents},
    {"Desktop", tStandardFolder::desktop},
    {"AppData", tStandardFolder::dataHome},
    {"Local AppData", tStandardFolder::dataHome},
    {"Cache", tStandardFolder::cacheHome},
    {"My Pictures", tStandardFolder::pictures},
    {"My Music", tStandardFolder::music},
    {"My Video", tStandardFolder::videos},
    {"Templates", tStandardFolder::templates},
    {"Fonts", tStandardFolder::fonts},
    {"Programs", tStandardFolder::applications},
    {"Start Menu", tStandardFolder::applications},
    {"{374DE290-123F-4565-9164-39C4925E467B}", tStandardFolder::downloads}, // Downloads
    {"Common AppData", tStandardFolder::dataHome},
    {"Common Desktop", tStandardFolder::desktop},
    {"Common Documents", tStandardFolder::publicShare},
    {"Common Templates", tStandardFolder::templates},
    {"Common Programs", tStandardFolder::applications},
    {"CommonPictures", tStandardFolder::pictures},
    {"CommonMusic", tStandardFolder::music},
    {"CommonVideo", tStandardFolder::videos},
};

} // namespace

std::optional<std::string> shellFolder(std::string_view valueName)
{
    for (const tShellFolderName& entry : kShellFolders) {
        if (!sameIgnoringAsciiCase(entry.name, valueName))
            continue;
        std::string folder = standardFolder(entry.folder);
        if (folder.empty())
            return std::nullopt;
        return folder;
    }
    return std::nullopt;
}

std::string applicationDataFolder()
{
    return standardFolder(tStandardFolder::dataHome);
}

} // namespace zembrio
