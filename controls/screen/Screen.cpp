#include "controls/screen/Screen.h"

#include "controls/RecordMouse.h"
#include "controls/buttons/Buttons.h"
#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Selection.h"
#include "graphics/surfaces/SurfaceMouse.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "platform/GuiThread.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/events/GrObjectEvents.h"
#include "runtime/objects/VisibleObjects.h"
#include "runtime/services/Diagnostics.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace zembrio {

// The surface asks for repaints from any thread; the widget may be gone when the request reaches the
// GUI thread. The link is how a request finds the widget there, or finds that it has gone.
struct tgrScreen::tRepaintLink {
    tgrScreen* screen = nullptr; // GUI thread
};

// What the record of a pane moves and sizes when the user does it with the mouse: the widget, and the
// pane's mirror, so that the project reads the new place.
class tgrScreen::tControl final : public tGrControl {
public:
    explicit tControl(tgrScreen& screen) : m_screen(screen) {}

    bool capturing() const { return m_capturing; }

    void setCapture(bool on) override
    {
        m_capturing = on;
        on ? m_screen.grabMouse() : m_screen.releaseMouse();
    }
    int cursor() override { return recordCursorOf(m_screen); }
    void setCursor(int shape) override { setRecordCursor(m_screen, shape); }
    tPoint position() override { return {m_screen.x(), m_screen.y()}; }
    tPoint size() override { return {m_screen.width(), m_screen.height()}; }
    void moveTo(tPoint at) override
    {
        m_screen.move(at.x, at.y);
        if (tVisibleObject* v = visibleObject(m_screen.owner()))
            v->change([&](tControlState& s) {
                s.left = at.x;
                s.top = at.y;
            });
    }
    void resizeTo(tPoint size) override { m_screen.resize(size.x, size.y); }

private:
    tgrScreen& m_screen;
    bool m_capturing = false;
};

namespace {

int buttonOf(Qt::MouseButton button)
{
    return surfaceButtonsOf(Qt::MouseButtons(button));
}

int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ControlModifier ? 1 : 0) | (m & Qt::ShiftModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Every surface widget that exists (GUI thread), for the snapshots: a page's picture is what its widget
// shows, the buttons on it included.
std::vector<tgrScreen*>& liveScreens()
{
    static std::vector<tgrScreen*> screens;
    return screens;
}

QImage shownPicture(tSurface& surface)
{
    if (tgrScreen* screen = screenShowing(surface))
        return screen->grab(screen->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    return {};
}

const bool gShownPictureInstalled = [] {
    setShownPictureSource(shownPicture);
    return true;
}();

} // namespace

tgrScreen* screenShowing(const tSurface& surface)
{
    for (tgrScreen* screen : liveScreens())
        if (&screen->surface() == &surface)
            return screen;
    return nullptr;
}

int surfaceButtonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
           | (buttons & Qt::MiddleButton ? 4 : 0);
}

tgrScreen::tgrScreen(std::shared_ptr<tSurface> surface, tlogoobject* owner, QWidget* parent, int style)
    : QFrame(parent), m_surface(std::move(surface)), m_owner(owner), m_style(style),
      m_link(std::make_shared<tRepaintLink>())
{
    if (style & kSizingFrame)
        setFrameStyle(QFrame::Panel | QFrame::Raised);
    else if (style & kBorder)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(style & kSizingFrame ? 3 : 1);
    // Everything is painted from the composed picture: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    liveScreens().push_back(this);
    if (owner) {
        if (style & kUserMovable)
            m_control = std::make_unique<tControl>(*this);
        m_record = std::make_shared<tLogoGrObject>(owner, plainGrEventSink(), m_control.get());
    }
    // A click gives the surface the keys that act on a selection.
    setFocusPolicy(Qt::ClickFocus);
    m_throttle.setSingleShot(true);
    QObject::connect(&m_throttle, &QTimer::timeout, this, [this] { paintChanged(); });
    m_sincePaint.start();
    m_link->screen = this;
    std::weak_ptr<tRepaintLink> link = m_link;
    m_surface->setRepaintRequest([link] {
        // The widget is looked for again in the GUI thread: it may be gone by then.
        postToGuiThread([link] {
            if (const std::shared_ptr<tRepaintLink> l = link.lock())
                if (tgrScreen* s = l->screen)
                    s->repaintRequested();
        });
    });
    followSurfaceSize();
    // What changed before the widget existed would never ask again.
    m_surface->takeChanged();
    update();
}

