// The input dialog of "readlistdialog" and "readworddialog": a prompt, one line of text (at most 255
// characters), OK and Cancel.
#pragma once

#include "core/process/ProcessState.h"

#include <optional>
#include <string>

namespace zembrio {

inline constexpr int kInputDialogMaxLength = 255;

// The text entered when OK was pressed; nothing when the dialog was cancelled, or at once where nobody
// can answer (the prompt then goes to standard error). Texts are in the code page.
std::optional<std::string> showInputDialog(tProcessState& ps, const std::string& caption,
                                           const std::string& prompt, const std::string& defaultText);

} // namespace zembrio
