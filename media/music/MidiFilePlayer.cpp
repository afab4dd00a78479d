#include "media/music/MidiFilePlayer.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/InterpreterLock.h"
#include "media/music/ChannelTable.h"
#include "media/music/MidiFile.h"
#include "media/music/MidiOutput.h"
#include "media/music/MusicDevice.h"
#include "platform/BlockingWork.h"
#include "platform/Event.h"
#include "platform/FileSystem.h"
#include "runtime/processes/LogoProcess.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace zembrio {

namespace {

using tClock = std::chrono::steady_clock;

// One file playing in its thread. Its thread sends through the output lock only, so whoever holds the
// music lock may stop it and wait for it.
class tSequence {
public:
    explicit tSequence(std::vector<tTimedMidiMessage> messages)
        : m_messages(std::move(messages)), m_thread([this] { play(); })
    {
    }
    ~tSequence() { stop(); }

    // From any thread but the sequence's own, as often as wanted.
    void stop()
    {
        m_abort.signal();
        std::lock_guard lock(m_joinLock);
        if (m_thread.joinable())
            m_thread.join();
    }
    tEvent& done() { return m_done; }

private:
    void play()
    {
        resetMidi(tPercussion::channel9);
        const tClock::time_point start = tClock::now();
        for (const tTimedMidiMessage& m : m_messages) {
            if (waitAborted(start + std::chrono::milliseconds(m.milliseconds)))
                break;
            sendMidi(m.message);
        }
        // Whichever way it ends, nothing of the file sounds on, and the output is closed (a recording is
        // written).
        for (uint8_t channel = 0; channel < kMidiChannels; ++channel) {
            silenceChannel(channel);
            sendMidi({uint8_t(kControlChange | channel), kAllSoundOff, 0});
        }
        closeMidi();
        m_done.signal();
    }

    bool waitAborted(tClock::time_point deadline)
    {
        for (auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - tClock::now()); left.count() > 0;
             left = std::chrono::ceil<std::chrono::milliseconds>(deadline - tClock::now()))
            if (m_abort.wait(left))
                return true;
        return m_abort.isSignalled();
    }

    const std::vector<tTimedMidiMessage> m_messages;
    tEvent m_abort{tEvent::tReset::manual, false};
    tEvent m_done{tEvent::tReset::manual, false};
    std::mutex m_joinLock;
    std::thread m_thread; // last: starts once everything above exists
};

// The file that plays or played last; guarded by gSequencerLock, which is taken after the music lock.
std::mutex gSequencerLock;
std::shared_ptr<tSequence> gSequence;

std::vector<tTimedMidiMessage> readMessages(const std::string& path)
{
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!readRegularFile(path, tMidiFileLimits::kMaxFileBytes, bytes, error))
        throw eLogoException(erMCI, std::string(std::strerror(error)));
    std::optional<std::vector<tTimedMidiMessage>> messages = readMidiFile(bytes);
    if (!messages)
        throw eLogoException(erMCI, projectTextOr("text", "nomidifile", "the file is no standard MIDI file"));
    return std::move(*messages);
}

// The process waits for the file's end; a stop request stops the file too.
void waitForEnd(tProcessState& ps, const std::shared_ptr<tSequence>& sequence)
{
    {
        tLockReleased released(ps);
        if (tLogoprocess* process = ps.process) {
            if (tEvent::waitAny(sequence->done(), process->stopEvent) == tEvent::tWaitResult::second)
                sequence->stop();
        } else {
            while (!sequence->done().wait(std::chrono::milliseconds(10)))
                if (ps.stopRequested())
                    sequence->stop();
        }
    }
    if (ps.stopRequested())
        throw eTerminateException(0);
}

} // namespace

bool isMidiFileName(std::string_view path)
{
    for (std::string_view extension : {".mid", ".midi", ".rmi"})
        if (path.size() > extension.size() &&
            sameIgnoringAsciiCase(path.substr(path.size() - extension.size()), extension))
            return true;
    return false;
}

void stopMidiFilePlayback()
{
    std::shared_ptr<tSequence> playing;
    {
        std::lock_guard lock(gSequencerLock);
        playing = std::move(gSequence);
    }
    if (playing)
        playing->stop();
}

void playMidiFile(tProcessState& ps, const std::string& path, bool wait)
{
    std::vector<tTimedMidiMessage> messages = readMessages(path);
    {
        tLockReleased released(ps);
        runBlockingWork(loadMidiOutput);
    }
    stopMidiFilePlayback();
    interruptMusicUsers();
    auto sequence = std::make_shared<tSequence>(std::move(messages));
    {
        std::lock_guard lock(gSequencerLock);
        gSequence = sequence;
    }
    if (wait)
        waitForEnd(ps, sequence);
}

} // namespace zembrio
