// What a recording sink heard, as the notes that sounded: each from its note-on to the note-off (or the
// all-notes-off) of its channel, in milliseconds from the first message.
#pragma once

#include "media/music/RecordingMidiSink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zembrio::testing {

struct tSoundedNote {
    uint8_t channel = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    int64_t start = 0;                  // milliseconds from the first message
    std::optional<int64_t> end;         // none: still sounding
    int64_t length() const { return end ? *end - start : -1; }
};

inline std::vector<tSoundedNote> soundedNotes(const std::vector<tRecordingMidiSink::tEntry>& entries)
{
    std::vector<tSoundedNote> notes;
    if (entries.empty())
        return notes;
    const auto origin = entries.front().time;
    auto at = [origin](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t - origin).count();
    };
    for (const auto& [time, m] : entries) {
        const bool allOff = m.status == 0xFF || (m.kind() == kControlChange && m.data1 >= kAllSoundOff);
        for (tSoundedNote& n : notes) {
            const bool sameChannel = m.status == 0xFF || n.channel == m.channel();
            if (!n.end && sameChannel && (allOff || (m.kind() == kNoteOff && m.data1 == n.note)))
                n.end = at(time);
        }
        if (m.kind() == kNoteOn)
            notes.push_back({m.channel(), m.data1, m.data2, at(time), std::nullopt});
    }
    return notes;
}

// A loaded machine may keep a process from running for a moment, which makes a sound late. A timing that
// is wrong misses in every attempt; one that a busy moment spoiled is met in another. The attempt answers
// what was wrong, nothing when all was right; this answers the last attempt's answer.
inline std::string inOneOfThreeAttempts(const std::function<std::string()>& attempt)
{
    std::string problem;
    for (int i = 0; i < 3; ++i)
        if ((problem = attempt()).empty())
            break;
    return problem;
}

// What is wrong with a time measured against the expected one, within the slack; nothing when it is right.
inline std::string timeProblem(const std::string& what, int64_t measured, int64_t expected, int64_t slack)
{
    if (measured >= expected - slack && measured <= expected + slack)
        return {};
    return what + " " + std::to_string(measured) + " ms, expected " + std::to_string(expected) + " ms; ";
}

} // namespace zembrio::testing
