// The widget side of screen coordinates: where a page's or pane's widget shows its background, and the
// system's mouse pointer. Without windows the surfaces keep to their own pixel frame.
#include "controls/ControlHosts.h"
#include "controls/screen/Screen.h"
#include "controls/windows/Windows.h"
#include "graphics/surfaces/SurfaceCoordinates.h"
#include "platform/GuiThread.h"

#include <QCursor>

namespace zembrio {

namespace {

// Runs work in the GUI thread; false when no windows can be shown.
template <class Work>
bool withWidgets(Work&& work)
{
    if (!canShowWindows())
        return false;
    bool answered = false;
    runInGuiThread([&] { answered = work(); });
    return answered;
}

bool surfaceTopLeft(tlogoobject* owner, tScreenPoint& at)
{
    return withWidgets([&] {
        auto* screen = dynamic_cast<tgrScreen*>(childHostOf(owner));
        if (!screen)
            return false;
        const QPoint p = screen->mapToGlobal(screen->contentsRect().topLeft());
        at = {p.x(), p.y()};
        return true;
    });
}

bool pointer(tScreenPoint& at)
{
    return withWidgets([&] {
        const QPoint p = QCursor::pos();
        at = {p.x(), p.y()};
        return true;
    });
}

bool movePointer(tScreenPoint to)
{
    return withWidgets([&] {
        QCursor::setPos(to.x, to.y);
        return true;
    });
}

const bool gInstalled = [] {
    setScreenHooks({surfaceTopLeft, pointer, movePointer});
    return true;
}();

} // namespace

} // namespace zembrio
