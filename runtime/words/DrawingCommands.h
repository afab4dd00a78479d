// The command words of drawing lists: "forward", "circle", "setpencolour" ... and their codes.
#pragma once

#include <string>
#include <string_view>

namespace zembrio {

// The code of a command word (any spelling; for attributes any setter spelling of the property),
// searched from the last command back; -1 when the word is no command.
int drawingCommandCode(std::string_view word);

// The first spelling of the command with that code; "error" for a code no command has.
std::string drawingCommandName(int code);

} // namespace zembrio
