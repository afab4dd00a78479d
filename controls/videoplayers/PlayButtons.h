// The control bar of a media player: Play, Pause and Stop at the bottom left (exactly one of them down),
// Mute and the volume slider at the bottom right, the seek bar along the top, and a timer that moves the
// seek bar along with the media while it plays and for a few ticks after it halts. The bar only shows and
// reports; what a button does is the player's (LogoMediaPlayer.h). GUI thread only: processes reach the
// bar through the player, in the GUI thread, so the tick counter needs no lock of its own.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QSlider;
class QTimer;
class QToolButton;

namespace zembrio {

class TPlayButtons final : public QWidget {
public:
    static constexpr int kHeight = 46;
    static constexpr int kVolumeRange = 10000;
    static constexpr int kInitialVolume = 5000;

    explicit TPlayButtons(QWidget* parent);

    enum tPressed : uint8_t { prPlay, prPause, prStop };
    tPressed pressed() const { return m_pressed; }
    void showPlay();
    void showPause();
    void showStop();

    // One more tick of the timer, also when playback has halted, so that the seek bar catches up
    // with the last position.
    void askTick();

    // The seek bar's range in milliseconds (0 ... 100 until a file is opened).
    void setSeekRange(int64_t milliseconds);
    // A new file: Mute up, and Mute and the volume only enabled when the media has sound.
    void resetSound(bool hasAudio);
    bool muted() const;
    int volumePosition() const;

    QSlider* seekBar() const { return m_seekBar; }
    QSlider* volumeSlider() const { return m_volume; }
    QToolButton* button(tPressed which) const;
    QToolButton* muteButton() const { return m_mute; }
    bool timerActive() const;

    // What the player does when a button is clicked or a slider moved by the user.
    std::function<void()> onPlayClick, onPauseClick, onStopClick;
    std::function<void(bool down)> onMute;
    std::function<void(int position)> onVolume;
    std::function<void(int64_t ms)> onSeek;
    // The position for the seek bar at a tick, in milliseconds.
    std::function<int64_t()> positionMs;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void press(tPressed which, bool pauseEnabled);
    void tick();
    void seekBarMoved(int value);
    void muteClicked();

    QToolButton* m_play;
    QToolButton* m_pause;
    QToolButton* m_stop;
    QToolButton* m_mute;
    QSlider* m_seekBar;
    QSlider* m_volume;
    QTimer* m_timer;
    tPressed m_pressed = prStop;
    bool m_updatingBar = false; // the timer sets the seek bar: not a seek
    int64_t m_ticks = 0; // timer ticks still wanted after playback halted
};

// The volume in hundredths of a decibel for a position of the volume slider (0 ... 10000): a curve
// that gives -10000 at 0, -500 at 5000 and 0 at 10000.
int volumeOfSlider(int position);

} // namespace zembrio
