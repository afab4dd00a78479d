#include "media/music/MidiFile.h"

#include <algorithm>
#include <string_view>

namespace zembrio {

namespace {

struct eBadMidiFile {};

[[noreturn]] void bad()
{
    throw eBadMidiFile{};
}

// Reads forward through bytes; every read past the end is a bad file.
class tByteReader {
public:
    explicit tByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t left() const { return m_bytes.size() - m_at; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    uint8_t peek() const
    {
        if (atEnd())
            bad();
        return m_bytes[m_at];
    }
    uint8_t byte()
    {
        const uint8_t b = peek();
        ++m_at;
        return b;
    }
    std::span<const uint8_t> take(size_t n)
    {
        if (n > left())
            bad();
        const std::span<const uint8_t> part = m_bytes.subspan(m_at, n);
        m_at += n;
        return part;
    }
    bool takeTag(std::string_view tag)
    {
        if (left() < tag.size() || !std::equal(tag.begin(), tag.end(), m_bytes.begin() + m_at))
            return false;
        m_at += tag.size();
        return true;
    }
    uint32_t bigEndian(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | byte();
        return value;
    }
    uint32_t littleEndian32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits each.
    uint32_t variableLength()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        bad();
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

// A channel message or a tempo change at its tick; order keeps equal ticks in the file's order.
struct tTickedEvent {
    uint64_t tick = 0;
    uint64_t order = 0;
    bool tempo = false;
    uint32_t microsecondsPerQuarter = 0;
    tMidiMessage message;
};

// Ticks beyond this are no music anyone plays (and keep the time arithmetic exact).
constexpr uint64_t kMaxTick = uint64_t(1) << 40;

// The smf inside a RIFF "RMID" file: its "data" chunk.
std::span<const uint8_t> unwrapRiff(std::span<const uint8_t> bytes)
{
    tByteReader riff(bytes);
    if (!riff.takeTag("RIFF"))
        return bytes;
    riff.littleEndian32(); // the length the file claims; the chunks are checked one by one instead
    if (!riff.takeTag("RMID"))
        bad();
    while (!riff.atEnd()) {
        const bool data = riff.takeTag("data");
        if (!data)
            riff.take(4);
        const uint32_t length = riff.littleEndian32();
        const std::span<const uint8_t> chunk = riff.take(length);
        if (data)
            return chunk;
        if (length % 2 && !riff.atEnd())
            riff.byte();
    }
    bad();
}

class tTrackReader {
public:
    tTrackReader(std::vector<tTickedEvent>& events, uint64_t& order) : m_events(events), m_order(order) {}

    // Reads one track starting at tick start; answers the tick where it ends.
    uint64_t read(std::span<const uint8_t> track, uint64_t start)
    {
        tByteReader r(track);
        uint64_t tick = start;
        uint8_t running = 0;
        while (!r.atEnd()) {
            tick += r.variableLength();
            if (tick > kMaxTick)
                bad();
            uint8_t status = r.peek();
            if (status & 0x80)
                r.byte();
            else if (running)
                status = running; // running status: the data byte starts here
            else
                bad();
            if (status == 0xFF) {
                running = 0;
                const uint8_t type = r.byte();
                const std::span<const uint8_t> data = r.take(r.variableLength());
                if (type == 0x2F)
                    return tick;
                if (type == 0x51 && data.size() == 3)
                    add({tick, 0, true, uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2], {}});
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                r.take(r.variableLength()); // system exclusive: not played
            } else if (status >= 0xF0) {
                bad();
            } else {
                running = status;
                tMidiMessage m{status, dataByte(r), 0};
                const uint8_t kind = status & 0xF0;
                if (kind != kProgramChange && kind != kChannelPressure)
                    m.data2 = dataByte(r);
                add({tick, 0, false, 0, m});
            }
        }
        return tick;
    }

private:
    static uint8_t dataByte(tByteReader& r)
    {
        const uint8_t b = r.byte();
        if (b & 0x80)
            bad();
        return b;
    }
    void add(tTickedEvent event)
    {
        if (m_events.size() >= tMidiFileLimits::kMaxEvents)
            bad();
        event.order = m_order++;
        m_events.push_back(event);
    }

    std::vector<tTickedEvent>& m_events;
    uint64_t& m_order;
};

std::vector<tTimedMidiMessage> readSmf(std::span<const uint8_t> bytes)
{
    tByteReader r(bytes);
    if (!r.takeTag("MThd"))
        bad();
    const uint32_t headerLength = r.bigEndian(4);
    if (headerLength < 6)
        bad();
    tByteReader header(r.take(headerLength));
    const uint32_t format = header.bigEndian(2);
    header.bigEndian(2); // the track count it claims; the chunks that follow are what counts
    const uint32_t division = header.bigEndian(2);
    if (format > 2 || division == 0)
        bad();

    std::vector<tTickedEvent> events;
    uint64_t order = 0;
    tTrackReader tracks(events, order);
    size_t trackCount = 0;
    uint64_t trackStart = 0;
    while (!r.atEnd()) {
        const bool track = r.takeTag("MTrk");
        if (!track)
            r.take(4); // a chunk of another kind is skipped
        const std::span<const uint8_t> chunk = r.take(r.bigEndian(4));
        if (!track)
            continue;
        if (++trackCount > tMidiFileLimits::kMaxTracks)
            bad();
        const uint64_t end = tracks.read(chunk, trackStart);
        if (format == 2)
            trackStart = end; // the tracks of format 2 are sequences played one after another
    }
    if (trackCount == 0)
        bad();

    std::stable_sort(events.begin(), events.end(),
                     [](const tTickedEvent& a, const tTickedEvent& b) { return a.tick < b.tick; });

    // Ticks to milliseconds: a quarter note is divided into ticks and lasts as the tempo says; a SMPTE
    // division counts frames of a fixed rate instead and ignores the tempo.
    const bool smpte = division & 0x8000;
    double microsecondsPerTick = 0;
    if (smpte) {
        const int framesPerSecond = 256 - int(division >> 8);
        const int ticksPerFrame = int(division & 0xFF);
        if (ticksPerFrame == 0 || !(framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 ||
                                    framesPerSecond == 30))
            bad();
        const double rate = framesPerSecond == 29 ? 29.97 : framesPerSecond;
        microsecondsPerTick = 1e6 / (rate * ticksPerFrame);
    } else {
        microsecondsPerTick = 500000.0 / division;
    }
    std::vector<tTimedMidiMessage> out;
    double microseconds = 0;
    uint64_t lastTick = 0;
    for (const tTickedEvent& e : events) {
        microseconds += double(e.tick - lastTick) * microsecondsPerTick;
        lastTick = e.tick;
        if (microseconds / 1000 > tMidiFileLimits::kMaxMilliseconds)
            bad();
        if (e.tempo) {
            if (!smpte && e.microsecondsPerQuarter > 0)
                microsecondsPerTick = double(e.microsecondsPerQuarter) / (division & 0x7FFF);
            continue;
        }
        out.push_back({uint32_t(microseconds / 1000), e.message});
    }
    return out;
}

} // namespace

std::optional<std::vector<tTimedMidiMessage>> readMidiFile(std::span<const uint8_t> bytes)
{
    if (bytes.size() > tMidiFileLimits::kMaxFileBytes)
        return std::nullopt;
    try {
        return readSmf(unwrapRiff(bytes));
    } catch (const eBadMidiFile&) {
        return std::nullopt;
    }
}

} // namespace zembrio
