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

// The close waits for every process, the caller too, so the caller cannot wait for the GUI thread to do
// it: it posts the close and ends itself. In a plug-in the host decides when the runtime ends.
tlogoobject* bye(tArgs&)
{
    if (gStartup.hostWindow != 0)
        return nullptr;
    postToGuiThread([] {
        closeOpenDialogs();
        for (const auto& process : processRegistry().snapshot())
            process->requestStop();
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
