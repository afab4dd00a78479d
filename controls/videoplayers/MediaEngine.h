// The media engine: one opened file played through the platform's media framework. It decodes, keeps the
// clock and hands each new video picture over as an image; the player control shows the picture and the
// bar. Every call is made in the GUI thread; what processes read (state, position, duration, picture
// size) is the copy in tMediaReadings, which the engine hands over at every change.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace zembrio {

// What the engine knows of its media, as of the moment it was taken.
struct tMediaReadings {
    enum tState : uint8_t { stStopped = 0, stPaused = 1, stRunning = 2 };
    tState state = stStopped;
    int videoWidth = 0, videoHeight = 0; // a width of 0: no video
    bool hasAudio = false;
    double framesPerSecond = kUnknownFrameRate;
    int64_t durationMs = 0;
    int64_t positionMs = 0;                       // at the time of stamp
    std::chrono::steady_clock::time_point stamp;

    static constexpr double kUnknownFrameRate = 25;

    bool hasVideo() const { return videoWidth > 0; }
    // The position now: the clock goes on from the stamp while the media runs, up to its end.
    int64_t positionNowMs() const;
    int64_t frameOf(int64_t ms) const;
    int64_t msOfFrame(int64_t frame) const;
};

class tMediaEngine final : public QObject {
public:
    using tNotice = std::function<void()>;

    tMediaEngine();
    ~tMediaEngine() override;

    // Starts to build the pipeline for the file; opened(true) once it can play, opened(false) when it
    // cannot, either at most once and later, in the GUI thread.
    void open(const QString& path, std::function<void(bool)> opened);
    // "Cannot play file " and the path, after a failed open.
    QString failure() const { return m_failure; }

    tMediaReadings readings() const { return m_readings; }
    void run();
    void pause();
    void stop();
    // A seek that the framework takes notifies a position change (the clock's own advance does not).
    void setPositionMs(int64_t ms);
    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    void setVolume(int hundredthsDb);
    int volume() const { return m_volume; }
    // The picture last decoded (null before the first, and when the media has no video).
    const QImage& picture() const { return m_picture; }

    // Notifications, in the GUI thread.
    tNotice onRunning;          // after run
    tNotice onHalted;           // after pause or stop, at the end of the media, on a playback error
    tNotice onPositionChanged;  // after a seek
    tNotice onPicture;          // a new picture to show
    // Any change of the readings.
    std::function<void(const tMediaReadings&)> onReadings;

private:
    void stateChanged(int qtState);
    void statusChanged(int qtStatus);
    void failed();
    void takeFrame(const QVideoFrame& frame);
    void updateReadings();

    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QAudioOutput* m_audio;
    std::function<void(bool)> m_opened;
    QString m_path, m_failure;
    tMediaReadings m_readings;
    int m_volume = 0;
    QImage m_picture;
};

// The gain of a volume in hundredths of a decibel: 10^(v / 2000); -10000 and below are silent.
double gainOfVolume(int hundredthsDb);

} // namespace zembrio
