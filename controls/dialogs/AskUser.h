// A window that asks the user something on behalf of a Logo process (a dialog, the pop-up menu): opened
// in the GUI thread without a nested event loop, while the process waits for the answer or for its stop.
// A nested loop inside a hand-over would keep every stop that waits for the process from ever ending.
#pragma once

#include "core/process/ProcessState.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace zembrio {

struct tUserAnswer {
    int answer = 0;
    QString text;
};

// Called once, in the GUI thread, when the window closes, with what the user answered.
using tAnswered = std::function<void(tUserAnswer)>;
// GUI thread: makes the window, shows it without waiting, and arranges for answered to be called when it
// closes. The window deletes itself once closed.
using tOpenQuestion = std::function<QWidget*(tAnswered answered)>;

// Opens the window through the GUI thread and waits, keeping the interpreter lock, for its answer. A stop
// request closes the window and ends the process.
tUserAnswer askUser(tProcessState& ps, const tOpenQuestion& open);

} // namespace zembrio
