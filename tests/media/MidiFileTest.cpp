// MIDI files: what the reader makes of good and broken files, and the player through the runtime: the
// file's notes at their times, a melody or a stop ending it with every note off, and the errors of a file
// that is none.
#include "media/music/MidiFile.h"
#include "media/music/MidiFilePlayer.h"
#include "media/music/MidiOutput.h"
#include "runtime/PrimitiveFamily.h"
#include "tests/media/MidiFileBytes.h"
#include "tests/media/SoundingNotes.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

struct tExpected {
    uint32_t milliseconds;
    tMidiMessage message;
};

struct tReadCase {
    const char* what;
    tBytes bytes;
    std::vector<tExpected> messages;
};

// Default tempo 120 gives 500 ms a quarter, so at division 96 a delta of 96 ticks is 500 ms and 48
// ticks is 250 ms; each case below follows from that.
TEST(MidiFileReader, ReadsTheMessagesAtTheirTimes)
{
    const tMidiMessage on{0x90, 60, 100}, off{0x80, 60, 0};
    // In the tempo case, 0x03D090 is 250000 microseconds a quarter, so 96 ticks take 250 ms. In
    // the two-track case, the first 48 ticks take 250 ms at the default tempo and the next 48 take
    // 500 ms at 1000000, giving 750. Running status keeps 0x90 for the bare "60 0", reported as a
    // note-on of velocity 0. In the frames case, 25 frames of 40 ticks make 1000 ticks a second,
    // so 100 ticks is 100 ms.
    const tReadCase cases[] = {
        {"a quarter at tempo 120", midiFile(0, 96, {track({0, 0x90, 60, 100, 96, 0x80, 60, 0})}),
         {{0, on}, {500, off}}},
        {"running status, program change and pitch bend",
         midiFile(0, 96, {track({0, 0xC1, 5, 0, 0xE1, 0, 64, 0, 0x90, 60, 100, 48, 60, 0})}),
         {{0, {0xC1, 5, 0}}, {0, {0xE1, 0, 64}}, {0, on}, {250, {0x90, 60, 0}}}},
        {"a tempo change, and system exclusive skipped",
         midiFile(0, 96, {track({0, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0, 0xF0, 2, 1, 0xF7, 0, 0x90, 60, 100, 96, 0x80,
                                 60, 0})}),
         {{0, on}, {250, off}}},
        {"two tracks in time order, the first one's tempo for both",
         midiFile(1, 96, {track({48, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40}), track({0, 0x90, 60, 100, 96, 0x80, 60, 0})}),
         {{0, on}, {750, off}}},
        {"format 2 plays its tracks one after another",
         midiFile(2, 96, {track({0, 0x90, 60, 100, 96, 0x80, 60, 0}), track({0, 0x90, 60, 100, 96, 0x80, 60, 0})}),
         {{0, on}, {500, off}, {500, on}, {1000, off}}},
        {"frames of 25 per second, 40 ticks each", midiFile(0, 0xE728, {track({0, 0x90, 60, 100, 100, 0x80, 60, 0})}),
         {{0, on}, {100, off}}},
        {"a chunk of another kind between the tracks",
         [] {
             // The header counts no track, yet the track chunk appended after the foreign chunk is
             // expected to be read; that track has no note-off, so only the note-on is expected.
             tBytes bytes = midiFile(0, 96, {});
             const tBytes other = chunk("XFIH", {1, 2, 3});
             const tBytes t = track({0, 0x90, 60, 100});
             bytes.insert(bytes.end(), other.begin(), other.end());
             bytes.insert(bytes.end(), t.begin(), t.end());
             return bytes;
         }(),
         {{0, on}}},
        {"wrapped in a RIFF file", rmidFile(midiFile(0, 96, {track({0, 0x90, 60, 100, 96, 0x80, 60, 0})})),
         {{0, on}, {500, off}}},
    };
    // ASSERT_TRUE returns from the whole test, so a case the reader refuses hides every case after
    // it; SCOPED_TRACE names the one that failed.
    for (const tReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto messages = readMidiFile(c.bytes);
        ASSERT_TRUE(messages);
        ASSERT_EQ(messages->size(), c.messages.size());
        for (size_t i = 0; i < messages->size(); ++i) {
            EXPECT_EQ((*messages)[i].milliseconds, c.messages[i].milliseconds) << i;
            EXPECT_EQ((*messages)[i].message, c.messages[i].message) << i;
        }
    }
}

