#include "media/music/MusicDevice.h"

#include "core/process/InterpreterLock.h"
#include "media/music/ChannelTable.h"
#include "media/music/MidiFilePlayer.h"
#include "media/music/MidiOutput.h"
#include "media/music/MusicState.h"
#include "platform/BlockingWork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace zembrio {

namespace {

constexpr std::chrono::milliseconds kCloseDelay{500};

using tClock = std::chrono::steady_clock;

// The users, the open flag and the close timer. One object for the program's life; at its end the
// output is closed (an offline recording writes its file then).
class tMusicDevice {
public:
    ~tMusicDevice()
    {
        {
            std::lock_guard lock(m_musicLock);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_closer.joinable())
            m_closer.join();
        // The program ends: nothing may play into an output that goes.
        stopMidiFilePlayback();
        if (m_open)
            closeMidi();
    }

    void begin(tMusicState& state)
    {
        std::lock_guard lock(m_musicLock);
        state.interrupt.reset();
        m_users.insert(&state);
        if (m_open)
            return;
        // A MIDI file that plays owns the output until it is stopped.
        stopMidiFilePlayback();
        resetMidi(tPercussion::none);
        restoreChannelsInUse();
        m_open = true;
    }

    void end(tMusicState& state)
    {
        std::lock_guard lock(m_musicLock);
        if (m_users.erase(&state) == 0 || !m_users.empty())
            return;
        m_closeAt = tClock::now() + kCloseDelay;
        if (!m_closer.joinable())
            m_closer = std::thread([this] { closeWhenIdle(); });
        m_wake.notify_all();
    }

    void interruptUsers()
    {
        std::lock_guard lock(m_musicLock);
        for (tMusicState* user : m_users)
            user->interrupt.signal();
        m_users.clear();
        if (m_open)
            closeMidi();
        m_open = false;
    }

private:
    // The close timer: closes the output once it has had no user for kCloseDelay.
    void closeWhenIdle()
    {
        std::unique_lock lock(m_musicLock);
        while (!m_quit) {
            if (!m_closeAt) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, *m_closeAt) != std::cv_status::timeout)
                continue; // the time may have moved; look again
            m_closeAt.reset();
            if (m_users.empty() && m_open) {
                closeMidi();
                m_open = false;
            }
        }
    }

    std::mutex m_musicLock;
    std::condition_variable m_wake;
    // Guarded by m_musicLock:
    std::set<tMusicState*> m_users;
    bool m_open = false;
    std::optional<tClock::time_point> m_closeAt;
    bool m_quit = false;
    std::thread m_closer; // started with the first close
};

tMusicDevice& device()
{
    static tMusicDevice device;
    return device;
}

} // namespace

void beginMusic(tProcessState& ps, tMusicState& state)
{
    static std::atomic<bool> loaded{false};
    if (!loaded.load()) {
        // Reading the sound font takes a while; other processes go on meanwhile.
        tLockReleased released(ps);
        runBlockingWork(loadMidiOutput);
        loaded.store(true);
    }
    device().begin(state);
}

void endMusic(tMusicState& state)
{
    device().end(state);
}

void interruptMusicUsers()
{
    device().interruptUsers();
}

} // namespace zembrio
