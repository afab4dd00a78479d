// The message-box style code of "dialogbox": which buttons, which icon, which button Esc presses and
// which one Enter presses, decoded through one table.
#pragma once

#include <cstdint>
#include <vector>

namespace zembrio {

// The answer codes of the message-box convention.
enum tDialogAnswer : int32_t {
    daOk = 1,
    daCancel = 2,
    daAbort = 3,
    daRetry = 4,
    daIgnore = 5,
    daYes = 6,
    daNo = 7,
};

enum class tDialogIcon { none, error, question, warning, information };

struct tDialogStyle {
    std::vector<tDialogAnswer> buttons; // left to right
    tDialogIcon icon = tDialogIcon::none;
    tDialogAnswer escapeAnswer = daOk;  // also the answer where nobody can answer
    tDialogAnswer defaultAnswer = daOk;
};

// Low four bits: the button set; bits 4-7: the icon; 256 and 512 make the second or third button the
// default. A button set outside the table gets OK alone, an icon outside it none.
tDialogStyle decodeDialogStyle(uint32_t code);

} // namespace zembrio
