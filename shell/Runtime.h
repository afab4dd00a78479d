// The runtime of one project language, from start to end, for every program, test world and fuzz target:
// the language's dictionary, the vocabulary (names, code table, value tables and pools), the interpreter
// lock and the main object are made in that order and taken down in reverse. Nothing else types that
// order.
#pragma once

#include "core/process/ProcessKind.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zembrio {

class tCommander;
class tLogoprocess;
class tMainLogoObject;
class tStream;
struct tProcessState;

class tRuntime {
public:
    // Starts the runtime in the language ("" and "*": english). A language without a dictionary is
    // erUnsupportedLanguage; English is then in force, so that the error can be reported in words.
    explicit tRuntime(std::string_view language);
    // Stops every process and waits for it, then takes the runtime down.
    ~tRuntime();
    tRuntime(const tRuntime&) = delete;
    tRuntime& operator=(const tRuntime&) = delete;

    tMainLogoObject& main() { return *m_main; }
    // Where printed text goes (nowhere at start).
    void setOutput(std::unique_ptr<tStream> output);

    // Starts a process that runs body; its errors go to commander (the default one when null).
    std::shared_ptr<tLogoprocess> startProcess(tInprocType kind, std::string name,
                                               std::function<void(tProcessState&)> body,
                                               tCommander* commander = nullptr);
    // Starts the process "@main" that loads the project text in the main object.
    std::shared_ptr<tLogoprocess> startProject(std::string text, tCommander* commander = nullptr);
    // Starts "@main" as start-up does: the main window, then "loadproject" of the file the reference
    // names, with "@clean", "onLoad" and the startup procedure.
    // startup: whether the project's startup procedure runs.
    std::shared_ptr<tLogoprocess> startProjectFile(const std::string& reference, bool startup = true,
                                                   tCommander* commander = nullptr);

    // Waits until no process is left, serving the GUI thread's hand-overs when called there. With a
    // time limit, every process is asked to stop once it has passed (again and again, for processes
    // started meanwhile; never waited for one by one, so that a process that cannot stop holds up only
    // this wait). True when they all ended by themselves.
    bool waitForProcesses(std::chrono::milliseconds limit = std::chrono::milliseconds::zero());
    // For a program that shows windows: waits until no window is shown any more (the user closed the last
    // one), or, when no window was ever shown, until no process is left. Processes still running when the
    // last window closes are stopped. With a time limit, the wait ends there too, every process stopped;
    // true when it ended before the limit.
    bool waitForWindowsClosed(std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

    // Whether a process has reported an error since the runtime started.
    bool errorReported() const;

private:
    std::unique_ptr<tMainLogoObject> m_main;
};

} // namespace zembrio
