// The application object of every program and test world that shows windows. Without a display (or
// when asked) the windows go to the offscreen platform, on a screen of a fixed size; every platform
// draws controls in one fixed widget style. So geometry and pixels are the same on every machine.
#pragma once

#include <memory>

class QApplication;

namespace zembrio {

inline constexpr int kOffscreenWidth = 1280, kOffscreenHeight = 1024;

// Makes the application object (once per program) and adopts its thread as the GUI thread. argc must
// outlive the application.
QApplication* makeApplication(int& argc, char** argv, bool headless);

} // namespace zembrio
