// The message box of "messagebox" and "dialogbox" (and of runtime errors): the text, a caption, the
// buttons and icon of a style code.
#pragma once

#include "controls/dialogs/DialogStyle.h"
#include "core/process/ProcessState.h"

#include <string>

namespace zembrio {

// Shows the box and waits for the pressed button's answer code. Where nobody can answer, the text goes
// to standard error and the answer is that of Esc. Caption and text are in the code page.
tDialogAnswer showMessageBox(tProcessState& ps, const std::string& caption, const std::string& text,
                             uint32_t style);

// Shows the box without waiting for it (the runtime's own messages and error reports, which nobody
// waits to be read); nothing where nobody can see it. Any thread.
void showMessageWithoutWaiting(const std::string& caption, const std::string& text, unsigned style);

} // namespace zembrio
