#include "controls/videoplayers/LogoMediaPlayer.h"

#include <QMouseEvent>
#include <QPainter>

namespace zembrio {

namespace {

// The volume a newly opened file plays at, in hundredths of a decibel (the bar's initial position).
constexpr int kOpeningVolume = -500;
// The width of a player of a sound without a picture, unless it was given one.
constexpr int kSoundPlayerWidth = 320;

} // namespace

tVideoPanel::tVideoPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void tVideoPanel::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void tVideoPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), m_picture);
}

tLogoMediaPlayer::tLogoMediaPlayer(QWidget* parent)
    : QWidget(parent), m_bar(new TPlayButtons(this)), m_panel(new tVideoPanel(this))
{
    // Keys go on to the Logo windows, as after a push of a button.
    setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    m_bar->onPlayClick = [this] { play(); };
    m_bar->onPauseClick = [this] { pause(); };
    m_bar->onStopClick = [this] { stopAndRewind(); };
    m_bar->onMute = [this](bool down) {
        setVolume(down ? -10000 : volumeOfSlider(m_bar->volumePosition()));
    };
    m_bar->onVolume = [this](int position) { setVolume(volumeOfSlider(position)); };
    m_bar->onSeek = [this](int64_t ms) {
        if (m_engine)
            m_engine->setPositionMs(ms);
    };
    m_bar->positionMs = [this] { return m_engine ? m_engine->readings().positionNowMs() : 0; };
}

tLogoMediaPlayer::~tLogoMediaPlayer()
{
    closeMedia();
}

void tLogoMediaPlayer::showBar(bool shown)
{
    if (shown == m_barShown)
        return;
    m_barShown = shown;
    m_bar->setVisible(shown);
    const QSize control = sizeOfControl();
    takeOwnSize(control.width(), control.height() + (shown ? TPlayButtons::kHeight : -TPlayButtons::kHeight));
    layOut();
}

void tLogoMediaPlayer::takeOwnSize(int width, int height)
{
    const QSize size(std::max(width, 0), std::max(height, 0));
    if (onOwnSize)
        onOwnSize(size);
    else
        resize(size);
}

void tLogoMediaPlayer::resizeEvent(QResizeEvent*)
{
    layOut();
}

void tLogoMediaPlayer::layOut()
{
    const int bar = barHeight();
    m_bar->setGeometry(0, height() - bar, width(), TPlayButtons::kHeight);
    m_panel->setGeometry(0, 0, width(), std::max(height() - bar, 0));
}

void tLogoMediaPlayer::closeMedia()
{
    m_engine.reset();
    m_panel->setPicture(QImage());
}

void tLogoMediaPlayer::openMedia(const QString& path, std::function<void(bool)> opened)
{
    closeMedia();
    m_engine = std::make_unique<tMediaEngine>();
    m_engine->onRunning = [this] {
        if (onRunning)
            onRunning();
    };
    m_engine->onHalted = [this] { engineHalted(); };
    m_engine->onPositionChanged = [this] {
        if (onPositionChanged)
            onPositionChanged();
    };
    m_engine->onPicture = [this] { m_panel->setPicture(m_engine->picture()); };
    m_engine->onReadings = [this](const tMediaReadings& r) {
        if (onReadings)
            onReadings(r);
    };
    m_engine->open(path, std::move(opened));
}

void tLogoMediaPlayer::takeOpenedMedia()
{
    if (!m_engine)
        return;
    m_engine->setVolume(kOpeningVolume);
    const tMediaReadings r = m_engine->readings();
    const QSize control = sizeOfControl();
    if (r.hasVideo()) {
        // A control never sized, or sized to show nothing but its bar, takes the picture's size.
        if (!resized || control.height() == barHeight()) {
            takeOwnSize(r.videoWidth, r.videoHeight + barHeight());
            resized = false;
        }
    } else {
        // A sound is worked with the bar alone.
        showBar(true);
        const bool keepWidth = resized && control.width() != 0;
        takeOwnSize(keepWidth ? control.width() : kSoundPlayerWidth, barHeight());
        if (!keepWidth)
            resized = false;
    }
    m_bar->setSeekRange(r.durationMs);
    m_bar->resetSound(r.hasAudio);
}

void tLogoMediaPlayer::play()
{
    if (!m_engine)
        return;
    const tMediaReadings r = m_engine->readings();
    // At the end: from the start again.
    if (r.durationMs > 0 && r.positionNowMs() >= r.durationMs) {
        m_engine->setPositionMs(0);
        m_bar->askTick();
    }
    m_bar->showPlay();
    m_engine->run();
}

void tLogoMediaPlayer::pause()
{
    m_bar->showPause();
    if (m_engine)
        m_engine->pause();
    m_bar->askTick();
}

void tLogoMediaPlayer::stopHere()
{
    // The framework's own stop would rewind.
    m_bar->showStop();
    if (m_engine)
        m_engine->pause();
    m_bar->askTick();
}

void tLogoMediaPlayer::stopAndRewind()
{
    stopHere();
    seekMs(0);
}

void tLogoMediaPlayer::seekTo(int64_t frameOrMs)
{
    if (!m_engine)
        return;
    const tMediaReadings r = m_engine->readings();
    seekMs(r.hasVideo() ? r.msOfFrame(frameOrMs) : frameOrMs);
}

void tLogoMediaPlayer::seekMs(int64_t ms)
{
    if (m_engine)
        m_engine->setPositionMs(ms);
    m_bar->askTick();
}

void tLogoMediaPlayer::setVolume(int hundredthsDb)
{
    if (m_engine)
        m_engine->setVolume(hundredthsDb);
}

void tLogoMediaPlayer::engineHalted()
{
    if (m_bar->pressed() != TPlayButtons::prPause)
        m_bar->showStop();
    m_bar->askTick();
    if (onHalted)
        onHalted();
}

void tLogoMediaPlayer::mousePressEvent(QMouseEvent* event)
{
    // Without a bar a click is the only way to play or pause.
    if (event->button() == Qt::LeftButton && !m_barShown && m_engine) {
        if (m_engine->readings().state == tMediaReadings::stRunning)
            pause();
        else
            play();
    }
    // The press goes on to the frame, which hands it to the object's record.
    event->ignore();
}

} // namespace zembrio
