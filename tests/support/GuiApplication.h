// The application object of the tests that show windows: offscreen on a screen of a fixed size, or on
// the display when ZEMBRIO_TEST_DISPLAY is set (the screenshot under a virtual X server). The test's
// thread becomes the GUI thread.
#pragma once

class QApplication;

namespace zembrio::testing {

QApplication& guiApplication();

// Serves the GUI thread until done() holds or the milliseconds have passed; answers done().
bool serveUntil(bool (*done)(void*), void* context, int milliseconds);

} // namespace zembrio::testing
