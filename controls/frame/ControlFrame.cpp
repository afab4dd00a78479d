/*
 * Hosts one content widget in a frame that it paints from the mirrored style and caption, and
 * places either as a window of its own or inside its parent's contents rectangle through
 * m_placement. followMirror copies the mirror's settings, then lays out, places and repaints.
 * Moves and sizes by the user, whether by dragging the frame or through the record's grip, all end
 * in userGeometry, which sets the normal rectangle, places the frame and tells onGeometryChanged.
 * Mouse events over the content go to the attached record in content coordinates, and those over
 * the frame drag or size it. While the grip captures, the record gets every move and release.
 */
#include "controls/frame/ControlFrame.h"

#include "controls/MouseFollower.h"
#include "controls/RecordMouse.h"
#include "platform/CodePage.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/events/GrObjectEvents.h"
#include "runtime/objects/VisibleObjects.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <qdrawutil.h>

namespace zembrio {

namespace {

// Both rectangle types hold left, top, width and height, so the fields copy one to one and Qt's
// inclusive right edge never comes into it.
QRect qRect(const tFrameRect& r)
{
    return {r.left, r.top, r.width, r.height};
}

tFrameRect frameRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

// Side edges size the width and top and bottom the height. The top-left and bottom-right corners
// share one diagonal cursor and the other two corners the other. Every other part gets the arrow.
Qt::CursorShape sizingCursor(tFramePart part)
{
    switch (part) {
    case tFramePart::left:
    case tFramePart::right:
        return Qt::SizeHorCursor;
    case tFramePart::top:
    case tFramePart::bottom:
        return Qt::SizeVerCursor;
    case tFramePart::topLeft:
    case tFramePart::bottomRight:
        return Qt::SizeFDiagCursor;
    case tFramePart::topRight:
    case tFramePart::bottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Relies on every sizing part being declared at or after left in tFramePart, so a part added after
// left would count as an edge.
bool sizingPart(tFramePart part)
{
    return part >= tFramePart::left;
}

} // namespace

// What the record moves and sizes when the user does it with Shift or Ctrl and the right button: the
// frame's normal rectangle, which the owner hears of as of any move by the user.
class tControlFrame::tGrip final : public tWidgetGrip {
public:
    explicit tGrip(tControlFrame& frame) : tWidgetGrip(frame), m_frame(frame) {}

    // Only the top-left changes and the normal size stays. Going through userGeometry lets
    // onGeometryChanged hear of the move.
    void moveTo(tPoint at) override
    {
        tFrameRect r = m_frame.m_placement.normal();
        r.left = at.x;
        r.top = at.y;
        m_frame.userGeometry(r);
    }
    // Keeps the normal top-left and takes size.x and size.y as the new width and height.
    void resizeTo(tPoint size) override
    {
        tFrameRect r = m_frame.m_placement.normal();
        r.width = size.x;
        r.height = size.y;
        m_frame.userGeometry(r);
    }

private:
    tControlFrame& m_frame;
};

// With a parent, the frame watches it for resizes (see eventFilter). Without one, it is a window
// of its own kept above others.
tControlFrame::tControlFrame(QWidget* parent, std::shared_ptr<tFrameMirror> mirror)
    : QWidget(parent), m_mirror(std::move(mirror)), m_grip(std::make_unique<tGrip>(*this))
{
    if (parent)
        parent->installEventFilter(this);
    else
        setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // Tracking brings moves to mouseMoveEvent with no button held, so the cursor changes over
    // edges and the record hears moves over the content.
    setMouseTracking(true);
    // Keys go to the content; Ctrl+F4 inside the control asks to close it, as in a child window.
    setFocusPolicy(Qt::NoFocus);
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    // The shortcut fires only while focus is in this frame or its children, so Ctrl+F4 in one
    // control never closes another.
    close->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(close, &QShortcut::activated, this, [this] {
        if (onCloseRequest)
            onCloseRequest();
    });
    // The first caption, style, maximised state and placement come from the mirror before any
    // follow call.
    followMirror();
}

tControlFrame::~tControlFrame()
{
    // The record's processes may still end: their completions find it gone.
    m_record.reset();
}

// Content must not be null: it is reparented and shown unconditionally, then sized to contentRect
// at once.
void tControlFrame::setContent(QWidget* content)
{
    m_content = content;
    content->setParent(this);
    layoutContent();
    content->show();
}

// The margins are those of the style shown. For example, a 100x80 frame with margins 2, 20, 2, 2
// gives content at (2,20), 96 wide and 58 high.
QRect tControlFrame::contentRect() const
{
    const tFrameMargins m = m_shown.style.margins();
    return rect().adjusted(m.left, m.top, -m.right, -m.bottom);
}

void tControlFrame::followMirror()
{
    m_shown = m_mirror->settings();
    // The maximised flag comes from the mirror too, so m_placement has it before place runs.
    m_placement.setMaximised(m_shown.maximised);
    setWindowTitle(QString::fromStdString(codePageToUtf8(m_shown.caption)));
    layoutContent();
    place();
    update();
}

// Unlike userGeometry, this never calls onGeometryChanged, so a geometry set from outside is not
// reported back.
void tControlFrame::setNormalGeometry(const tFrameRect& rect)
{
    m_placement.setNormal(rect);
    place();
}

// The hint becomes the tooltip, converted from the code page to UTF-8.
void tControlFrame::follow(const tControlState& state)
{
    setNormalGeometry({state.left, state.top, state.width, state.height});
    setEnabled(state.enabled);
    setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
    setVisible(state.shown);
}

// A window takes the normal rectangle as its geometry and the window system's maximised state. A
// child asks m_placement for the rectangle to show within the parent's contents rectangle, in
// parent coordinates.
void tControlFrame::place()
{
    if (!parentWidget()) {
        setGeometry(qRect(m_placement.normal()));
        setWindowState(m_placement.maximised() ? Qt::WindowMaximized : Qt::WindowNoState);
        return;
    }
    const QRect area = parentWidget()->contentsRect();
    setGeometry(qRect(m_placement.shown(frameRect(area))));
}

void tControlFrame::layoutContent()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void tControlFrame::setMaximised(bool on)
{
    // The mirror, the local copy and the placement all take the flag at once, so this frame shows
    // it without waiting for followMirror.
    m_mirror->change([&](tFrameSettings& s) { s.maximised = on; });
    m_shown.maximised = on;
    m_placement.setMaximised(on);
    place();
}

// onGeometryChanged gets the normal rectangle as m_placement holds it after setNormal.
void tControlFrame::userGeometry(const tFrameRect& normal)
{
    m_placement.setNormal(normal);
    place();
    if (onGeometryChanged)
        onGeometryChanged(m_placement.normal());
}

void tControlFrame::attachRecord(tlogoobject* object)
{
    // This replaces any earlier record. The grip passed in lets the record move and size this
    // frame through tGrip.
    m_record = std::make_shared<tLogoGrObject>(object, plainGrEventSink(), m_grip.get());
}

void tControlFrame::detachRecord()
{
    m_record.reset();
}

void tControlFrame::beginMove()
{
    // Each position the follower reports becomes the new top-left of the normal rectangle, and the
    // size stays.
    tMouseFollower::start(this, [this](QPoint to) {
        tFrameRect r = m_placement.normal();
        r.left = to.x();
        r.top = to.y();
        userGeometry(r);
    });
}

void tControlFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const tFrameStyle& style = m_shown.style;
    // Paints from the outside in, shrinking r past each layer: the border line, then the shaded
    // sizing band with its notches, then the caption strip at the top of what remains.
    QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Window));
    if (style.has(tFrameStyle::bBorder)) {
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(kFrameBorderWidth, kFrameBorderWidth, -kFrameBorderWidth, -kFrameBorderWidth);
    }
    if (style.has(tFrameStyle::bSizing)) {
        const QBrush face = palette().button();
        qDrawShadePanel(&painter, r, palette(), false, 2, &face);
        // The grips: notches across the frame where an edge starts sizing both ways.
        painter.setPen(palette().color(QPalette::Dark));
        // The notches sit g pixels in from each corner of the whole widget, across the band of
        // width w on all four sides.
        const int g = kFrameGripLength, w = kFrameSizingWidth;
        const QRect o = rect();
        for (int x : {o.left() + g, o.right() - g}) {
            painter.drawLine(x, r.top(), x, r.top() + w - 1);
            painter.drawLine(x, r.bottom() - w + 1, x, r.bottom());
        }
        for (int y : {o.top() + g, o.bottom() - g}) {
            painter.drawLine(r.left(), y, r.left() + w - 1, y);
            painter.drawLine(r.right() - w + 1, y, r.right(), y);
        }
        r.adjust(w, w, -w, -w);
    }
    // The caption is elided on the right to fit 4 pixels in from each end. It uses the active
    // highlight colours whether or not the frame is active.
    if (style.titleBar()) {
        const QRect strip(r.left(), r.top(), r.width(), kFrameCaptionHeight);
        painter.fillRect(strip, palette().color(QPalette::Active, QPalette::Highlight));
        painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        const QRect text = strip.adjusted(4, 0, -4, 0);
        const QString caption = QString::fromStdString(codePageToUtf8(m_shown.caption));
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    }
}

