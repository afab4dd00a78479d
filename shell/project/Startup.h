// The end of start-up, the same for every program that runs a project: the first Logo process "@main"
// makes the main window (when its class exists) and loads the project as "loadproject" does with the
// default options: "@clean", reset, the project text, "onLoad", "onShowPage", the startup procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zembrio {

class tCommander;
class tLogoprocess;
struct tProcessState;

// The project the start mode names: the container's "?project.zbp" (embedded and package), or the path
// of a plain plug-in project. Empty when there is none.
std::string startupProjectReference();

// Makes the main window from the class "mainwindow" with [parenthandle handle], unless there is one.
// Without the class nothing is made and the project runs in the main object. Runs in a Logo process.
void makeMainWindow(tProcessState& ps, int64_t parentHandle);

// Starts "@main" (of the initial-load kind): the main window, then the project with the load options
// (the defaults of "loadproject": startup and erased).
std::shared_ptr<tLogoprocess> startMainProcess(const std::string& reference, int64_t parentHandle,
                                               uint32_t loadOptions, tCommander* commander = nullptr);

} // namespace zembrio
