// From the file names projects write ("ball", "$images\ball.lgf", "<Personal>notes.txt") to paths, and
// back to short names for writing into projects.
#pragma once

#include <string>
#include <string_view>

namespace zembrio {

inline constexpr int kMustExist = 1;          // search on until the file itself exists
inline constexpr int kNoDefaultExtension = 2; // leave a name without extension as it is

// The path (UTF-8, '/' between folders) of a file name of the kind. The name is the project's text (the
// language's code page); it may begin with "$" (the current project folder, or the runtime folder when
// no project set one), "%" (the runtime folder), "§" (the application-data folder) or "<name>" (a user's
// folder such as "<Personal>"). A name without such a start and without an absolute folder is searched
// for through the kind's search list. The clipboard name comes back as it is. A file missing under its
// exact name but present in another letter case comes back spelled as on disk.
// ePathsNotInitialised before the paths are set up.
std::string expandFileName(int kind, std::string_view name, int flags);

// The reverse, for writing names into projects: the path without the extension (in any case), and
// without the directory when it starts there; else with "%" for the runtime folder or "$" for the current
// project folder. Letter case does not matter in the comparisons.
std::string shortenFileName(std::string_view path, std::string_view directory, std::string_view extension);

} // namespace zembrio
