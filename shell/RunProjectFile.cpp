#include "shell/RunProjectFile.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessKind.h"
#include "platform/FileSystem.h"
#include "runtime/Commander.h"
#include "runtime/textio/StandardOutput.h"
#include "shell/ApplicationDictionary.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectSource.h"
#include "shell/Runtime.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"

#include <cstring>
#include <memory>
#include <vector>

namespace zembrio {

namespace {

// Reports the error as the loading process's commander does.
tRunEnd report(std::exception& error)
{
    if (auto* logoError = dynamic_cast<eLogoException*>(&error); logoError && logoError->processKind == ipNone)
        logoError->processKind = ipInitialLoad;
    defaultCommander().ReportError(error);
    return tRunEnd::errorReported;
}

tRunEnd run(const tRunRequest& request, tProjectSource source)
{
    const std::string language = request.language.empty() ? source.language : request.language;
    setApplicationLanguageHint(language);
    tRuntime runtime(language);
    if (request.printToStandardOutput)
        runtime.setOutput(std::make_unique<tStandardOutput>());
    runtime.startProject(std::move(source.text), nullptr, request.prepare);
    const bool ended = runtime.waitForProcesses(request.timeLimit);
    if (request.atEnd)
        request.atEnd();
    if (!ended)
        return tRunEnd::timedOut;
    return runtime.errorReported() ? tRunEnd::errorReported : tRunEnd::finished;
}

} // namespace

tRunEnd runProjectFile(const tRunRequest& request)
{
    gStartup.commandLineProjectPath = request.path;
    gStartup.projectDirectory = directoryOf(absolutePath(request.path));
    // Errors in the file itself come before any language is loaded; they read in the application's words.
    installApplicationTexts();
    std::vector<uint8_t> bytes;
    if (int error = 0; !readWholeFile(request.path, bytes, error))
        throw eFileProblem("cannot read " + request.path + ": " + std::strerror(error));
    try {
        tProjectSource source = readProjectSource(bytes);
        std::vector<uint8_t>().swap(bytes); // the text is all that is needed from here on
        return run(request, std::move(source));
    } catch (std::exception& error) {
        return report(error);
    }
}

} // namespace zembrio
