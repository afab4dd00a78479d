// Whether a person has pressed a key or a mouse button in one of the program's windows since it started:
// what the program does on its own (a project loading another at start-up) is told apart from what
// someone asked for.
#pragma once

namespace zembrio {

void noteUserInput();
bool userInputSeen();

} // namespace zembrio
