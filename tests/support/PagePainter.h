// Paints the current page, as a window would, on a thread of its own for as long as it lives: processes
// that draw meanwhile meet a painter at their locks, where the thread sanitizer can watch them.
#pragma once

#include <atomic>
#include <thread>

namespace zembrio::testing {

class tPagePainter {
public:
    tPagePainter();
    ~tPagePainter();
    tPagePainter(const tPagePainter&) = delete;
    tPagePainter& operator=(const tPagePainter&) = delete;

private:
    std::atomic<bool> m_painting{true};
    std::thread m_thread;
};

} // namespace zembrio::testing