TEST(MidiFileReader, RefusesWhatIsNoMidiFile)
{
    // The good file is 14 header bytes and then its track, so ten bytes cut inside the header, and
    // dropping the last byte leaves the track's length field one byte too long.
    const tBytes good = midiFile(0, 96, {track({0, 0x90, 60, 100})});
    const struct {
        const char* what;
        tBytes bytes;
    } cases[] = {
        {"empty", {}},
        {"a header cut short", tBytes(good.begin(), good.begin() + 10)},
        {"a track longer than the file", tBytes(good.begin(), good.end() - 1)},
        {"no track", midiFile(0, 96, {})},
        {"format 3", midiFile(3, 96, {track({})})},
        {"division 0", midiFile(0, 0, {track({})})},
        {"a frame rate that is none", midiFile(0, 0xE028, {track({})})},
        {"a data byte with the top bit", midiFile(0, 96, {track({0, 0x90, 0x80, 100})})},
        {"running status before any status", midiFile(0, 96, {track({0, 60, 100})})},
        {"a delta of five bytes", midiFile(0, 96, {track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})})},
        {"a system status inside a track", midiFile(0, 96, {track({0, 0xF2, 1, 2})})},
        {"a meta event longer than its track", midiFile(0, 96, {track({0, 0xFF, 0x01, 0x7F, 'a'})})},
        {"a RIFF file without data", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'}},
        {"hours of silence", midiFile(0, 1, {track({0x8F, 0xFF, 0xFF, 0x7F, 0x90, 60, 100, 0x8F, 0xFF, 0xFF, 0x7F,
                                                    0x90, 60, 100})})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readMidiFile(c.bytes)) << c.what;
    // A file one byte past the size limit is refused, although every byte of it is zero.
    EXPECT_FALSE(readMidiFile(tBytes(tMidiFileLimits::kMaxFileBytes + 1, 0)));
}

// The player as a primitive of the test world; the sound layer's "playfile" calls it the same way.
tlogoobject* playMidi(tArgs& a)
{
    // The third argument true makes the calling process wait for the file's end, which
    // PlaysTheFileToItsEnd checks by timing the run; startmidi passes false and returns at once.
    playMidiFile(a.ps, a[0]->PrintText(), true);
    return nullptr;
}

tlogoobject* startMidi(tArgs& a)
{
    playMidiFile(a.ps, a[0]->PrintText(), false);
    return nullptr;
}

constexpr tPrimitiveEntry kMidiForTests[] = {
    {"playmidi", 1, false, playMidi},
    {"startmidi", 1, false, startMidi},
};

// As a namespace-scope object it is constructed before any test runs, so both words are known to
// every tRuntimeWorld.
const tPrimitiveFamily family(tCatalogueSection::musicAndSound,
                              [](tPrimitiveRegistrar& r) { r.addUntranslated(kMidiForTests); });

class MidiFilePlayerTest : public ::testing::Test {
protected:
    // Playback is stopped while this test's sink is still installed, and only then is the sink
    // that the fixture replaced put back.
    ~MidiFilePlayerTest() override
    {
        stopMidiFilePlayback();
        replaceMidiSink(m_previous);
    }

    // The file written into the test's folder, as a Logo word.
    std::string file(const std::string& name, const tBytes& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The leading quote makes the path a Logo word, and the bars keep its slashes and dots
        // inside that one word.
        return "\"|" + path.string() + "|";
    }
    std::vector<tSoundedNote> notes() { return soundedNotes(sink->entries()); }

    // The tune's long note has the delta 0x8F 0x00, which is 1920 ticks, 10 seconds at 120; the
    // two notes before it take 24 ticks, 125 ms, each.
    tRuntimeWorld w;
    std::shared_ptr<tRecordingMidiSink> sink = std::make_shared<tRecordingMidiSink>();
    // Two notes, one after the other, then a long one.
    const tBytes tune = midiFile(0, 96, {track({0, 0x90, 60, 100, 24, 0x80, 60, 0, 0, 0x91, 62, 100, 24, 0x81, 62, 0,
                                                0, 0x92, 64, 100, 0x8F, 0x00, 0x82, 64, 0})});

private:
    // This must stay declared after sink, because members are initialized in declaration order and
    // sink must exist before it is handed to replaceMidiSink.
    std::shared_ptr<tMidiSink> m_previous = replaceMidiSink(sink);
};

