/*
 * Drags a widget that has a parent under the pointer. start reuses or makes the widget's one
 * follower child. begin filters the widget's events, turns tracking on, grabs the mouse and puts
 * the pointer on the centre. Each move then shifts the widget. A press or release ends the move
 * and reports the position, and m_holding keeps swallowing that click until every button is up;
 * letGo then gives back the tracking, the filter and the grab.
 */
#include "controls/MouseFollower.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace zembrio {

namespace {

tMouseFollower* followerOf(const QWidget* widget)
{
    // Only direct children are searched, so a follower that belongs to a child widget is never
    // taken for this widget's own.
    return widget->findChild<tMouseFollower*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

tMouseFollower::tMouseFollower(QWidget* widget) : QObject(widget), m_widget(widget) {}

void tMouseFollower::start(QWidget* widget, std::function<void(QPoint)> moved)
{
    if (!widget || !widget->parentWidget())
        return;
    tMouseFollower* follower = followerOf(widget);
    if (!follower)
        follower = new tMouseFollower(widget);
    if (!follower->m_following)
        follower->begin(std::move(moved));
}

bool tMouseFollower::following(const QWidget* widget)
{
    const tMouseFollower* follower = widget ? followerOf(widget) : nullptr;
    return follower && follower->m_following;
}

void tMouseFollower::begin(std::function<void(QPoint)> moved)
{
    m_moved = std::move(moved);
    // When a move starts while the last click is still held, the filter is kept, and so is the
    // tracking saved before the first move, because tracking is still forced on.
    if (!m_holding) {
        m_tracked = m_widget->hasMouseTracking();
        m_widget->installEventFilter(this);
    }
    m_following = true;
    m_holding = false;
    // Moves without a button held reach a grabbing widget only while it tracks the mouse.
    m_widget->setMouseTracking(true);
    m_widget->grabMouse();
    QCursor::setPos(m_widget->mapToGlobal(m_widget->rect().center()));
}

void tMouseFollower::endMove()
{
    m_following = false;
    if (m_moved)
        m_moved(m_widget->pos());
}

// The widget has the mouse back to itself.
void tMouseFollower::letGo()
{
    m_holding = false;
    m_widget->removeEventFilter(this);
    m_widget->setMouseTracking(m_tracked);
    m_widget->releaseMouse();
}

bool tMouseFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget || !(m_following || m_holding))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_following) {
            const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // For example, a 40x20 widget has its centre at (19,9), so a pointer at (100,50) in
            // the parent puts the widget's top-left at (81,41).
            m_widget->move(m_widget->parentWidget()->mapFromGlobal(pointer) - m_widget->rect().center());
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_following) {
            m_holding = true;
            endMove();
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_following)
            endMove();
        // The last button up ends the click that ended the move.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            letGo();
        else
            m_holding = true;
        return true;
    default:
        return false;
    }
}

} // namespace zembrio
