// Restarting the runtime in another language: the same program runs again with the same arguments (so
// the start mode stays), the project and the startup choice travelling in the environment.
#pragma once

#include <optional>
#include <string>

namespace zembrio {

inline constexpr const char* kRestartProjectVariable = "ZEMBRIO_RESTART_PROJECT";
inline constexpr const char* kRestartNoStartupVariable = "ZEMBRIO_RESTART_NO_STARTUP";
// The project directory: a copy of a project in a temporary file has its dictionaries elsewhere.
inline constexpr const char* kRestartDirectoryVariable = "ZEMBRIO_RESTART_DIRECTORY";
inline constexpr const char* kRestartTemporaryVariable = "ZEMBRIO_RESTART_TEMPORARY";

// Makes "loadproject" of a project in another language restart the running program.
void installLanguageSwitch();

struct tRestartRequest {
    std::string project;
    std::string directory; // empty: the project's own
    bool startup = true;
    bool temporary = false; // the project is a copy, to be removed once the run ends
};
// What the runtime that ran before asked for; the variables are cleared, so a later restart starts clean.
std::optional<tRestartRequest> takeRestartRequest();

} // namespace zembrio
