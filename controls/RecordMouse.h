// What the widgets that carry an on-surface record (surfaces, framed controls) tell it of Qt's mouse:
// buttons, keys and points as the records count them; and what the record moves and sizes of such a
// widget. GUI thread only.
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

// The widget as its record moves and sizes it with the mouse: the capture, the cursor, the place and the
// size are the widget's; what a move or a size by the user changes besides is the kind's.
class tWidgetGrip : public tGrControl {
public:
    explicit tWidgetGrip(QWidget& widget) : m_widget(widget) {}

    bool capturing() const { return m_capturing; }
    void setCapture(bool on) override;
    // The widget's own cursor shape, or -1 while it shows what the window around it shows (the
    // project's cursor), so that giving it back after a move leaves it following the window again.
    int cursor() override;
    // A Qt cursor shape, the records' moving and sizing cursors, or (anything else) the window's.
    void setCursor(int shape) override;
    tPoint position() override;
    tPoint size() override;

protected:
    QWidget& m_widget;

private:
    bool m_capturing = false;
};

} // namespace zembrio
