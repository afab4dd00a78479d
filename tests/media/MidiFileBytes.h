// Small standard MIDI files made in memory, for the reader's tests and the fuzz target's seeds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace zembrio::testing {

using tBytes = std::vector<uint8_t>;

inline void appendBigEndian(tBytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline tBytes chunk(std::string_view tag, const tBytes& body)
{
    tBytes out(tag.begin(), tag.end());
    appendBigEndian(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A track of raw event bytes (deltas included), closed by an end-of-track event.
inline tBytes track(std::initializer_list<uint8_t> events)
{
    tBytes body(events);
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return chunk("MTrk", body);
}

inline tBytes midiFile(uint16_t format, uint16_t division, std::initializer_list<tBytes> tracks)
{
    tBytes header;
    appendBigEndian(header, format, 2);
    appendBigEndian(header, uint32_t(tracks.size()), 2);
    appendBigEndian(header, division, 2);
    tBytes out = chunk("MThd", header);
    for (const tBytes& t : tracks)
        out.insert(out.end(), t.begin(), t.end());
    return out;
}

// The same file in a RIFF "RMID" wrapper, after a chunk of another kind.
inline tBytes rmidFile(const tBytes& smf)
{
    auto littleEndian = [](tBytes& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    tBytes body = {'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T'};
    littleEndian(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    littleEndian(body, uint32_t(smf.size()));
    body.insert(body.end(), smf.begin(), smf.end());
    tBytes out = {'R', 'I', 'F', 'F'};
    littleEndian(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace zembrio::testing
