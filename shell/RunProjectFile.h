// Running a project file from start to end, as a program that is given the file does: the file is read,
// the runtime starts in the project's language and runs the project until no process is left.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace zembrio {

struct tRunRequest {
    std::string path;                       // a plain project text or a project container
    std::string language;                   // empty: the language the file declares
    bool printToStandardOutput = false;     // else printed text is dropped
    // The end of the time limit (none: no limit); a restart in another language keeps it.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // As the product runs: while a window is shown the project lives on (its buttons wait for the user)
    // until the last window is closed (or the time limit); without a display, until no process is left.
    bool untilWindowsClosed = false;
    // Set: the run lasts while it holds, whether processes run or not (a host's window stays until it
    // closes us), then every process is stopped.
    std::function<bool()> holdOpen;
    // Called once the processes have ended (or the time limit stopped them), while the project's objects
    // still exist.
    std::function<void()> atEnd;
};

enum class tRunEnd {
    finished,      // no process is left and none reported an error
    errorReported, // an error was reported (as the error box shows it)
    timedOut,      // the time limit stopped the project
};

// The file cannot be read: its path and the system's reason.
class eFileProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The project's name, the title of its windows: for a project file its name without the extension; for
// the container's project entry ("?project.zbp") the name its packer stored (entry "*name.txt"), else the
// container file's name without its extension.
std::string projectTitleOf(const std::string& reference);

// Errors in the project are reported through the default commander; only a file that cannot be read is
// eFileProblem. Called in the GUI thread, which it serves while the project runs.
tRunEnd runProjectFile(const tRunRequest& request);

} // namespace zembrio