tgrScreen::~tgrScreen()
{
    // The record's processes may still end: their completions find it gone.
    m_record.reset();
    std::erase(liveScreens(), this);
    m_link->screen = nullptr;
    m_surface->setRepaintRequest({});
}

void tgrScreen::repaintRequested()
{
    if (m_throttle.isActive())
        return;
    const qint64 since = m_sincePaint.elapsed();
    if (since >= kPaintIntervalMs)
        paintChanged();
    else
        m_throttle.start(int(kPaintIntervalMs - since));
}

void tgrScreen::paintChanged()
{
    const tPixelRect r = m_surface->takeChanged();
    if (r.empty())
        return;
    const QPoint at = contentsRect().topLeft();
    update(QRect(r.left + at.x(), r.top + at.y(), r.right - r.left, r.bottom - r.top));
}

void tgrScreen::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect inside = contentsRect();
    const QRect wanted = event->rect() & inside;
    if (!wanted.isEmpty()) {
        const QPoint at = inside.topLeft();
        const tPixelRect r{wanted.left() - at.x(), wanted.top() - at.y(), wanted.right() + 1 - at.x(),
                           wanted.bottom() + 1 - at.y()};
        const QImage picture = composeSurface(*m_surface, r);
        // Beyond the bitmap (a widget larger than its fixed-size background) lies the background colour.
        const tColour bg = m_surface->bgColour.load();
        painter.fillRect(wanted, QColor(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));
        if (!picture.isNull())
            painter.drawImage(QPoint(std::max(r.left, 0) + at.x(), std::max(r.top, 0) + at.y()), picture);
    }
    painter.end();
    QFrame::paintEvent(event); // the frame
    ++m_paints;
    countPaint();
    m_sincePaint.restart();
}

bool tgrScreen::deliver(QMouseEvent* event, int kind, bool doubleClick)
{
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    tSurfaceMouse m;
    m.kind = tSurfaceMouse::tKind(kind);
    m.x = at.x();
    m.y = at.y();
    m.buttons = surfaceButtonsOf(event->buttons());
    m.shift = shiftOf(event->modifiers());
    m.button = buttonOf(event->button());
    m.doubleClick = doubleClick;
    return deliverSurfaceMouse(*m_surface, m);
}

bool tgrScreen::recordHasMouse(QMouseEvent* event)
{
    if (!m_record || !(m_control ? m_control->capturing() : false))
        return false;
    const tPoint at = pointOf(event->position().toPoint());
    if (event->type() == QEvent::MouseMove) {
        showPointerToHolder(event->globalPosition().toPoint(), event->buttons());
        m_record->mouseMove(at, recordShiftOf(*event, false));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedButtons &= ~buttonOf(event->button());
        m_record->buttonRelease(recordButtonOf(event->button()), at, recordShiftOf(*event, false));
    }
    // Presses while it has the mouse are its own: the objects under it stay out.
    return true;
}

void tgrScreen::showPointerToHolder(QPoint global, Qt::MouseButtons held)
{
    auto* holder = dynamic_cast<tgrScreen*>(parentWidget());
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

void tgrScreen::press(QMouseEvent* event, bool doubleClick)
{
    if (recordHasMouse(event))
        return;
    const int button = buttonOf(event->button());
    m_pressedButtons |= button;
    if (button == 1) {
        m_doubleClickPress = doubleClick;
        // "clickedpos": from the widget's top-left corner.
        if (tVisibleObject* v = visibleObject(m_owner)) {
            const QPoint at = event->position().toPoint();
            v->change([&](tControlState& s) {
                s.clickX = at.x();
                s.clickY = at.y();
            });
        }
    }
    // What no painting tool and no object above the background takes is the page's or pane's own.
    if (!deliver(event, tSurfaceMouse::press, doubleClick) && m_record)
        m_record->buttonPress(recordButtonOf(event->button()), pointOf(event->position().toPoint()),
                              recordShiftOf(*event, doubleClick));
}

void tgrScreen::mousePressEvent(QMouseEvent* event)
{
    press(event, false);
}

void tgrScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event, event->button() == Qt::LeftButton);
}

