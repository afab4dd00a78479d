// A shown window with a plain widget in it that stands for a page's surface: while the host lives, every
// control a project makes is put on that widget, and the test's thread is the GUI thread. For the tests
// that click controls on the offscreen platform.
#pragma once

#include "controls/ControlHosts.h"

#include <memory>

class QWidget;

namespace zembrio::testing {

class tControlHost {
public:
    tControlHost();
    // Lets the processes settle before the widgets go.
    ~tControlHost();
    tControlHost(const tControlHost&) = delete;
    tControlHost& operator=(const tControlHost&) = delete;

    QWidget* widget() const { return m_host; }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget* m_host = nullptr; // inside the window, as a page's surface is
    tChildHostLookup m_previous = nullptr;
};

} // namespace zembrio::testing
