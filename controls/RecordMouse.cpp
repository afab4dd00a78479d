#include "controls/RecordMouse.h"

#include <QMouseEvent>
#include <QWidget>

namespace zembrio {

int recordButtonOf(Qt::MouseButton button)
{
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

void tWidgetGrip::setCapture(bool on)
{
    m_capturing = on;
    on ? m_widget.grabMouse() : m_widget.releaseMouse();
}

int tWidgetGrip::cursor()
{
    return m_widget.testAttribute(Qt::WA_SetCursor) ? m_widget.cursor().shape() : -1;
}

void tWidgetGrip::setCursor(int shape)
{
    if (shape >= 0 && shape <= Qt::LastCursor)
        m_widget.setCursor(Qt::CursorShape(shape));
    else if (shape == kSizingCursor)
        m_widget.setCursor(Qt::SizeFDiagCursor);
    else if (shape == kMovingCursor)
        m_widget.setCursor(Qt::SizeAllCursor);
    else
        m_widget.unsetCursor();
}

tPoint tWidgetGrip::position()
{
    return {m_widget.x(), m_widget.y()};
}

tPoint tWidgetGrip::size()
{
    return {m_widget.width(), m_widget.height()};
}

} // namespace zembrio
