#include "controls/windows/PopupMenu.h"

#include "controls/windows/MenuBar.h"
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MultiObject.h"

#include <QApplication>
#include <QTimer>

#include <mutex>

namespace zembrio {

namespace {

std::mutex gDriverLock;
tPopupMenuDriver gDriver; // under gDriverLock

tPopupMenuDriver driver()
{
    std::lock_guard lock(gDriverLock);
    return gDriver;
}

// Whether a user could see the menu and close it: not without widgets, nor on the offscreen platform,
// where the menu would wait for ever.
bool userCanAnswer()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen");
}

// GUI thread: shows the menu until it closes; the command index of the item chosen, or -1.
int showPopupMenu(const std::vector<tMenuItemSpec>& items, QPoint at)
{
    const tPopupMenuDriver drive = driver();
    if (!drive && !userCanAnswer())
        return -1;
    int chosen = -1;
    QMenu menu;
    fillPopupMenu(menu, items, [&chosen](int command) { chosen = command; });
    if (drive)
        QTimer::singleShot(0, &menu, [&menu, drive] { drive(menu); });
    menu.exec(at);
    // What the choice set off in the GUI thread is over before the caller goes on.
    QCoreApplication::processEvents();
    return chosen;
}

// The menu shown at a screen point; the chosen item's instructions (not run), or the empty list. The
// process keeps the interpreter lock while the menu is up, so nothing else interprets meanwhile.
tlogoobject* popup(tArgs& a)
{
    if (!a[1]->IsList())
        throw eLogoException(erExpectList, a[1]);
    const auto [x, y] = integerPoint(a[1]);
    const QPoint at(x, y);
    auto* context = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    tmultiobject& owner = context ? *context : *mainObject();
    const tBuiltMenu built = buildMenu(a[0], &owner, owner);
    int chosen = -1;
    runInGuiThread([&] { chosen = showPopupMenu(built.items, at); });
    if (chosen < 0 || chosen >= int(built.commands->instructions.size())) {
        tListBuilder none;
        return freshList(none);
    }
    // Held by the menu list, which the caller still holds.
    return built.commands->instructions[size_t(chosen)].get();
}

constexpr tPrimitiveEntry kPopup[] = {
    {"popup", 2, false, popup},
};

const tPrimitiveFamily popupMenu(tCatalogueSection::popupMediaAndDiagnostics,
                                 [](tPrimitiveRegistrar& r) { r.add(kPopup); });

} // namespace

void setPopupMenuDriver(tPopupMenuDriver driver)
{
    std::lock_guard lock(gDriverLock);
    gDriver = std::move(driver);
}

} // namespace zembrio
