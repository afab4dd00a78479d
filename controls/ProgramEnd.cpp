// "bye": the program ends as when its main window is closed.
#include "controls/dialogs/OpenDialogs.h"
#include "core/errors/LogoException.h"
#include "platform/GuiThread.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"

#include <QApplication>

namespace zembrio {

namespace {

// The caller stops every other process itself, round after round, so that one a stopping process
// started at the last moment is stopped too. The windows close in the GUI thread, which waits for the
// caller as well, so the caller only posts that and ends itself. In a plug-in the host decides when the
// runtime ends.
tlogoobject* bye(tArgs&)
{
    if (gStartup.hostWindow != 0)
        return nullptr;
    stopAllProcesses(false);
    postToGuiThread([] {
        closeOpenDialogs();
        QApplication::closeAllWindows();
    });
    throw eTerminateException(0);
}

constexpr tPrimitiveEntry kProgramEnd[] = {
    {"bye", 0, true, bye},
};

const tPrimitiveFamily programEnd(tCatalogueSection::systemServices, [](tPrimitiveRegistrar& r) { r.add(kProgramEnd); });

} // namespace

} // namespace zembrio
