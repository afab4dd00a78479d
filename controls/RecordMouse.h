// What the widgets that carry an on-surface record (surfaces, framed controls) tell it of Qt's mouse:
// buttons, keys and points as the records count them, and the cursor a record sets while the user moves
// or sizes the control. GUI thread only.
#pragma once

#include "runtime/events/GrObjectEvents.h"

#include <QPoint>
#include <Qt>

class QMouseEvent;
class QWidget;

namespace zembrio {

int recordButtonOf(Qt::MouseButton button);
// The keys held, the buttons held and the double click.
int recordShiftOf(const QMouseEvent& event, bool doubleClick);
inline tPoint pointOf(QPoint p)
{
    return {p.x(), p.y()};
}

// The widget's own cursor shape, or -1 while it shows what the window around it shows (the project's
// cursor), so that giving it back after a move leaves the widget following the window again.
int recordCursorOf(const QWidget& widget);
// Sets a Qt cursor shape, the records' moving and sizing cursors, or (anything else) the window's.
void setRecordCursor(QWidget& widget, int shape);

} // namespace zembrio
