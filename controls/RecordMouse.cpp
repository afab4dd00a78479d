/*
 * Turns Qt's buttons and modifier keys into the records' numbers. It also reads and sets widget
 * cursors in the records' terms, including the moving and sizing cursors that the records number
 * themselves.
 */
#include "controls/RecordMouse.h"

#include <QMouseEvent>
#include <QWidget>

namespace zembrio {

int recordButtonOf(Qt::MouseButton button)
{
    // Any button other than right or middle counts as left.
    return button == Qt::RightButton ? kRightButton : button == Qt::MiddleButton ? kMiddleButton : kLeftButton;
}

int recordShiftOf(const QMouseEvent& e, bool doubleClick)
{
    const Qt::KeyboardModifiers keys = e.modifiers();
    const Qt::MouseButtons held = e.buttons();
    return (keys & Qt::ShiftModifier ? kShiftKey : 0) | (keys & Qt::AltModifier ? kAltKey : 0) |
           (keys & Qt::ControlModifier ? kCtrlKey : 0) | (held & Qt::LeftButton ? kLeftButtonDown : 0) |
           (held & Qt::RightButton ? kRightButtonDown : 0) | (held & Qt::MiddleButton ? kMiddleButtonDown : 0) |
           (doubleClick ? kDoubleClick : 0);
}

int recordCursorOf(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_SetCursor) ? widget.cursor().shape() : -1;
}

void setRecordCursor(QWidget& widget, int shape)
{
    // The number -1, and any number not matched here, unsets the cursor, so the widget shows its
    // window's cursor again.
    if (shape >= 0 && shape <= Qt::LastCursor)
        widget.setCursor(Qt::CursorShape(shape));
    else if (shape == kSizingCursor)
        widget.setCursor(Qt::SizeFDiagCursor);
    else if (shape == kMovingCursor)
        widget.setCursor(Qt::SizeAllCursor);
    else
        widget.unsetCursor();
}

} // namespace zembrio
