// The runtime: finds its project (in its own file, a package or a plain project file, as the start mode
// says) and runs it until the user closes its window (without a display: until no process is left). Until
// the main window shows printed text, it goes to standard output. Exit status: 0 when the project ran without a reported error, 1 after a reported error,
// 2 when the project file cannot be read.
#include "controls/Application.h"
#include "shell/RunProjectFile.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/project/Startup.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace zembrio;
    initialiseStartup(argc, argv);
    static int qtArgc = 1; // the arguments are the start mode's (a window handle, a path), not Qt's
    makeApplication(qtArgc, argv, false);
    tRunRequest request;
    request.path = startupProjectReference();
    request.printToStandardOutput = true;
    request.untilWindowsClosed = true;
    try {
        return runProjectFile(request) == tRunEnd::finished ? 0 : 1;
    } catch (const eFileProblem& problem) {
        std::fprintf(stderr, "zembrio: %s\n", problem.what());
    }
    return 2;
}
