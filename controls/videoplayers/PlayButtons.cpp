/*
 * Builds the player's control bar from three checkable tool buttons, a mute button and two
 * sliders, and lays them out by hand on each resize. User clicks and slider moves go out only
 * through the `on…` callbacks. The player sets the visible state through `showPlay`, `showPause`
 * and `showStop`, which decide whether the timer runs. Each timer tick pulls `positionMs` into the
 * seek bar. After playback halts, the timer keeps running only while `askTick` has left ticks to
 * spend.
 */
#include "controls/videoplayers/PlayButtons.h"

#include "controls/dialogs/DialogTexts.h"
#include "core/names/DictionaryLookup.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>

namespace zembrio {

namespace {

constexpr int kButtonSide = 21;
constexpr int kSeekBarHeight = 20;
constexpr int kVolumeWidth = 50, kVolumeHeight = 20;
// The timer period: the seek bar follows the media five times a second.
constexpr int kTickMs = 200;
// Caps the wanted ticks so that repeated `askTick` calls cannot grow the counter without bound.
constexpr int64_t kMaxTicks = INT32_MAX;

// The bar's texts are looked up under "PlayButtons", with the English text as the fallback.
QString barText(const char* key, const char* english)
{
    return dialogText(appTextOr("PlayButtons", key, english));
}

enum tImage { imPlay, imPause, imStop, imSound, imMuted };

// The 14 × 15 pictures of the buttons; the style draws their disabled forms.
QIcon buttonImage(tImage which)
{
    // The same size as the icon size set on each button, so the picture is not scaled.
    QPixmap pixmap(14, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (which) {
    case imPlay:
        p.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(12, 7.5), QPointF(3, 13)}));
        break;
    case imPause:
        p.drawRect(3, 2, 3, 11);
        p.drawRect(8, 2, 3, 11);
        break;
    case imStop:
        p.drawRect(2, 3, 10, 10);
        break;
    case imSound:
    case imMuted:
        p.drawPolygon(QPolygonF({QPointF(1, 5), QPointF(4, 5), QPointF(8, 1), QPointF(8, 14), QPointF(4, 10),
                                 QPointF(1, 10)}));
        p.setPen(QPen(which == imMuted ? Qt::red : Qt::black, 1.5));
        if (which == imMuted) {
            p.drawLine(QPointF(9, 5), QPointF(13, 10));
            p.drawLine(QPointF(13, 5), QPointF(9, 10));
        } else {
            p.setBrush(Qt::NoBrush);
            // Qt measures arc angles in sixteenths of a degree: this draws 120 degrees centred on
            // 0, the side facing right.
            p.drawArc(QRectF(5, 4, 7, 7), -60 * 16, 120 * 16);
        }
        break;
    }
    return QIcon(pixmap);
}

QToolButton* barButton(QWidget* bar, tImage image, const QString& hint)
{
    auto* b = new QToolButton(bar);
    // Checkable so that the button of the current state shows as down.
    b->setCheckable(true);
    b->setAutoRaise(true); // flat
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(kButtonSide, kButtonSide);
    b->setIconSize(QSize(14, 15));
    b->setIcon(buttonImage(image));
    b->setToolTip(hint);
    return b;
}

QSlider* barSlider(QWidget* bar, int max, const QString& hint)
{
    auto* s = new QSlider(Qt::Horizontal, bar);
    s->setRange(0, max);
    s->setFocusPolicy(Qt::NoFocus);
    s->setToolTip(hint);
    return s;
}

} // namespace

int volumeOfSlider(int position)
{
    return int(std::lround(27.77778 - 10027.77778 * std::exp(-0.000589 * position)));
}

