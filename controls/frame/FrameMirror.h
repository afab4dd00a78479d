// What processes read of a framed control's frame, kept apart from its widget: the style bits, the
// caption and whether it is maximised. Processes change it and then hand the change to the GUI thread;
// the GUI thread writes it too, when the user maximises or restores the control. A small lock of its own
// guards it, so neither side waits for the other's work, and the GUI thread never waits for the
// interpreter lock. Any thread.
#pragma once

#include "controls/frame/FrameStyle.h"

#include <mutex>
#include <string>

namespace zembrio {

struct tFrameSettings {
    tFrameStyle style;
    bool maximised = false;
    std::string caption; // in the project's code page
};

class tFrameMirror {
public:
    tFrameSettings settings() const
    {
        std::lock_guard lock(m_lock);
        return m_settings;
    }
    // Answers what the change returns.
    template <class Change>
    auto change(Change&& c)
    {
        std::lock_guard lock(m_lock);
        return c(m_settings);
    }

private:
    mutable std::mutex m_lock;
    tFrameSettings m_settings; // under m_lock
};

} // namespace zembrio
