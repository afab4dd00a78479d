#include "shell/RunProjectFile.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessKind.h"
#include "platform/FileSystem.h"
#include "platform/GuiThread.h"
#include "platform/MessageDialog.h"
#include "runtime/Commander.h"
#include "runtime/textio/StandardOutput.h"
#include "shell/ApplicationDictionary.h"
#include "shell/Exe2MemStream.h"
#include "shell/ExeContainer.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectFiles.h"
#include "shell/ProjectSource.h"
#include "shell/Runtime.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/TemporaryCopies.h"
#include "shell/lgf/LgfChunks.h"
#include "shell/project/LanguageSwitch.h"
#include "shell/project/ProjectLoader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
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

// What is left of the time limit; zero for none. A limit already over still stops the project at once.
std::chrono::milliseconds timeLeft(const tDeadline& deadline)
{
    using namespace std::chrono;
    if (!deadline)
        return milliseconds::zero();
    return std::max(ceil<milliseconds>(*deadline - steady_clock::now()), milliseconds(1));
}

// The language of the texts the run shows: the one asked for, else the one the file names. A file that
// names none, or does not read, leaves the default; reading it properly reports what is wrong.
std::string textLanguage(const tRunRequest& request, std::span<const uint8_t> bytes)
{
    if (!request.language.empty())
        return request.language;
    try {
        return lgf::readLanguageName(bytes);
    } catch (const std::exception&) {
        return "english";
    }
}

// The project runs as the runtime runs one: "@main" loads it by name.
tRunEnd run(const tRunRequest& request, const std::string& path, const tProjectSource& source, bool startup)
{
    const std::string language = request.language.empty() ? source.language : request.language;
    // A language given on the command line wins over the file's.
    setLanguageCheck(request.language.empty());
    std::optional<tRuntime> started;
    try {
        started.emplace(language);
    } catch (eLogoException& e) {
        if (e.number != erUnsupportedLanguage)
            throw;
        // Nothing can be said in a language that is not there: the start ends in plain words.
        messageDialog(kApplicationTitle, "Language " + languageName(language) + " not available", kMbOk);
        return tRunEnd::errorReported;
    }
    tRuntime& runtime = *started;
    if (request.printToStandardOutput)
        runtime.setOutput(std::make_unique<tStandardOutput>());
    runtime.startProjectFile(path, startup);
    bool ended = true;
    if (request.holdOpen) {
        waitServingGuiRequests([&] { return !request.holdOpen(); });
        // Whoever ended the hold wants everything gone, also what started while the stops went out.
        runtime.waitForProcesses(std::chrono::milliseconds(1));
    } else if (request.untilWindowsClosed) {
        ended = runtime.waitForWindowsClosed(timeLeft(request.deadline));
    } else {
        ended = runtime.waitForProcesses(timeLeft(request.deadline));
    }
    if (request.atEnd)
        request.atEnd();
    if (!ended)
        return tRunEnd::timedOut;
    return runtime.errorReported() ? tRunEnd::errorReported : tRunEnd::finished;
}

std::string fileStem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

} // namespace

std::string projectTitleOf(const std::string& reference)
{
    if (reference.empty() || reference[0] != '?')
        return fileStem(reference);
    try {
        tExe2MemStream entry(kNameEntryName);
        const std::span<const uint8_t> bytes = entry.bytes();
        std::string name(bytes.begin(), bytes.end());
        if (!name.empty())
            return name;
    } catch (const std::exception&) {
        // packed without a name: the container's own
    }
    return fileStem(gStartup.containerPath);
}

tRunEnd runProjectFile(const tRunRequest& request)
{
    // A project in another language restarts the program; the project it restarts with comes first.
    installLanguageSwitch(request.deadline);
    const std::optional<tRestartRequest> restart = takeRestartRequest();
    // A copy made for this runtime goes when it ends, or restarts in its turn.
    if (restart && restart->temporary)
        adoptTemporaryFile(restart->project);
    const std::string given = restart ? restart->project : request.path;
    // A container entry ("?project.zbp") is read through the container start-up opened.
    const bool entry = !given.empty() && given[0] == '?';
    const std::string path = entry ? given : absolutePath(given);
    if (!entry) {
        gStartup.commandLineProjectPath = path;
        gStartup.projectDirectory = directoryOf(path);
    }
    if (restart && !restart->directory.empty())
        gStartup.projectDirectory = restart->directory;
    gStartup.applicationTitle = projectTitleOf(entry ? given : path);
    std::vector<uint8_t> bytes;
    if (entry) {
        try {
            bytes = readProjectFileBytes(path, kProjectFileCap);
        } catch (std::exception& error) {
            installApplicationTexts();
            return report(error);
        }
    } else if (int error = 0; !readRegularFile(path, kProjectFileCap, bytes, error)) {
        // A device or a pipe would be read until memory or patience runs out.
        const std::string reason = error == ENODEV ? "it is not a regular file"
                                   : error == EFBIG ? "it is larger than the " + std::to_string(kProjectFileCap >> 20) +
                                                          " MB a project file may have"
                                                    : std::strerror(error);
        throw eFileProblem("cannot read " + given + ": " + reason);
    }
    // The texts are chosen once, so the project's language must be known first; errors in the file itself
    // come before any project dictionary is loaded and read in these texts.
    setApplicationLanguageHint(textLanguage(request, bytes));
    installApplicationTexts();
    try {
        // Read once here so that a damaged file is reported before a runtime starts.
        const tProjectSource source = readProjectSource(bytes);
        std::vector<uint8_t>().swap(bytes);
        return run(request, path, source, !restart || restart->startup);
    } catch (std::exception& error) {
        return report(error);
    }
}

} // namespace zembrio