TPlayButtons::TPlayButtons(QWidget* parent)
    : QWidget(parent),
      m_play(barButton(this, imPlay, barText("Play", "Play"))),
      m_pause(barButton(this, imPause, barText("Pause", "Pause"))),
      m_stop(barButton(this, imStop, barText("Stop", "Stop"))),
      m_mute(barButton(this, imSound, barText("Mute", "Mute"))),
      m_seekBar(barSlider(this, 100, barText("SeekBar", "Seek Bar"))),
      m_volume(barSlider(this, kVolumeRange, barText("VolumeControl", "Volume Control"))),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("PlayButtons"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    // Set before `valueChanged` is connected below, so the first value reaches no `onVolume`.
    m_volume->setValue(kInitialVolume);
    m_timer->setInterval(kTickMs);
    // The starting state: Stop down, Pause disabled, timer off.
    showStop();

    // Clicking a button that is down leaves it down: the click only counts from another state.
    connect(m_play, &QToolButton::clicked, this, [this] {
        // Qt has already toggled the check when `clicked` arrives. This undoes the toggle, so only
        // the player's later `showPlay` call puts Play down.
        m_play->setChecked(m_pressed == prPlay);
        if (m_pressed != prPlay && onPlayClick)
            onPlayClick();
    });
    connect(m_pause, &QToolButton::clicked, this, [this] {
        m_pause->setChecked(m_pressed == prPause);
        // Pause counts only while Play is down; from Stop or Pause it does nothing.
        if (m_pressed == prPlay && onPauseClick)
            onPauseClick();
    });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        m_stop->setChecked(m_pressed == prStop);
        if (m_pressed != prStop && onStopClick)
            onStopClick();
    });
    connect(m_mute, &QToolButton::clicked, this, [this] { muteClicked(); });
    connect(m_volume, &QSlider::valueChanged, this, [this](int v) {
        // While muted, moving the slider reaches nothing; the player can still read the position
        // through `volumePosition`.
        if (!muted() && onVolume)
            onVolume(v);
    });
    connect(m_seekBar, &QSlider::valueChanged, this, [this](int v) { seekBarMoved(v); });
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void TPlayButtons::resizeEvent(QResizeEvent*)
{
    const int w = width();
    // The top of the button row: 46 − 21 − 2 = 23, which leaves a 2-pixel margin below.
    const int row = kHeight - kButtonSide - 2;
    m_seekBar->setGeometry(0, 0, w, kSeekBarHeight);
    m_play->move(2, row);
    m_pause->move(2 + kButtonSide, row);
    m_stop->move(2 + 2 * kButtonSide, row);
    m_volume->setGeometry(w - kVolumeWidth - 2, kHeight - kVolumeHeight - 2, kVolumeWidth, kVolumeHeight);
    // Mute sits left of the volume slider with a 2-pixel gap: x = w − 50 − 4 − 21.
    m_mute->move(w - kVolumeWidth - 4 - kButtonSide, row);
}

QToolButton* TPlayButtons::button(tPressed which) const
{
    // Any value other than Play or Pause gives Stop.
    return which == prPlay ? m_play : which == prPause ? m_pause : m_stop;
}

void TPlayButtons::press(tPressed which, bool pauseEnabled)
{
    m_pressed = which;
    m_play->setChecked(which == prPlay);
    m_pause->setChecked(which == prPause);
    m_stop->setChecked(which == prStop);
    m_pause->setEnabled(pauseEnabled);
}

void TPlayButtons::showPlay()
{
    press(prPlay, true);
    // While playing, the timer runs without counting ticks.
    m_timer->start();
}

void TPlayButtons::showPause()
{
    press(prPause, true);
    m_timer->stop();
}

void TPlayButtons::showStop()
{
    press(prStop, false);
    m_timer->stop();
}

void TPlayButtons::askTick()
{
    // The count is always at least 1 after the increment, so the timer is restarted even if
    // `showPause` or `showStop` stopped it.
    m_ticks = std::min(m_ticks + 1, kMaxTicks);
    if (m_ticks > 0)
        m_timer->start();
}

bool TPlayButtons::timerActive() const
{
    return m_timer->isActive();
}

void TPlayButtons::tick()
{
    // No update while the user drags the handle, so the bar does not jump under the mouse.
    if (positionMs && !m_seekBar->isSliderDown()) {
        // Marks the `setValue` as the timer's, so `seekBarMoved` does not report it as a user
        // seek.
        m_updatingBar = true;
        m_seekBar->setValue(int(std::clamp<int64_t>(positionMs(), 0, INT32_MAX)));
        m_updatingBar = false;
    }
    // While playing, no ticks are spent.
    if (m_pressed == prPlay)
        return;
    // After a halt, each tick spends one wanted tick. For example, two `askTick` calls give two
    // more updates, and then the timer stops.
    if (m_ticks > 0)
        --m_ticks;
    if (m_ticks == 0)
        m_timer->stop();
}

void TPlayButtons::seekBarMoved(int value)
{
    if (m_updatingBar || !onSeek)
        return;
    onSeek(value);
}

void TPlayButtons::setSeekRange(int64_t milliseconds)
{
    m_updatingBar = true;
    // `setRange` can pull the current value into the new range and emit `valueChanged`; the flag
    // keeps that from counting as a seek.
    m_seekBar->setRange(0, int(std::clamp<int64_t>(milliseconds, 0, INT32_MAX)));
    m_updatingBar = false;
}

void TPlayButtons::resetSound(bool hasAudio)
{
    // `setChecked` does not emit `clicked`, so `onMute` is not called for a new file.
    m_mute->setChecked(false);
    // Media without sound shows the muted picture on a disabled button.
    m_mute->setIcon(buttonImage(hasAudio ? imSound : imMuted));
    m_mute->setEnabled(hasAudio);
    m_volume->setEnabled(hasAudio);
}

bool TPlayButtons::muted() const
{
    return m_mute->isChecked();
}

int TPlayButtons::volumePosition() const
{
    return m_volume->value();
}

void TPlayButtons::muteClicked()
{
    // Qt has already toggled the check, so this is the new state.
    const bool down = m_mute->isChecked();
    m_mute->setIcon(buttonImage(down ? imMuted : imSound));
    if (onMute)
        onMute(down);
}

} // namespace zembrio
