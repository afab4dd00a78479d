// Closing every dialog and pop-up menu that is open, before the runtime stops its processes: a process
// waiting for an answer sees its stop anyway, but the program must not end with a dialog still up.
#pragma once

namespace zembrio {

// GUI thread. Each closes as if cancelled.
void closeOpenDialogs();

} // namespace zembrio
