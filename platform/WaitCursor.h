// The hourglass over the whole application while a long operation runs in a process.
#pragma once

namespace zembrio {

// Shows the wait cursor for its lifetime; the cursor shown before comes back on every way out. Without a
// GUI application it does nothing.
class tWaitCursor {
public:
    tWaitCursor();
    ~tWaitCursor();
    tWaitCursor(const tWaitCursor&) = delete;
    tWaitCursor& operator=(const tWaitCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace zembrio
