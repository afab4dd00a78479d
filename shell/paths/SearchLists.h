// The kinds of files a project names (projects, images, sounds, texts ...), each with its words, its
// default extension and the folders searched for it, in order; and the folders those lists start from:
// the runtime folder ("%"), the current project's folder ("$") and the user's personal folder.
//
// Paths here are the file system's text (UTF-8) with '/' between folders; the Logo-facing words
// ("$", "%", "§", "<name>") keep their meaning inside search-list entries.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

enum tFileKind : int {
    fkAny = 0,
    fkProject = 1,
    fkDemo = 2,
    fkHelp = 3,
    fkImage = 4,
    fkMedia = 5,
    fkText = 6,
    fkWeb = 7,
    fkButton = 8,
};
inline constexpr int kFileKindCount = 9;

// What the path functions raise when used before the paths are set up (a fault of the runtime).
class ePathsNotInitialised : public std::logic_error {
public:
    ePathsNotInitialised() : std::logic_error("Internal error - paths not initialised") {}
};

// Builds every kind's default search list from the application texts in force; start-up runs it once
// the dictionaries are loaded. forgetPaths takes the paths back to the state before (runtime end, tests).
void initialisePaths();
void forgetPaths();
// ePathsNotInitialised unless initialisePaths has run.
void requirePathsInitialised();

// The kind's default extension with its dot: ".LGF", ".zbp"; empty for kind 0. Kinds out of 0-8 are
// std::out_of_range here and below.
std::string_view defaultExtension(int kind);

// The first kind one of whose words (section "pathnames") the word is a spelling of; 0 when none.
int kindOf(std::string_view word);

// "%": the folder the runtime found its project in, with a trailing '/' (empty before start-up).
std::string runtimeDirectory();
// "$": the folder of the project being loaded, with a trailing '/'; empty until a project sets it.
std::string currentProjectDirectory();
void setCurrentProjectDirectory(std::string_view directory);

// The kind's search list.
std::vector<std::string> searchList(int kind);
// Replaces it by the entries (file-system text: a project's words are converted from the code page first,
// so "§" is the UTF-8 sign here), normalised; without entries (or with none) the default list is built
// again from the current texts and the personal-folder setting.
void setSearchList(int kind, const std::optional<std::vector<std::string>>& entries);
// One entry as search lists keep it: '\' becomes '/'; an empty entry is "%"; any other than "%" and "$"
// ends with '/'.
std::string normaliseSearchEntry(std::string_view entry);

// '\' as well as '/' separates folders: projects were written with backslashes.
std::string withForwardSlashes(std::string_view path);

} // namespace zembrio
