// A MIDI sink that keeps every message with the time it arrived, for tests and benchmarks.
#pragma once

#include "platform/MidiSink.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace zembrio {

class tRecordingMidiSink : public tMidiSink {
public:
    struct tEntry {
        std::chrono::steady_clock::time_point time;
        tMidiMessage message; // a reset is recorded as the status 0xFF
    };

    void send(const tMidiMessage& message) override { record(message); }
    void reset(tPercussion) override { record({0xFF, 0, 0}); }

    std::vector<tEntry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    void record(const tMidiMessage& message)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({std::chrono::steady_clock::now(), message});
    }

    mutable std::mutex m_mutex;
    std::vector<tEntry> m_entries;
};

} // namespace zembrio
