// The runtime: finds its project (in its own file, a package or a plain project file, as the start mode
// says) and runs it until the user closes its window (without a display: until no process is left); a
// plug-in runs inside its host's window until the host closes it. Until the main window shows printed
// text, it goes to standard output. Exit status: 0 when the project ran without a reported error, 1 after
// a reported error, 2 when the project file cannot be read, 3 when plug-in mode has no host window to go
// into.
#include "controls/Application.h"
#include "controls/clipboard/SystemClipboard.h"
#include "controls/windows/HostMessages.h"
#include "shell/RunProjectFile.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/project/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    using namespace zembrio;
    initialiseStartup(argc, argv);
    static int qtArgc = 1; // the arguments are the start mode's (a window handle, a path), not Qt's
    makeApplication(qtArgc, argv, false);
    if (!gStartup.embedded) {
        // A host that gave a bad window would wait for ever for its 1128: say so and end at once.
        const std::optional<uint32_t> host = parseHostWindow(argv[1]);
        std::string problem;
        if (!host)
            problem = std::string("the host window \"") + argv[1] + "\" is not a window id";
        else if (!argv[2][0])
            problem = "no project is given";
        if (problem.empty() && !checkHostWindow(*host, problem))
            problem = "the host window: " + problem;
        if (!problem.empty()) {
            std::fprintf(stderr, "zembrio: %s\n", problem.c_str());
            return 3;
        }
        gStartup.hostWindow = *host;
        startHostMessages(*host);
    }
    tRunRequest request;
    request.path = startupProjectReference();
    request.printToStandardOutput = true;
    if (gStartup.embedded)
        request.untilWindowsClosed = true;
    else
        request.holdOpen = [] { return !closedByHost(); };
    try {
        const tRunEnd end = runProjectFile(request);
        keepClipboardAfterExit();
        return end == tRunEnd::finished ? 0 : 1;
    } catch (const eFileProblem& problem) {
        std::fprintf(stderr, "zembrio: %s\n", problem.what());
    }
    return 2;
}
