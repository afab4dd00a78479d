// What start-up finds out about where the project lives. Written only while the runtime starts
// (and once more when a package is re-read); read everywhere afterwards.
#pragma once

#include "shell/ExeContainer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zembrio {

struct tStartupState {
    bool embedded = false;        // fewer than two command-line arguments
    bool package = false;         // plug-in mode with a package file as argument 2
    bool containerOpened = false; // the directory has been read, successfully or not
    std::string containerPath;
    std::vector<tExeFilerec> directory;
    std::string commandLineProjectPath; // plain plug-in mode: argument 2 as given
    std::string projectDirectory;       // with a trailing '/'
    bool speechEnabled = false;
    uint32_t hostWindow = 0; // plug-in mode: the X11 window the main window is embedded into
    bool personalFolders = true; // off for the whole run with the argument "/GOTOEXEDIR"
    // The project's name, the title of its windows that have no caption of their own (UTF-8): the project
    // file's name without its extension, or the name a packed project was given.
    std::string applicationTitle;
    // Container entries copied to real files: (entry name, file path).
    std::vector<std::pair<std::string, std::string>> temporaryCopies;
};

extern tStartupState gStartup;

// The first entry of the opened container called name; null when there is none or no container.
const tExeFilerec* findContainerEntry(std::string_view name);

} // namespace zembrio
