#include "controls/videoplayers/MediaEngine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace zembrio {

int64_t tMediaReadings::positionNowMs() const
{
    if (state != stRunning)
        return positionMs;
    const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stamp);
    const int64_t now = positionMs + gone.count();
    return durationMs > 0 ? std::min(now, durationMs) : now;
}

int64_t tMediaReadings::frameOf(int64_t ms) const
{
    return std::llround(double(ms) * framesPerSecond / 1000);
}

int64_t tMediaReadings::msOfFrame(int64_t frame) const
{
    return std::llround(double(frame) * 1000 / framesPerSecond);
}

namespace {

QLoggingCategory::CategoryFilter gPreviousFilter = nullptr;

// Without a sound device every file with sound makes the framework warn that it cannot reach one, twice;
// the project's own messages on standard error would drown in them.
void withoutPlayerWarnings(QLoggingCategory* category)
{
    if (gPreviousFilter)
        gPreviousFilter(category);
    if (std::strcmp(category->categoryName(), "qt.multimedia.player") == 0)
        category->setEnabled(QtWarningMsg, false);
}

void quietWithoutSoundDevice()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QMediaDevices::audioOutputs().isEmpty())
            gPreviousFilter = QLoggingCategory::installFilter(withoutPlayerWarnings);
    });
}

} // namespace

double gainOfVolume(int hundredthsDb)
{
    return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0);
}

tMediaEngine::tMediaEngine()
    : m_player(new QMediaPlayer(this)), m_sink(new QVideoSink(this)), m_audio(new QAudioOutput(this))
{
    quietWithoutSoundDevice();
    m_player->setVideoSink(m_sink);
    // Also without a sound device: the framework then plays into nothing and its clock still runs, where
    // a sound stream left without an output would stop the whole pipeline with a stream error.
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        stateChanged(int(s));
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        statusChanged(int(s));
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { failed(); });
    for (auto signal : {&QMediaPlayer::durationChanged, &QMediaPlayer::positionChanged})
        connect(m_player, signal, this, [this] { updateReadings(); });
    connect(m_player, &QMediaPlayer::metaDataChanged, this, [this] { updateReadings(); });
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, [this] { updateReadings(); });
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, [this] { updateReadings(); });
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { takeFrame(f); });
}

tMediaEngine::~tMediaEngine()
{
    // The notifications go first: stopping must not reach a player control that is going.
    onRunning = onHalted = onPositionChanged = onPicture = nullptr;
    onReadings = nullptr;
    m_opened = nullptr;
    m_player->disconnect(this);
    m_sink->disconnect(this);
    m_player->stop();
}

void tMediaEngine::open(const QString& path, std::function<void(bool)> opened)
{
    m_path = path;
    m_failure.clear();
    m_opened = std::move(opened);
    m_player->setSource(QUrl::fromLocalFile(path));
}

void tMediaEngine::statusChanged(int qtStatus)
{
    switch (QMediaPlayer::MediaStatus(qtStatus)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        updateReadings();
        if (auto opened = std::exchange(m_opened, nullptr))
            opened(true);
        break;
    case QMediaPlayer::InvalidMedia:
        failed();
        break;
    default:
        updateReadings();
        break;
    }
}

void tMediaEngine::failed()
{
    updateReadings();
    if (auto opened = std::exchange(m_opened, nullptr)) {
        m_failure = QStringLiteral("Cannot play file ") + m_path;
        opened(false);
    } else if (onHalted) {
        // Playback aborted by an error.
        onHalted();
    }
}

void tMediaEngine::stateChanged(int qtState)
{
    updateReadings();
    const tNotice& notice = qtState == QMediaPlayer::PlayingState ? onRunning : onHalted;
    if (notice)
        notice();
}

void tMediaEngine::updateReadings()
{
    tMediaReadings r;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState: r.state = tMediaReadings::stRunning; break;
    case QMediaPlayer::PausedState: r.state = tMediaReadings::stPaused; break;
    case QMediaPlayer::StoppedState: r.state = tMediaReadings::stStopped; break;
    }
    if (m_player->hasVideo()) {
        QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (size.isEmpty())
            size = m_sink->videoSize();
        // Known to have video, but not yet how large: as large as one pixel until the first picture.
        r.videoWidth = std::max(size.width(), 1);
        r.videoHeight = std::max(size.height(), 1);
    }
    r.hasAudio = m_player->hasAudio();
    const double fps = m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    r.framesPerSecond = fps > 0 ? fps : tMediaReadings::kUnknownFrameRate;
    r.durationMs = std::max<int64_t>(m_player->duration(), 0);
    r.positionMs = std::max<int64_t>(m_player->position(), 0);
    r.stamp = std::chrono::steady_clock::now();
    m_readings = r;
    if (onReadings)
        onReadings(m_readings);
}

void tMediaEngine::run()
{
    m_player->play();
}

void tMediaEngine::pause()
{
    m_player->pause();
}

void tMediaEngine::stop()
{
    m_player->stop();
}

void tMediaEngine::setPositionMs(int64_t ms)
{
    if (!m_player->isSeekable())
        return;
    const int64_t to = std::clamp<int64_t>(ms, 0, std::max<int64_t>(m_player->duration(), 0));
    m_player->setPosition(to);
    updateReadings();
    // The framework answers the position at once; the readings must not wait for its next report.
    m_readings.positionMs = to;
    if (onReadings)
        onReadings(m_readings);
    if (onPositionChanged)
        onPositionChanged();
}

void tMediaEngine::setVolume(int hundredthsDb)
{
    m_volume = hundredthsDb;
    m_audio->setVolume(float(gainOfVolume(hundredthsDb)));
}

void tMediaEngine::takeFrame(const QVideoFrame& frame)
{
    // The end of the media sends an empty frame: the last picture stays.
    if (!frame.isValid())
        return;
    // Converted once here, where the paint and the readers would each convert it again.
    m_picture = frame.toImage();
    if (m_readings.hasVideo() && m_readings.videoWidth == 1)
        updateReadings();
    if (onPicture)
        onPicture();
}


} // namespace zembrio
