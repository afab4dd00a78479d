/*
 * Sorts file names by extension into MIDI, wave, media or none, and tracks sounds played by the
 * media engine: weak references to every open sound, plus one current wave sound. A sound's engine
 * opens asynchronously; its callback records the result and signals opened. end drops the engine
 * and signals both opened and ended, so every waiter wakes.
 */
#include "media/sound/SoundFiles.h"

#include "controls/videoplayers/MediaEngine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace zembrio {

namespace {

// The kinds of files the media engine plays besides wave files.
constexpr std::string_view kMediaExtensions[] = {
    "mp3", "ogg", "oga",  "opus", "flac", "aac", "m4a", "wma", "aif", "aiff", "au",  "avi", "mp4",
    "m4v", "mov", "mpg", "mpeg", "mkv",  "webm", "wmv", "3gp", "flv",
};
constexpr std::string_view kMidiExtensions[] = {"mid", "midi", "rmi"};

// GUI thread.
std::vector<std::weak_ptr<tFileSound>>& openSounds()
{
    static std::vector<std::weak_ptr<tFileSound>> all;
    return all;
}

std::shared_ptr<tFileSound>& waveSound()
{
    static std::shared_ptr<tFileSound> current;
    return current;
}

} // namespace

tFileKind kindOfFile(const std::string& name)
{
    // Searching for a slash as well means a dot in a folder name does not count. So "a.b/song" has
    // no extension, while "Song.MID" is midi.
    const size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.')
        return tFileKind::none;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto among = [&](const auto& list) { return std::find(std::begin(list), std::end(list), extension) != std::end(list); };
    if (among(kMidiExtensions))
        return tFileKind::midi;
    if (extension == "wav")
        return tFileKind::wave;
    return among(kMediaExtensions) ? tFileKind::media : tFileKind::none;
}

tFileSound::~tFileSound()
{
    // The engine belongs to the GUI thread; a sound nobody holds any more has been ended there.
    ended.signal();
}

void tFileSound::start(const QString& path)
{
    m_engine = new tMediaEngine();
    m_engine->setParent(QCoreApplication::instance());
    // The callbacks hold only a weak reference, so they do not keep the sound alive and do nothing
    // once it is gone.
    std::weak_ptr<tFileSound> self = weak_from_this();
    m_engine->onHalted = [self] {
        if (auto s = self.lock())
            s->end();
    };
    m_engine->open(path, [self](bool ok) {
        auto s = self.lock();
        // A null engine means end already ran before opening finished, so the late result is
        // ignored.
        if (!s || !s->m_engine)
            return;
        s->ok = ok;
        if (ok)
            s->m_engine->run();
        else
            s->failure = s->m_engine->failure();
        s->opened.signal();
        if (!ok)
            s->end();
    });
}

void tFileSound::end()
{
    if (m_engine) {
        m_engine->onHalted = nullptr;
        // deleteLater lets end run inside one of the engine's own callbacks without deleting the
        // object that is still in use.
        m_engine->deleteLater();
        m_engine = nullptr;
    }
    opened.signal();
    ended.signal();
}

void endSoundsOfKind(tFileKind kind)
{
    std::vector<std::weak_ptr<tFileSound>>& all = openSounds();
    std::vector<std::shared_ptr<tFileSound>> ending;
    // Removes entries of this kind and entries whose sound is gone. Matching sounds are held in
    // ending and are ended only after the list has been changed.
    std::erase_if(all, [&](const std::weak_ptr<tFileSound>& w) {
        auto s = w.lock();
        if (s && s->kind != kind)
            return false;
        if (s)
            ending.push_back(std::move(s));
        return true;
    });
    for (const auto& s : ending)
        s->end();
    if (kind == tFileKind::wave)
        replaceWaveSound(nullptr);
}

void addOpenSound(const std::shared_ptr<tFileSound>& sound)
{
    openSounds().push_back(sound);
}

void replaceWaveSound(const std::shared_ptr<tFileSound>& sound)
{
    std::shared_ptr<tFileSound> before = std::exchange(waveSound(), sound);
    if (before)
        before->end();
}

} // namespace zembrio
