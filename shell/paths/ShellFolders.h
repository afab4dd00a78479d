// The user's folders that projects name as "<name>" at the start of a file name ("<Personal>x.txt"),
// and the application-data folder that "§" stands for. The names are those of the folder table
// projects were written for; each maps onto a standard folder of the desktop (XDG).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrio {

// The folder (UTF-8, no trailing '/') of a value name such as "Personal", "My Pictures" or "AppData",
// compared without regard to case. Nothing for a name the table lacks or whose folder the system does
// not name; the folder itself need not exist.
std::optional<std::string> shellFolder(std::string_view valueName);

// What "§" stands for: the user's data home ($XDG_DATA_HOME, ~/.local/share by default).
std::string applicationDataFolder();

} // namespace zembrio
