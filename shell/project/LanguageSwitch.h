// Restarting the runtime in another language: the same program runs again with the same arguments (so
// the start mode stays), the project, the startup choice, the time limit and the number of switches so far
// travelling in the environment.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace zembrio {

inline constexpr const char* kRestartProjectVariable = "ZEMBRIO_RESTART_PROJECT";
inline constexpr const char* kRestartNoStartupVariable = "ZEMBRIO_RESTART_NO_STARTUP";
// The project directory: a copy of a project in a temporary file has its dictionaries elsewhere.
inline constexpr const char* kRestartDirectoryVariable = "ZEMBRIO_RESTART_DIRECTORY";
inline constexpr const char* kRestartTemporaryVariable = "ZEMBRIO_RESTART_TEMPORARY";
// The end of the run's time limit on the monotonic clock, in nanoseconds: a restart must not start it again.
inline constexpr const char* kRestartDeadlineVariable = "ZEMBRIO_RESTART_DEADLINE";
// The switches made one after the other with no user input in between.
inline constexpr const char* kRestartSwitchesVariable = "ZEMBRIO_RESTART_SWITCHES";

// Two projects in different languages that load each other would restart the program for ever: without
// user input in between, the switch after this many is refused (erSwitchLanguage).
inline constexpr int kSwitchesWithoutUser = 3;

using tDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Makes "loadproject" of a project in another language restart the running program; the restarted program
// inherits the deadline (none: no time limit).
void installLanguageSwitch(tDeadline deadline);

struct tRestartRequest {
    std::string project;
    std::string directory; // empty: the project's own
    bool startup = true;
    bool temporary = false; // the project is a copy, to be removed once the run ends
};
// What the runtime that ran before asked for; the variables are cleared, so a later restart starts clean.
std::optional<tRestartRequest> takeRestartRequest();

// The time limit that the runtime before this one was given, when it restarted this one; read before
// takeRestartRequest.
tDeadline inheritedDeadline();

} // namespace zembrio
