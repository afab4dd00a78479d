// "playwave" plays wave files, each to its end but the last, which goes on while the process does; one
// empty input ends the sound. "playfile" plays a sound, MIDI or media file to its end. A process waiting
// for a sound gives the interpreter lock up and, asked to stop, ends the sound and itself: no sound that
// a process waits for outlives it.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/InterpreterLock.h"
#include "core/values/LogoValues.h"
#include "media/music/Melody.h"
#include "media/music/MidiFilePlayer.h"
#include "media/sound/SoundFiles.h"
#include "platform/BlockingWork.h"
#include "platform/GuiThread.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/processes/StopAwareWait.h"
#include "shell/TemporaryCopies.h"

#include <QFile>

#include <string>
#include <vector>

namespace zembrio {

namespace {

// A real file for the name (a container entry is copied out, which may take a while): an error when
// there is none.
QString realFile(tProcessState& ps, const std::string& name)
{
    std::string path;
    {
        tLockReleased released(ps);
        runBlockingWork([&] { path = temporaryCopy(name, true); });
    }
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Waits for the sound to end; a stop ends the sound first, then the process.
void waitForEnd(tProcessState& ps, const std::shared_ptr<tFileSound>& sound)
{
    if (waitUnlessStopped(ps, sound->ended) != tWaitEnd::signalled) {
        runInGuiThread([sound] { sound->end(); });
        throw eTerminateException(0);
    }
}

std::shared_ptr<tFileSound> startWave(tProcessState& ps, const std::string& name)
{
    const QString path = realFile(ps, name);
    auto sound = std::make_shared<tFileSound>(tFileKind::wave);
    runInGuiThread([sound, path] {
        endSoundsOfKind(tFileKind::wave);
        replaceWaveSound(sound);
        sound->start(path);
    });
    return sound;
}

// The file names of the inputs: each word, and each item of each list.
std::vector<std::string> fileNames(tArgs& a)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < a.count(); ++i) {
        if (!a[i]->IsList()) {
            names.push_back(a[i]->PrintText());
            continue;
        }
        for (tlogoobject* item : listItems(static_cast<tLogoList*>(a[i])))
            names.push_back(item->PrintText());
    }
    return names;
}

tlogoobject* playWave(tArgs& a)
{
    if (!options().sound)
        return nullptr;
    if (a.count() == 1 && a[0]->IsEmpty()) {
        tLockReleased released(a.ps);
        runInGuiThread([] { replaceWaveSound(nullptr); });
        return nullptr;
    }
    const std::vector<std::string> names = fileNames(a);
    for (size_t i = 0; i < names.size(); ++i) {
        std::shared_ptr<tFileSound> sound = startWave(a.ps, names[i]);
        if (i + 1 < names.size())
            waitForEnd(a.ps, sound);
    }
    if (a.ps.stopRequested())
        throw eTerminateException(0);
    return nullptr;
}

// Plays a wave or media file to its end; a file the engine cannot play is the device's error.
void playToEnd(tProcessState& ps, const QString& path, tFileKind kind)
{
    auto sound = std::make_shared<tFileSound>(kind);
    runInGuiThread([sound, path] {
        endSoundsOfKind(sound->kind);
        addOpenSound(sound);
        sound->start(path);
    });
    if (waitUnlessStopped(ps, sound->opened) != tWaitEnd::signalled) {
        runInGuiThread([sound] { sound->end(); });
        throw eTerminateException(0);
    }
    if (!sound->ok)
        throw eLogoException(erMCI, sound->failure.toStdString());
    waitForEnd(ps, sound);
}

tlogoobject* playFile(tArgs& a)
{
    const std::string name = a[0]->PrintText();
    const QString path = realFile(a.ps, name);
    const tFileKind kind = kindOfFile(name);
    switch (kind) {
    case tFileKind::midi:
        playMidiFile(a.ps, QFile::encodeName(path).toStdString(), true);
        return nullptr;
    case tFileKind::wave:
    case tFileKind::media:
        playToEnd(a.ps, path, kind);
        return nullptr;
    case tFileKind::none:
        break;
    }
    throw eLogoException(erMCIFileProblem, name);
}

constexpr tPrimitiveEntry kSoundFiles[] = {
    {"playwave", 1, true, playWave},
    {"playfile", 1, false, playFile},
};

// A melody's "W" token plays a wave file to its end, as a synchronous playwave does.
void playWaveOfMelody(tProcessState& ps, const std::string& name)
{
    if (options().sound)
        waitForEnd(ps, startWave(ps, name));
}

const tPrimitiveFamily family(tCatalogueSection::musicAndSound, [](tPrimitiveRegistrar& r) {
    r.add(kSoundFiles);
    setMelodyWavePlayer(playWaveOfMelody);
});

} // namespace

} // namespace zembrio
