#include "tests/support/GuiApplication.h"

#include "controls/Application.h"
#include "platform/GuiThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <thread>

namespace zembrio::testing {

QApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "zembrio-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = makeApplication(argc, argv, std::getenv("ZEMBRIO_TEST_DISPLAY") == nullptr);
    // A test before may have given up the GUI thread (to run buttons without widgets): every test that
    // asks for the application gets its thread back, whatever ran before it in the same program.
    adoptGuiThread();
    return *app;
}

bool serveUntil(bool (*done)(void*), void* context, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done(context) && timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done(context);
}

} // namespace zembrio::testing

// The font configuration and, on a display, the desktop bus connection keep what they load until the
// program ends; the application object that loads them is never destroyed (see controls/Application.h).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

