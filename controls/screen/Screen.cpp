#include "controls/screen/Screen.h"

#include "controls/buttons/Buttons.h"
#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Selection.h"
#include "graphics/surfaces/SurfaceMouse.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "platform/GuiThread.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/objects/VisibleObjects.h"
#include "runtime/services/Diagnostics.h"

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
    for (tgrScreen* screen : liveScreens())
        if (&screen->surface() == &surface)
            return screen->grab(screen->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    return {};
}

const bool gShownPictureInstalled = [] {
    setShownPictureSource(shownPicture);
    return true;
}();

} // namespace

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

bool tgrScreen::deliver(QMouseEvent* event, int kind)
{
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    tSurfaceMouse m;
    m.kind = tSurfaceMouse::tKind(kind);
    m.x = at.x();
    m.y = at.y();
    m.buttons = surfaceButtonsOf(event->buttons());
    m.shift = shiftOf(event->modifiers());
    m.button = buttonOf(event->button());
    return deliverSurfaceMouse(*m_surface, m);
}

void tgrScreen::mousePressEvent(QMouseEvent* event)
{
    const int button = buttonOf(event->button());
    m_pressedButtons |= button;
    if (button == 1) {
        m_toolPress = false;
        // "clickedpos": from the widget's top-left corner.
        if (tVisibleObject* v = visibleObject(m_owner)) {
            const QPoint at = event->position().toPoint();
            v->change([&](tControlState& s) {
                s.clickX = at.x();
                s.clickY = at.y();
            });
        }
    }
    // A left press that no painting tool or record takes runs the active tool for the page or pane
    // itself, and the click it makes is the tool's, not the surface's.
    if (!deliver(event, tSurfaceMouse::press) && button == 1 && m_owner && activeToolButton())
        m_toolPress = startToolActionFor(m_owner);
}

void tgrScreen::mouseMoveEvent(QMouseEvent* event)
{
    deliver(event, tSurfaceMouse::move);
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
    const int button = buttonOf(event->button());
    const bool wasPressed = (m_pressedButtons & button) != 0;
    m_pressedButtons &= ~button;
    deliver(event, tSurfaceMouse::release);
    // A press and a release on the surface make a click; one that no record takes is the surface's own.
    if (!wasPressed || !rect().contains(event->position().toPoint()))
        return;
    const bool taken = deliver(event, tSurfaceMouse::click);
    if (taken || !m_owner || button != 1 || m_toolPress)
        return;
    tEventStart start;
    start.object = m_owner;
    start.event = Intern("\xB7onClick");
    fireEvent(std::move(start));
}

void tgrScreen::leaveEvent(QEvent* event)
{
    tSurfaceMouse m = m_surface->mouse();
    m.kind = tSurfaceMouse::leave;
    m.button = 0;
    deliverSurfaceMouse(*m_surface, m);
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