void tgrScreen::mouseMoveEvent(QMouseEvent* event)
{
    if (recordHasMouse(event))
        return;
    if (!deliver(event, tSurfaceMouse::move) && m_record)
        m_record->mouseMove(pointOf(event->position().toPoint()), recordShiftOf(*event, false));
    // Over a handle of the selection the pointer shows which way it sizes; elsewhere it is left alone.
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    const int shape = selectionCursorAt(*m_surface, at.x(), at.y());
    if (shape >= 0) {
        setCursor(Qt::CursorShape(shape));
        m_sizingCursor = true;
    } else if (m_sizingCursor && !(event->buttons() & Qt::LeftButton)) {
        unsetCursor();
        m_sizingCursor = false;
    }
}

void tgrScreen::keyPressEvent(QKeyEvent* event)
{
    if (!selectionKey(*m_surface, event->key(), shiftOf(event->modifiers())))
        QFrame::keyPressEvent(event);
}

void tgrScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (recordHasMouse(event))
        return;
    const int button = buttonOf(event->button());
    const bool wasPressed = (m_pressedButtons & button) != 0;
    m_pressedButtons &= ~button;
    // A press and a release of the left button on the surface make a click, which comes before the
    // release (the second press of a double click makes none). One that no object takes is the surface's.
    const bool click = wasPressed && button == 1 && !std::exchange(m_doubleClickPress, false) &&
                       rect().contains(event->position().toPoint());
    if (click && !deliver(event, tSurfaceMouse::click) && m_record)
        m_record->click();
    if (!deliver(event, tSurfaceMouse::release) && m_record && wasPressed)
        m_record->buttonRelease(recordButtonOf(event->button()), pointOf(event->position().toPoint()),
                                recordShiftOf(*event, false));
}

void tgrScreen::enterEvent(QEnterEvent* event)
{
    if (m_record)
        m_record->mouseEnter();
    QFrame::enterEvent(event);
}

void tgrScreen::leaveEvent(QEvent* event)
{
    tSurfaceMouse m = m_surface->mouse();
    m.kind = tSurfaceMouse::leave;
    m.button = 0;
    deliverSurfaceMouse(*m_surface, m);
    if (m_record)
        m_record->mouseLeave();
    QFrame::leaveEvent(event);
}

bool tgrScreen::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = help->pos() - contentsRect().topLeft();
        const std::string hint = surfaceHintAt(*m_surface, at.x(), at.y());
        if (hint.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromLatin1(hint.data(), qsizetype(hint.size())), this);
        return true;
    }
    return QFrame::event(event);
}

void tgrScreen::setCentred(bool on)
{
    m_centred = on;
    recentre();
}

void tgrScreen::recentre()
{
    if (!m_centred || !parentWidget())
        return;
    const QRect area = parentWidget()->contentsRect();
    const QPoint to(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    if (pos() != to)
        move(to);
}

void tgrScreen::followSurfaceSize()
{
    const QMargins frame = contentsMargins();
    const QSize wanted(m_surface->width() + frame.left() + frame.right(),
                       m_surface->height() + frame.top() + frame.bottom());
    // Equal sizes end the exchange between the widget and the background.
    if (size() != wanted)
        resize(wanted);
    // A hidden widget hears of its new size only when shown.
    recentre();
}

void tgrScreen::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QSize inside = contentsRect().size();
    if (!(m_style & kFixedSize) && onUserResize
        && (inside.width() != m_surface->width() || inside.height() != m_surface->height()))
        onUserResize(inside.width(), inside.height());
    recentre();
}

} // namespace zembrio
