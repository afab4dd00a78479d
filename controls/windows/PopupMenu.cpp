#include "controls/windows/PopupMenu.h"

#include "controls/UserPresence.h"
#include "controls/dialogs/AskUser.h"
#include "controls/windows/MenuBar.h"
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "platform/LockedValue.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MultiObject.h"

#include <QTimer>



namespace zembrio {

namespace {

tLockedValue<tPopupMenuDriver> gDriver;

tPopupMenuDriver driver()
{
    return gDriver.get();
}

// GUI thread: shows the menu without waiting; answered with the command index of the item chosen, or -1.
QWidget* openPopupMenu(const std::vector<tMenuItemSpec>& items, QPoint at, const tPopupMenuDriver& drive,
                       const tAnswered& answered)
{
    auto* menu = new QMenu;
    auto chosen = std::make_shared<int>(-1);
    fillPopupMenu(*menu, items, [chosen](int command) { *chosen = command; });
    // A menu hides before it tells the choice; the answer waits until that is told.
    QObject::connect(
        menu, &QMenu::aboutToHide, menu,
        [menu, chosen, answered] {
            answered({*chosen, {}});
            menu->deleteLater();
        },
        Qt::QueuedConnection);
    menu->popup(at);
    if (drive)
        QTimer::singleShot(0, menu, [menu, drive] { drive(*menu); });
    return menu;
}

// The menu shown at a screen point; the chosen item's instructions (not run), or the empty list. The
// process keeps the interpreter lock while the menu is up, so nothing else interprets meanwhile. Where
// nobody could close the menu (offscreen, no driver), it is not shown.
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
    const tPopupMenuDriver drive = driver();
    if (drive || userCanAnswer())
        chosen = askUser(a.ps, [&](tAnswered answered) {
                     return openPopupMenu(built.items, at, drive, answered);
                 }).answer;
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
    gDriver.set(std::move(driver));
}

} // namespace zembrio
