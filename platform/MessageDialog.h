// The one place where the runtime shows a message to the user.
#pragma once

#include <string>

namespace zembrio {

// Message-box style codes: the button set in the low four bits, the icon in the next four.
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

inline constexpr int kIdOk = 1;

// Writes "caption: text" to standard error and, once a shower is set, shows it where a person can see
// it. The answer is OK: nobody waits for a message to be read.
int messageDialog(const std::string& caption, const std::string& text, unsigned style);

// Set by the layer that has windows, once they can be shown; nullptr: standard error only.
using tMessageShower = void (*)(const std::string& caption, const std::string& text, unsigned style);
void setMessageShower(tMessageShower shower);

} // namespace zembrio
