// The slider control: a light child widget of the page (or window, or tool window) that shows a track and
// a thumb, painted with the widget style's own panels, and turns the user's presses and drags into new
// thumb positions. It only shows what it is told; the numbers and the mouse rules are the model's
// (SliderModel.h), the events and the object's state belong to the slider objects. GUI thread only.
#pragma once

#include "controls/sliders/SliderModel.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <functional>

namespace zembrio {

struct tSliderLook {
    tSliderModel model;
    bool vertical = false;
    int thumbLength = kSliderThumbLength;
    QColor colour;            // of the control: its face and its thumb
    bool transparent = false; // the page shows through everywhere but the track and the thumb
};

class tLogoSlider : public QWidget {
public:
    explicit tLogoSlider(QWidget* parent);

    void setLook(const tSliderLook& look);
    const tSliderLook& look() const { return m_look; }
    // Where the thumb and the track are drawn, in the widget.
    QRect thumbRect() const;
    QRect trackRect() const;

    // The pointer goes to the centre and the slider follows the mouse until a mouse button goes down
    // or up.
    void beginMove();

    // The user put the thumb at a new position (the widget shows it already).
    std::function<void(int64_t position)> onPosition;
    // The left button went up after a press the slider took; the value it had when it went down.
    std::function<void(int32_t valueAtPress)> onReleased;
    // A left press, from the control's top-left corner, whatever the slider does with it.
    std::function<void(QPoint)> onLeftPress;
    // A left press that an active tool takes instead of the slider: true when it took it.
    std::function<bool()> onToolPress;
    // The slider's new top-left in its parent after a move.
    std::function<void(QPoint)> onMoved;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    tSliderTrack track() const;
    int64_t along(const QMouseEvent* event) const;
    // Across the slider: its height, or its width when vertical.
    int across() const;
    // A rectangle given along and across, turned for a vertical slider.
    QRect turned(int alongStart, int acrossStart, int alongLength, int acrossLength) const;
    void moveThumb(int64_t position);

    tSliderLook m_look;
    tSliderDrag m_drag;
};

} // namespace zembrio
