/*
 * Paints the slider's track and thumb with the widget style's panels and turns left-button
 * presses, moves and releases into thumb positions through tSliderDrag. All geometry is measured
 * along the slider's length by track() and across it by across(), and turned() swaps the axes for
 * a vertical slider. Each accepted move or page step goes through moveThumb, which repaints and
 * calls onPosition only when the model's value really changed. The release then hands onReleased
 * the value the press began with.
 */
#include "controls/sliders/LogoSlider.h"

#include "controls/MouseFollower.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace zembrio {

namespace {

// The track's width across the slider.
constexpr int kTrackWidth = 6;

} // namespace

tLogoSlider::tLogoSlider(QWidget* parent) : QWidget(parent)
{
    // Keys go on to the Logo windows, as after a push of a button.
    setFocusPolicy(Qt::NoFocus);
}

void tLogoSlider::setLook(const tSliderLook& look)
{
    m_look = look;
    update();
}

tSliderTrack tLogoSlider::track() const
{
    return {m_look.vertical ? height() : width(), m_look.thumbLength};
}

int tLogoSlider::across() const
{
    return m_look.vertical ? width() : height();
}

QRect tLogoSlider::turned(int alongStart, int acrossStart, int alongLength, int acrossLength) const
{
    return m_look.vertical ? QRect(acrossStart, alongStart, acrossLength, alongLength)
                           : QRect(alongStart, acrossStart, alongLength, acrossLength);
}

QRect tLogoSlider::thumbRect() const
{
    const tSliderTrack t = track();
    // The start is kept within half the int range so that adding the thumb's length when building
    // the rectangle cannot overflow an int.
    const int start = static_cast<int>(std::clamp<int64_t>(t.thumbStart(m_look.model), INT32_MIN / 2, INT32_MAX / 2));
    // Centred across: a widget 30 pixels high with an 18-pixel thumb puts the thumb's top at (30 -
    // 18) / 2 = 6.
    return turned(start, (across() - m_look.thumbLength) / 2, static_cast<int>(t.thumbAlong()), m_look.thumbLength);
}

QRect tLogoSlider::trackRect() const
{
    const tSliderTrack t = track();
    // A slider too short for its thumb gives a negative track length; it is drawn as an empty
    // rectangle instead.
    return turned(static_cast<int>(t.margin()), (across() - kTrackWidth) / 2,
                  static_cast<int>(std::max<int64_t>(t.track(), 0)), kTrackWidth);
}

int64_t tLogoSlider::along(const QMouseEvent* event) const
{
    const QPoint at = event->position().toPoint();
    return m_look.vertical ? at.y() : at.x();
}

void tLogoSlider::beginMove()
{
    tMouseFollower::start(this, [this](QPoint to) {
        if (onMoved)
            onMoved(to);
    });
}

void tLogoSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_look.transparent)
        painter.fillRect(rect(), m_look.colour);

    // The track: a sunken field, as the style draws an input line.
    QStyleOptionFrame groove;
    groove.initFrom(this);
    groove.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    groove.state |= QStyle::State_Sunken;
    groove.rect = trackRect();
    groove.lineWidth = 1;
    groove.midLineWidth = 0;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &groove, &painter, this);

    // The thumb: a raised button face in the slider's colour, sunken while the mouse holds it.
    QStyleOptionButton thumb;
    thumb.initFrom(this);
    thumb.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    // The thumb stays sunken for a press beside it too, since that press keeps the drag active
    // until the release.
    thumb.state |= m_drag.active() ? QStyle::State_Sunken : QStyle::State_Raised;
    thumb.rect = thumbRect();
    thumb.palette.setColor(QPalette::Button, m_look.colour);
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &thumb, &painter, this);
}

void tLogoSlider::moveThumb(int64_t position)
{
    // A position clamped onto the current value changes nothing, so there is no repaint and no
    // onPosition.
    if (!m_look.model.setPosition(position))
        return;
    update();
    if (onPosition)
        onPosition(position);
}

void tLogoSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Every button is accepted so that no press reaches the parent, but only the left one acts.
    if (event->button() != Qt::LeftButton)
        return;
    // onLeftPress hears the press even when a tool then takes it.
    if (onLeftPress)
        onLeftPress(event->position().toPoint());
    if (onToolPress && onToolPress())
        return;
    // An unmovable slider (one value, or no travel) starts no drag, so later moves and the release
    // do nothing.
    if (m_drag.press(m_look.model, track(), along(event)))
        update();
}

void tLogoSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (const std::optional<int64_t> to = m_drag.move(m_look.model, track(), along(event)))
        moveThumb(*to);
}

void tLogoSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release with no drag behind it (a tool took the press, or the slider could not move)
    // reports nothing.
    if (event->button() != Qt::LeftButton || !m_drag.active())
        return;
    if (const std::optional<int64_t> to = m_drag.release(m_look.model))
        moveThumb(*to);
    update();
    // This fires after every press the slider took, even when the value ended where it began.
    if (onReleased)
        onReleased(m_drag.valueAtPress());
}

} // namespace zembrio
