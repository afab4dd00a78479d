/*
 * Closes pop-ups until none is active or one refuses, then rejects each visible top-level dialog.
 */
#include "controls/dialogs/OpenDialogs.h"

#include <QApplication>
#include <QDialog>

namespace zembrio {

void closeOpenDialogs()
{
    // Stopping on a refused close keeps the loop from spinning forever.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
}

} // namespace zembrio
