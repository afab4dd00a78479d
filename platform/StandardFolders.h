// The user's standard folders (documents, pictures, the data home ...) as the desktop defines them:
// the XDG base and user directories.
#pragma once

#include <string>

namespace zembrio {

enum class tStandardFolder {
    home,
    desktop,
    documents,
    downloads,
    pictures,
    music,
    videos,
    templates,
    publicShare,
    fonts,
    applications,
    dataHome,   // $XDG_DATA_HOME, ~/.local/share by default
    configHome, // $XDG_CONFIG_HOME
    cacheHome,  // $XDG_CACHE_HOME
    temporary,
};

// The folder's path (UTF-8, without a trailing '/'); empty when the system names none. The folder
// need not exist.
std::string standardFolder(tStandardFolder folder);

} // namespace zembrio
