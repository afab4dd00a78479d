// Panes moved by the user at the program's asking. "startMove": the pane follows the pointer until a
// mouse button goes down or up. "startDrag", while the left button is held: the pane is grabbed by its
// top-left corner, and every move of the mouse runs "@drag", which puts that corner under the pointer and
// runs the pane's "onDrag", until the button is let go.
#include "controls/ControlHosts.h"
#include "controls/MouseFollower.h"
#include "controls/screen/Screen.h"
#include "controls/windows/Windows.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/ProcessState.h"
#include "graphics/surfaces/Pages.h"
#include "platform/GuiThread.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/events/GrObjectEvents.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <memory>

namespace zembrio {

namespace {

int grShiftOf(const QMouseEvent& e)
{
    const Qt::KeyboardModifiers keys = e.modifiers();
    const Qt::MouseButtons held = e.buttons();
    return (keys & Qt::ShiftModifier ? kShiftKey : 0) | (keys & Qt::AltModifier ? kAltKey : 0) |
           (keys & Qt::ControlModifier ? kCtrlKey : 0) | (held & Qt::LeftButton ? kLeftButtonDown : 0) |
           (held & Qt::RightButton ? kRightButtonDown : 0) | (held & Qt::MiddleButton ? kMiddleButtonDown : 0);
}

int grButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? kRightButton : button == Qt::MiddleButton ? kMiddleButton : kLeftButton;
}

tPoint pointOf(QPoint p)
{
    return {p.x(), p.y()};
}

// The pane's on-surface record while a drag goes on: it takes the mouse (the press was usually made
// elsewhere, on the page or on a turtle) and hands moves and releases to the record, which starts "@drag"
// for a move while the left button is held (one at a time) and lets go at the release. A child of the
// pane's widget, made at its first drag. GUI thread.
class tPaneDrag final : public QObject, public tGrControl {
public:
    static tPaneDrag& of(tgrScreen& screen)
    {
        auto* drag = screen.findChild<tPaneDrag*>(QString(), Qt::FindDirectChildrenOnly);
        return drag ? *drag : *new tPaneDrag(screen);
    }

    // The grip is the pane's top-left corner.
    void start()
    {
        showPointerToHolder(QCursor::pos(), QGuiApplication::mouseButtons());
        m_record->startDrag({0, 0});
    }

    void setCapture(bool on) override
    {
        m_capturing = on;
        on ? m_screen.grabMouse() : m_screen.releaseMouse();
    }
    int cursor() override { return m_screen.cursor().shape(); }
    void setCursor(int shape) override
    {
        if (shape >= 0 && shape <= Qt::LastCursor)
            m_screen.setCursor(Qt::CursorShape(shape));
        else
            m_screen.unsetCursor();
    }
    tPoint position() override { return pointOf(m_screen.pos()); }
    tPoint size() override { return {m_screen.width(), m_screen.height()}; }
    void moveTo(tPoint at) override { m_screen.move(at.x, at.y); }
    void resizeTo(tPoint size) override { m_screen.resize(size.x, size.y); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_screen || !m_capturing)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto& e = *static_cast<QMouseEvent*>(event);
            showPointerToHolder(e.globalPosition().toPoint(), e.buttons());
            m_record->mouseMove(pointOf(e.position().toPoint()), grShiftOf(e));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto& e = *static_cast<QMouseEvent*>(event);
            m_record->buttonRelease(grButtonOf(e.button()), pointOf(e.position().toPoint()), grShiftOf(e));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true; // the drag has the mouse until the release: the turtles under it stay out
        default:
            return false;
        }
    }

private:
    // "@drag" reads the pointer from the page that holds the pane, as that page last saw it; while the
    // pane has the mouse the page sees nothing, so the pane tells it.
    void showPointerToHolder(QPoint global, Qt::MouseButtons held)
    {
        auto* holder = dynamic_cast<tgrScreen*>(m_screen.parentWidget());
        if (!holder)
            return;
        const QPoint at = holder->mapFromGlobal(global) - holder->contentsRect().topLeft();
        tSurfaceMouse m = holder->surface().mouse();
        m.kind = tSurfaceMouse::move;
        m.x = at.x();
        m.y = at.y();
        m.buttons = surfaceButtonsOf(held);
        m.button = 0;
        holder->surface().setMouse(m);
    }

    explicit tPaneDrag(tgrScreen& screen)
        : QObject(&screen), m_screen(screen),
          m_record(std::make_shared<tLogoGrObject>(screen.owner(), plainGrEventSink(), this))
    {
        screen.installEventFilter(this);
    }

    tgrScreen& m_screen; // the parent
    bool m_capturing = false;
    // Freed with this control; the completions of its "@drag" processes hold it weakly.
    std::shared_ptr<tLogoGrObject> m_record;
};

// The widget of a pane lives no longer than the pane: what its moves report finds the pane alive.
tlogoobject* startMove(tArgs& a)
{
    tlogopane* pane = &currentPane(a);
    if (frozenWithHolders(pane) || !canShowWindows())
        return nullptr;
    runInGuiThread([pane] {
        tMouseFollower::start(childHostOf(pane), [pane](QPoint to) {
            pane->change([&](tControlState& s) {
                s.left = to.x();
                s.top = to.y();
            });
        });
    });
    return nullptr;
}

tlogoobject* startDrag(tArgs& a)
{
    tlogopane* pane = &currentPane(a);
    if (frozenWithHolders(pane) || !canShowWindows())
        return nullptr;
    runInGuiThread([pane] {
        auto* screen = dynamic_cast<tgrScreen*>(childHostOf(pane));
        if (!screen || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        // "@drag" reads the grip as the pane's click position.
        pane->change([](tControlState& s) { s.clickX = s.clickY = 0; });
        tPaneDrag::of(*screen).start();
    });
    return nullptr;
}

constexpr tSurfacePrimitive kPanePrimitives[] = {
    {"startMove", 0, startMove},
    {"startDrag", 0, startDrag},
};

const tSurfaceClassExtension paneMoving([](tmultiobject* cls) {
    if (cls->name() == primaryName("class", "pane"))
        addSurfacePrimitives(cls, kPanePrimitives);
});

} // namespace

} // namespace zembrio
