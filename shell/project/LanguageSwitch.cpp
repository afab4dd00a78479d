/*
 * Restarts the program in place when a project of another language is loaded.
 * installLanguageSwitch hands restart to the project loader. restart runs the program again with
 * its own arguments and passes the project, directory, startup choice, temporary flag, deadline
 * and switch count in environment variables. In the new run, inheritedDeadline must be read before
 * takeRestartRequest, because takeRestartRequest clears those variables and records how many
 * switches came before.
 */
#include "shell/project/LanguageSwitch.h"

#include "platform/FileSystem.h"
#include "platform/UserInput.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/TemporaryCopies.h"
#include "shell/project/ProjectLoader.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace zembrio {

namespace {

// This run's time limit, which restart writes into the environment for the next run.
tDeadline gDeadline;
int gSwitchesBefore = 0; // the switches without user input that led to this runtime

void clearRestartVariables()
{
    for (const char* variable : {kRestartProjectVariable, kRestartNoStartupVariable, kRestartDirectoryVariable,
                                 kRestartTemporaryVariable, kRestartDeadlineVariable, kRestartSwitchesVariable})
        unsetenv(variable);
}

// A whole number from the environment; nothing when the variable is missing or no number.
std::optional<long long> numberVariable(const char* variable)
{
    const char* text = std::getenv(variable);
    // An empty variable counts as missing.
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Trailing text or an out-of-range value (errno set) gives nothing: "12x" and
    // "99999999999999999999" are both refused.
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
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
    // The kernel ends each argument with a NUL byte, so an argument is pushed at each zero; bytes
    // after the last zero are not kept.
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
    // Seen user input starts the count again at 1; otherwise it goes on from the previous runs.
    // With gSwitchesBefore at 3 this gives 4, which is more than kSwitchesWithoutUser, so the
    // switch is refused before any variable is set.
    const int switches = userInputSeen() ? 1 : gSwitchesBefore + 1;
    if (switches > kSwitchesWithoutUser)
        return;
    setenv(kRestartProjectVariable, projectPath.c_str(), 1);
    setenv(kRestartDirectoryVariable, gStartup.projectDirectory.c_str(), 1);
    // The flag is set only for a copy; takeRestartRequest cleared any earlier value.
    if (temporary)
        setenv(kRestartTemporaryVariable, "1", 1);
    if (startup)
        unsetenv(kRestartNoStartupVariable);
    else
        setenv(kRestartNoStartupVariable, "1", 1);
    if (gDeadline)
        setenv(kRestartDeadlineVariable, std::to_string(gDeadline->time_since_epoch().count()).c_str(), 1);
    setenv(kRestartSwitchesVariable, std::to_string(switches).c_str(), 1);
    // The program image goes, and with it the removal at exit: what this runtime copied goes now.
    deleteTemporaryCopies();
    // execv returns only on failure, and then the variables are taken out again so they do not
    // reach a later start.
    execv(kOwnExecutableLink, argv.data());
    clearRestartVariables();
}

} // namespace

void installLanguageSwitch(tDeadline deadline)
{
    gDeadline = deadline;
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
    // A missing or malformed count reads as 0 switches before.
    gSwitchesBefore = static_cast<int>(numberVariable(kRestartSwitchesVariable).value_or(0));
    clearRestartVariables();
    return request;
}

tDeadline inheritedDeadline()
{
    // A deadline is honoured only together with a restart project, so a stray deadline variable
    // alone gives no limit.
    if (!std::getenv(kRestartProjectVariable))
        return std::nullopt;
    const std::optional<long long> ticks = numberVariable(kRestartDeadlineVariable);
    if (!ticks)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*ticks));
}

} // namespace zembrio
