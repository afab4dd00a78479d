// The player control: the video picture above the control bar, and the engine of the open file. It
// plays, pauses, stops and seeks as its bar and its object ask, and reports what the object must know
// (a halt, a start, a seek, a new natural size). It is the content of the control's frame, which gives
// it its size; the sizes it reckons with are the frame's. GUI thread only.
#pragma once

#include "controls/videoplayers/MediaEngine.h"
#include "controls/videoplayers/PlayButtons.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zembrio {

// The black panel that shows the video picture, stretched to fill it.
class tVideoPanel final : public QWidget {
public:
    explicit tVideoPanel(QWidget* parent);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

class tLogoMediaPlayer final : public QWidget {
public:
    explicit tLogoMediaPlayer(QWidget* parent);
    ~tLogoMediaPlayer() override;

    TPlayButtons* bar() const { return m_bar; }
    tVideoPanel* panel() const { return m_panel; }
    tMediaEngine* engine() const { return m_engine.get(); }

    bool barShown() const { return m_barShown; }
    // Shows or hides the bar; the control grows or shrinks by its height.
    void showBar(bool shown);

    // Set by the size setters and by sizing with the mouse, never by the control's own changes.
    bool resized = false;

    // Frees the engine of the open file.
    void closeMedia();
    // Starts an engine on the file; opened(true) once it plays, opened(false) when it cannot (later).
    void openMedia(const QString& path, std::function<void(bool)> opened);
    // After a successful open: the volume, the natural size and the bar follow the media.
    void takeOpenedMedia();

    void play();
    void pause();
    // Pauses where it is, showing Stop.
    void stopHere();
    // Stop on the bar: as stopHere, then back to the start.
    void stopAndRewind();
    // Seeks to a frame with video, else to a time in milliseconds.
    void seekTo(int64_t frameOrMs);
    void seekMs(int64_t ms);
    // Hundredths of a decibel.
    void setVolume(int hundredthsDb);

    // Notifications for the object: a start, a halt, a seek, and a size the control takes by itself.
    std::function<void()> onRunning, onHalted, onPositionChanged;
    std::function<void(QSize)> onOwnSize;
    std::function<void(const tMediaReadings&)> onReadings;
    // The size of the whole control, frame included.
    std::function<QSize()> controlSize;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void takeOwnSize(int width, int height);
    QSize sizeOfControl() const { return controlSize ? controlSize() : size(); }
    void engineHalted();
    void layOut();
    int barHeight() const { return m_barShown ? TPlayButtons::kHeight : 0; }

    TPlayButtons* m_bar;
    tVideoPanel* m_panel;
    std::unique_ptr<tMediaEngine> m_engine;
    bool m_barShown = false;
};

} // namespace zembrio
