// The real synthesizer, rendered offline while the runtime plays: a note is heard at its pitch. The
// frequency is measured as a listener's tuner would, by the zero crossings of the loud part.
#include "media/music/MidiOutput.h"
#include "media/music/OfflineRecording.h"
#include "platform/Synthesizer.h"
#include "runtime/Options.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Rising zero crossings per second of the loud part: from 50 ms after the first sample louder than a
// tenth of the peak (the breath of the attack is no pitch yet) to the last one (the release tail is
// left out). A crossing counts only once the sound has been below minus that floor since the last one,
// so that small ripples around zero are not taken for periods.
double measuredFrequency(const std::vector<float>& samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    const float floor = peak / 10;
    auto loud = [floor](float s) { return std::abs(s) > floor; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud) - samples.begin() +
                       tSynthesizer::kSampleRate / 20;
    const auto last = samples.rend() - std::find_if(samples.rbegin(), samples.rend(), loud);
    std::vector<double> crossings;
    bool below = false;
    for (auto i = first + 1; i < last; ++i) {
        if (samples[i] < -floor)
            below = true;
        if (below && samples[i - 1] < 0 && samples[i] >= 0) {
            crossings.push_back(double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
            below = false;
        }
    }
    if (crossings.size() < 2)
        return 0;
    return double(crossings.size() - 1) * tSynthesizer::kSampleRate / (crossings.back() - crossings.front());
}

// The sound through a fourth-order low-pass just above the expected pitch, as a tuner hears it: the
// overtones of an instrument cross zero between the periods of its tone. A note that sounds at another
// pitch still shows (the filter lets a semitone or an octave higher through, only weaker).
std::vector<float> lowPassed(std::vector<float> samples, double cutoffHertz)
{
    // Two Butterworth sections.
    const double w = 2 * M_PI * cutoffHertz / tSynthesizer::kSampleRate;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    const double b0 = (1 - std::cos(w)) / 2 / a0, b1 = (1 - std::cos(w)) / a0, b2 = b0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    for (int section = 0; section < 2; ++section) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& sample : samples) {
            const double y = b0 * sample + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = sample;
            y2 = y1;
            y1 = y;
            sample = float(y);
        }
    }
    return samples;
}

class SynthesizerPitchTest : public ::testing::Test {
protected:
    SynthesizerPitchTest() { resetOptions(); }

    // The sound of the text, rendered offline; empty when no sound font is installed.
    std::vector<float> rendered(const std::string& text)
    {
        auto synthesizer = tSynthesizer::open(tSynthesizer::tOutput::offline, tSynthesizer::defaultFontPath());
        if (!synthesizer)
            return {};
        auto recording = std::make_shared<tOfflineRecording>(std::move(synthesizer), std::string());
        const std::shared_ptr<tMidiSink> previous = replaceMidiSink(recording);
        const tRunResult r = w.run(text);
        replaceMidiSink(previous);
        EXPECT_FALSE(r.error) << r.message;
        return recording->samples();
    }

    tRuntimeWorld w;
};

TEST_F(SynthesizerPitchTest, ANoteSoundsAtItsPitch)
{
    struct {
        const char* text;
        double hertz;
    } const cases[] = {
        {"setinstrument \"piano note 69 500", 440},
        {"setinstrument \"piano note 57 500", 220},
        {"setinstrument \"ocarina note 69 500", 440},
        {"play [r o1 8a]", 233.08}, // the melody's a of octave 1 is note 58
        // The tenth voice plays on channel 9, which a General MIDI synthesizer keeps for drums.
        {"repeat 9 [launch [note 128 1500]]\n\nwait 300\n\nsetinstrument \"piano\n\nnote 69 500", 440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<float> sound = rendered(c.text);
        if (sound.empty())
            GTEST_SKIP() << "no General MIDI sound font installed";
        EXPECT_NEAR(measuredFrequency(lowPassed(sound, 1.2 * c.hertz)), c.hertz, c.hertz / 100);
    }
}

// The samples of a 16-bit mono wave file as the recording writes it (its data after the 44-byte header).
std::vector<float> waveSamples(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(float(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8)) / 32767.0f);
    return samples;
}

// What a user of zembrio-run hears: the program plays a project, and the sound it made, recorded offline
// into a wave file, has the note's pitch.
TEST(ProgramSound, AProjectThatPlaysIsHeardAtItsPitch)
{
    if (tSynthesizer::defaultFontPath().empty())
        GTEST_SKIP() << "no General MIDI sound font installed";
    const std::filesystem::path folder = ::testing::TempDir();
    const std::filesystem::path project = folder / "a440.zbt", sound = folder / "a440.wav";
    std::ofstream(project) << "setinstrument \"piano\n\nnote 69 500\n";
    std::filesystem::remove(sound);
    const std::string command = "ZEMBRIO_MIDI_OUT=" + sound.string() + " " ZEMBRIO_BIN_DIR "/zembrio-run --headless " +
                                project.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<float> samples = waveSamples(sound);
    ASSERT_GT(samples.size(), size_t(tSynthesizer::kSampleRate / 2));
    EXPECT_NEAR(measuredFrequency(lowPassed(samples, 1.2 * 440)), 440, 4.4);
}

} // namespace
