// Music: how soon a note reaches the synthesizer, how far a long melody drifts from its written length,
// and how fast the synthesizer renders sixteen voices offline.
#include "media/music/MidiOutput.h"
#include "platform/Synthesizer.h"
#include "tests/support/RuntimeWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

using tClock = std::chrono::steady_clock;

// The real synthesizer (rendered by nobody, so a message costs what the synthesizer takes for it), with
// the time each note-on and note-off arrived.
class tTimedSynthesizer : public tMidiSink {
public:
    explicit tTimedSynthesizer(std::unique_ptr<tSynthesizer> synthesizer) : m_synthesizer(std::move(synthesizer)) {}

    void send(const tMidiMessage& m) override
    {
        const auto now = tClock::now();
        m_synthesizer->send(m);
        std::lock_guard lock(m_mutex);
        if (m.kind() == kNoteOn)
            noteOns.push_back(now);
        else if (m.kind() == kNoteOff)
            noteOffs.push_back(now);
    }
    void reset(tPercussion percussion) override { m_synthesizer->reset(percussion); }

    std::vector<tClock::time_point> noteOns, noteOffs;

private:
    std::unique_ptr<tSynthesizer> m_synthesizer;
    std::mutex m_mutex;
};

std::shared_ptr<tTimedSynthesizer> installTimedSynthesizer(benchmark::State& state)
{
    auto synthesizer = tSynthesizer::open(tSynthesizer::tOutput::offline, tSynthesizer::defaultFontPath());
    if (!synthesizer) {
        state.SkipWithError("no General MIDI sound font installed");
        return nullptr;
    }
    auto sink = std::make_shared<tTimedSynthesizer>(std::move(synthesizer));
    replaceMidiSink(sink);
    return sink;
}

double microseconds(tClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// "note" with no duration, a thousand times: the time from one note-on to the next is the whole of a
// "note" (reading it, taking the output, note-on, note-off, giving the output back), so the time from a
// "note" to its note-on is less. Counters: its median and 99th percentile in microseconds.
void BM_NoteToSynthesizer(benchmark::State& state)
{
    tRuntimeWorld w;
    auto sink = installTimedSynthesizer(state);
    if (!sink)
        return;
    w.run("note 60 0"); // the channel and the output once
    std::vector<double> gaps;
    for (auto _ : state) {
        sink->noteOns.clear();
        w.run("repeat 1000 [note 60 0]");
        for (size_t i = 1; i < sink->noteOns.size(); ++i)
            gaps.push_back(microseconds(sink->noteOns[i] - sink->noteOns[i - 1]));
    }
    std::sort(gaps.begin(), gaps.end());
    state.counters["p50_us"] = gaps[gaps.size() / 2];
    state.counters["p99_us"] = gaps[gaps.size() * 99 / 100];
    replaceMidiSink(nullptr);
}
BENCHMARK(BM_NoteToSynthesizer)->Unit(benchmark::kMillisecond)->Iterations(5);

// A hundred sixty-fourth notes at tempo 120 (31 ms each): from the first note-on to the last note-off
// against 3.1 s, while another process computes. Counter: the drift in milliseconds.
void BM_MelodyDrift(benchmark::State& state)
{
    tRuntimeWorld w;
    auto sink = installTimedSynthesizer(state);
    if (!sink)
        return;
    std::string melody = "play [r l64";
    for (int i = 0; i < 100; ++i)
        melody += " c";
    melody += "]";
    double worst = 0;
    for (auto _ : state) {
        sink->noteOns.clear();
        sink->noteOffs.clear();
        w.run("launch [repeat 20000 [make \"x sqrt 2]]\n\n" + melody);
        const double total = microseconds(sink->noteOffs.back() - sink->noteOns.front()) / 1000;
        worst = std::max(worst, std::abs(total - 100 * 31));
    }
    state.counters["drift_ms"] = worst;
    replaceMidiSink(nullptr);
}
BENCHMARK(BM_MelodyDrift)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sixteen voices, one chord of four notes on each channel, rendered offline for ten seconds. Counter:
// how many times faster than real time.
void BM_RenderSixteenVoices(benchmark::State& state)
{
    auto synthesizer = tSynthesizer::open(tSynthesizer::tOutput::offline, tSynthesizer::defaultFontPath());
    if (!synthesizer) {
        state.SkipWithError("no General MIDI sound font installed");
        return;
    }
    constexpr int kSeconds = 10, kSlice = 512;
    std::vector<float> left(kSlice), right(kSlice);
    double seconds = 0;
    for (auto _ : state) {
        for (uint8_t channel = 0; channel < 16; ++channel) {
            synthesizer->send({uint8_t(kProgramChange | channel), uint8_t(channel * 8), 0});
            for (uint8_t note : {48, 55, 60, 64})
                synthesizer->send({uint8_t(kNoteOn | channel), uint8_t(note + channel), 100});
        }
        const auto start = tClock::now();
        for (int frames = 0; frames < kSeconds * tSynthesizer::kSampleRate; frames += kSlice)
            synthesizer->render(left, right);
        seconds += std::chrono::duration<double>(tClock::now() - start).count();
        synthesizer->reset(tPercussion::none);
    }
    state.counters["x_realtime"] = kSeconds * double(state.iterations()) / seconds;
}
BENCHMARK(BM_RenderSixteenVoices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
