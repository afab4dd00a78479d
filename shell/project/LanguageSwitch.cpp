#include "shell/project/LanguageSwitch.h"

#include "platform/FileSystem.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/project/ProjectLoader.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace zembrio {

namespace {

void clearRestartVariables()
{
    unsetenv(kRestartProjectVariable);
    unsetenv(kRestartNoStartupVariable);
    unsetenv(kRestartDirectoryVariable);
    unsetenv(kRestartTemporaryVariable);
}

// The arguments the program was started with, as the kernel keeps them.
std::vector<std::string> ownArguments()
{
    std::vector<uint8_t> bytes;
    int error = 0;
    std::vector<std::string> arguments;
    if (!readWholeFile("/proc/self/cmdline", bytes, error))
        return arguments;
    std::string current;
    for (uint8_t b : bytes) {
        if (b == 0) {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current += static_cast<char>(b);
        }
    }
    return arguments;
}

// Returns only when the program could not be started again.
void restart(const std::string& projectPath, bool temporary, bool startup)
{
    std::vector<std::string> arguments = ownArguments();
    if (arguments.empty())
        return;
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv(kRestartProjectVariable, projectPath.c_str(), 1);
    setenv(kRestartDirectoryVariable, gStartup.projectDirectory.c_str(), 1);
    if (temporary)
        setenv(kRestartTemporaryVariable, "1", 1);
    if (startup)
        unsetenv(kRestartNoStartupVariable);
    else
        setenv(kRestartNoStartupVariable, "1", 1);
    execv(kOwnExecutableLink, argv.data());
    clearRestartVariables();
}

} // namespace

void installLanguageSwitch()
{
    setLanguageSwitch(restart);
}

std::optional<tRestartRequest> takeRestartRequest()
{
    const char* project = std::getenv(kRestartProjectVariable);
    if (!project || !*project)
        return std::nullopt;
    const char* directory = std::getenv(kRestartDirectoryVariable);
    tRestartRequest request{project, directory ? directory : "", std::getenv(kRestartNoStartupVariable) == nullptr,
                            std::getenv(kRestartTemporaryVariable) != nullptr};
    clearRestartVariables();
    return request;
}

} // namespace zembrio
