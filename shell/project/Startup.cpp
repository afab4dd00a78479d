/*
 * Finishes start-up: startupProjectReference picks the project to load, and startMainProcess
 * starts the native process "@main" of the initial-load kind. That process first makes the main
 * window, then makes it the current object and loads the project. So the project's text runs in
 * the window when one exists, and in the process's own current object when none does.
 */
#include "shell/project/Startup.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"
#include "shell/project/ProjectLoader.h"

namespace zembrio {

std::string startupProjectReference()
{
    // Both the embedded and the package modes read the project out of the container.
    if (gStartup.embedded || gStartup.package)
        return "?project.zbp";
    return gStartup.commandLineProjectPath;
}

void makeMainWindow(tProcessState& ps, int64_t parentHandle)
{
    // An existing main window is kept, so a second call makes nothing.
    if (mainWindowObject())
        return;
    tMainLogoObject* main = mainObject();
    tmultiobject* cls = main->child(Intern(primaryName("class", "mainwindow")));
    if (!cls)
        return;
    tListBuilder list;
    list.append(tValue(makeWord(primaryName("dict", "parentHandle"))).get());
    // The handle is cast to 32 bits for the creation list.
    list.append(tValue(makeInt(static_cast<int32_t>(parentHandle))).get());
    tRef<tLogoList> creation = list.take();
    tAskFrameScope asMain(ps, main);
    // The window is made inside the main object's ask frame, as an instance of the class.
    tmultiobject* window = newInstanceOfClass(ps, main, cls, creation.get(), tCreationKind::instance);
    // The window kind names itself the main window; a kind that does not is named here.
    if (!mainWindowObject())
        setMainWindowObject(window);
}

std::shared_ptr<tLogoprocess> startMainProcess(const std::string& reference, int64_t parentHandle,
                                               uint32_t loadOptions, tCommander* commander)
{
    // The lambda holds its own copies of the arguments, so it does not depend on the caller's
    // variables once the process runs.
    auto body = [reference, parentHandle, loadOptions](tProcessState& ps) {
        makeMainWindow(ps, parentHandle);
        if (tmultiobject* window = mainWindowObject())
            ps.currentObject = window;
        loadProject(ps, reference, loadOptions);
    };
    auto process = std::make_shared<tNativeProcess>(ipInitialLoad, "@main", std::move(body));
    // The commander is set before the start, so the process has it from its first step.
    process->commander = commander;
    tLogoprocess::start(process);
    return process;
}

} // namespace zembrio