TEST_F(MidiFilePlayerTest, PlaysTheFileToItsEnd)
{
    const std::string two = file("two.mid", midiFile(0, 96, {track({0, 0x90, 60, 100, 24, 0x80, 60, 0, 0, 0x91, 62,
                                                                     100, 24, 0x81, 62, 0})}));
    // The check is retried so that one late timer on a loaded machine does not fail the test; the
    // empty string means no problem.
    const std::string problem = inOneOfThreeAttempts([&] {
        sink->clear();
        const auto start = std::chrono::steady_clock::now();
        const tRunResult r = w.run("playmidi " + two + "\n\nprint \"done");
        const auto waited = std::chrono::steady_clock::now() - start;
        const std::vector<tSoundedNote> heard = notes();
        // The two notes take 250 ms in all; 240 leaves room for timers that fire a little early.
        if (r.error || r.output != "done\n" || waited < std::chrono::milliseconds(240))
            return "the process did not wait for the file: " + r.message;
        if (heard.size() != 2 || heard[0].note != 60 || heard[1].note != 62 || heard[1].channel != 1)
            return std::string("other notes than the file's");
        return timeProblem("the second note came after", heard[1].start - heard[0].start, 125, 30) +
               timeProblem("the second note lasted", heard[1].length(), 125, 30);
    });
    EXPECT_EQ(problem, "");
}

// A melody takes the output back, a stop request ends the waiting process: either way the file stops
// and no note of it sounds on.
TEST_F(MidiFilePlayerTest, AMelodyOrAStopEndsTheFile)
{
    const std::string tune = file("tune.mid", this->tune);
    const char* endings[] = {"wait 400\n\nplay \"16c", "wait 400\n\nstopall"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        sink->clear();
        const auto start = std::chrono::steady_clock::now();
        // At 400 ms the two short notes are over and the long note began at about 250, so the
        // ending cuts it to about 150 ms, far under its 10 seconds.
        w.run("(launch [playmidi " + tune + " print \"ended] \"player)\n\n" + ending);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_TRUE(eventually([] { return !processRunning("player"); }));
        const std::vector<tSoundedNote> heard = notes();
        ASSERT_GE(heard.size(), 3u);
        for (const tSoundedNote& n : heard)
            EXPECT_TRUE(n.end) << "note " << int(n.note) << " still sounds";
        EXPECT_EQ(heard[2].note, 64);
        EXPECT_LT(heard[2].length(), 1000);
    }
}

TEST_F(MidiFilePlayerTest, AFileNotWaitedForStopsWhenTheNextBegins)
{
    const std::string tune = file("tune.mid", this->tune);
    // The first file is in its long note at 300 ms, so the second file's start must end it about
    // 50 ms in; the final stop ends the second file's long note, which accounts for the six ended
    // notes.
    const tRunResult r = w.run("startmidi " + tune + "\n\nwait 300\n\nstartmidi " + tune + "\n\nwait 300");
    ASSERT_FALSE(r.error) << r.message;
    stopMidiFilePlayback();
    const std::vector<tSoundedNote> heard = notes();
    ASSERT_EQ(heard.size(), 6u);
    for (const tSoundedNote& n : heard)
        EXPECT_TRUE(n.end);
    EXPECT_LT(heard[2].length(), 300) << "the first file's long note ends when the second file begins";
}

TEST_F(MidiFilePlayerTest, AFileThatIsNoneIsError49)
{
    const std::string text = file("text.mid", {'h', 'e', 'l', 'l', 'o'});
    // A five-byte text file and a missing path give the same error number; only the message for
    // the text file is checked.
    for (const std::string& name : {text, std::string("\"|/nonexistent/x.mid|")}) {
        const tRunResult r = w.run("playmidi " + name);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(*r.error, erMCI);
    }
    EXPECT_NE(w.run("playmidi " + text).message.find("no standard MIDI file"), std::string::npos);
}

TEST(MidiFileNames, AreKnownByTheirExtension)
{
    EXPECT_TRUE(isMidiFileName("a.mid"));
    // The extension is matched without regard to case, and only the last one counts, so ".mid.wav"
    // is no MIDI file and "mid" without a dot is none either.
    EXPECT_TRUE(isMidiFileName("/x/SONG.MIDI"));
    EXPECT_TRUE(isMidiFileName("b.Rmi"));
    EXPECT_FALSE(isMidiFileName(".mid.wav"));
    EXPECT_FALSE(isMidiFileName("mid"));
}

} // namespace
