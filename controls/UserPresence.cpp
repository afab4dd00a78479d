/*
 * Checks that a widget application exists and that the platform is not offscreen.
 */
#include "controls/UserPresence.h"

#include <QApplication>

namespace zembrio {

bool userCanAnswer()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace zembrio