void tControlFrame::resizeEvent(QResizeEvent* event)
{
    // The content follows the frame's new size before the base handler runs.
    layoutContent();
    QWidget::resizeEvent(event);
}

// While the grip captures, moves and releases go to the record in frame coordinates, not content
// ones, and the frame handles nothing else. A press returns true without reaching the record.
bool tControlFrame::recordHasMouse(QMouseEvent* event)
{
    if (!m_record || !m_grip->capturing())
        return false;
    const tPoint at = pointOf(event->position().toPoint());
    if (event->type() == QEvent::MouseMove)
        m_record->mouseMove(at, recordShiftOf(*event, false));
    else if (event->type() == QEvent::MouseButtonRelease)
        m_record->buttonRelease(recordButtonOf(event->button()), at, recordShiftOf(*event, false));
    return true;
}

void tControlFrame::mousePressEvent(QMouseEvent* event)
{
    if (recordHasMouse(event))
        return;
    const QPoint at = event->position().toPoint();
    const tFramePart part = framePartAt(m_shown.style, width(), height(), at.x(), at.y());
    // Content coordinates are taken relative to contentRect's top-left.
    if (part == tFramePart::content) {
        // What the content left alone is the control's own.
        if (m_record)
            m_record->buttonPress(recordButtonOf(event->button()), pointOf(at - contentRect().topLeft()),
                                  recordShiftOf(*event, false));
        return;
    }
    // A right press on the frame itself goes to the record at (0,0) and never starts a drag.
    if (event->button() == Qt::RightButton) {
        if (m_record)
            m_record->buttonPress(kRightButton, {0, 0}, recordShiftOf(*event, false));
        return;
    }
    // The drag keeps the global start point and the normal rectangle, so each move sizes from them
    // and not from the previous move.
    if (event->button() == Qt::LeftButton && !m_placement.maximised() &&
        (part == tFramePart::caption || sizingPart(part))) {
        m_dragPart = part;
        m_dragFrom = event->globalPosition().toPoint();
        m_dragStart = m_placement.normal();
    }
}

void tControlFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A left double-click on the caption toggles maximised, and any other double-click counts as a
    // press.
    if (event->button() == Qt::LeftButton &&
        framePartAt(m_shown.style, width(), height(), at.x(), at.y()) == tFramePart::caption)
        setMaximised(!m_placement.maximised());
    else
        mousePressEvent(event);
}

void tControlFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (recordHasMouse(event))
        return;
    const QPoint at = event->position().toPoint();
    if (m_dragPart != tFramePart::outside) {
        // The travel from the press point applies to the starting rectangle. For example, a press
        // at (10,10) with the pointer now at (25,5) gives a travel of 15, -5.
        const QPoint travel = event->globalPosition().toPoint() - m_dragFrom;
        userGeometry(draggedRect(m_shown.style, m_dragPart, m_dragStart, travel.x(), travel.y()));
        return;
    }
    const tFramePart part = framePartAt(m_shown.style, width(), height(), at.x(), at.y());
    // A maximised frame shows no sizing cursor, matching mousePressEvent, which starts no drag
    // then.
    if (sizingPart(part) && !m_placement.maximised())
        setCursor(sizingCursor(part));
    else
        unsetCursor();
    if (part == tFramePart::content && m_record)
        m_record->mouseMove(pointOf(at - contentRect().topLeft()), recordShiftOf(*event, false));
}

void tControlFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (recordHasMouse(event))
        return;
    // The release that ends a drag is not passed to the record.
    if (m_dragPart != tFramePart::outside) {
        m_dragPart = tFramePart::outside;
        return;
    }
    const QPoint at = event->position().toPoint();
    if (m_record && framePartAt(m_shown.style, width(), height(), at.x(), at.y()) == tFramePart::content)
        m_record->buttonRelease(recordButtonOf(event->button()), pointOf(at - contentRect().topLeft()),
                                recordShiftOf(*event, false));
}

void tControlFrame::enterEvent(QEnterEvent* event)
{
    // The record hears the pointer enter and leave the whole frame, not only the content.
    if (m_record)
        m_record->mouseEnter();
    QWidget::enterEvent(event);
}

void tControlFrame::leaveEvent(QEvent* event)
{
    if (m_record)
        m_record->mouseLeave();
    QWidget::leaveEvent(event);
}

void tControlFrame::closeEvent(QCloseEvent* event)
{
    // The window system's close of a frame that is a window of its own: the owner decides.
    event->ignore();
    if (onCloseRequest)
        onCloseRequest();
}

bool tControlFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Maximised, the control follows its container's size.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_placement.maximised())
        place();
    // The base filter consumes nothing, so the parent still gets its resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace zembrio
