/*
 * Builds the one application object and prepares its surroundings. Reuses any existing
 * QApplication. Otherwise it makes sure a runtime folder exists, and when headless or without a
 * display it writes an offscreen screen configuration and selects that platform through
 * QT_QPA_PLATFORM. Every environment setting and the style must be in place before the
 * QApplication is constructed. After construction it deletes the configuration file, adopts the
 * GUI thread and installs the input watch, message shower and clipboard link.
 */
#include "controls/Application.h"

#include "controls/clipboard/SystemClipboard.h"
#include "controls/dialogs/MessageBox.h"
#include "controls/web/WebModule.h"
#include "platform/GuiThread.h"
#include "platform/MessageDialog.h"
#include "platform/UserInput.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zembrio {

namespace {

// The window system wants a private runtime folder; a plain terminal session may not have one.
std::string runtimeDirectory()
{
    // An existing setting always wins. Otherwise the folder is /tmp/zembrio-runtime-<uid>, e.g.
    // /tmp/zembrio-runtime-1000, made private with mode 0700; a failing mkdir (for instance an
    // existing folder) is ignored. It is exported so the window system and later callers see the
    // same folder.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"))
        return dir;
    const std::string folder = "/tmp/zembrio-runtime-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

// The offscreen platform reads its screens from a configuration file.
std::string offscreenConfiguration(const std::string& folder)
{
    // The process id in the name keeps two programs from writing one file. If the file cannot be
    // opened the path is still returned, unwritten.
    const std::string path = folder + "/zembrio-offscreen-" + std::to_string(getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f,
                     "{\"screens\": [{\"name\": \"zembrio\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d,"
                     " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                     kOffscreenWidth, kOffscreenHeight);
        std::fclose(f);
    }
    return path;
}

// Notes every key and mouse button a person presses in any of the program's windows.
class tUserInputWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only notes the press; it returns the base filter's answer, so every event still reaches
        // its target.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            noteUserInput();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QApplication* makeApplication(int& argc, char** argv, bool headless)
{
    // A second call returns the first application without repeating any setup.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    const std::string folder = runtimeDirectory();
    std::string configuration;
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display.
    if (headless || !display || !*display) {
        configuration = offscreenConfiguration(folder);
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).c_str(), 1);
    }
    prepareWebEngine();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The platform plugin is chosen here, so QT_QPA_PLATFORM must already be set.
    auto* app = new QApplication(argc, argv);
    // Read at start-up only.
    if (!configuration.empty())
        std::remove(configuration.c_str());
    adoptGuiThread();
    // Installed on the application, so it sees events for every object, in every window.
    app->installEventFilter(new tUserInputWatch);
    setMessageShower(showMessageWithoutWaiting);
    connectSystemClipboard();
    return app;
}

} // namespace zembrio
