// "play", "note", "rest" and "setinstrument" through the real runtime, heard by a recording sink: which
// notes sound, when and how long, the errors of bad input, and that no note outlives a stop.
#include "media/music/MidiOutput.h"
#include "media/music/MusicDevice.h"
#include "runtime/Options.h"
#include "tests/media/SoundingNotes.h"
#include "tests/support/Eventually.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Timers and threads of a loaded (sanitized) machine: a note may start or end this much off.
constexpr int64_t kSlackMs = 30;

class MusicPrimitivesTest : public ::testing::Test {
protected:
    MusicPrimitivesTest() { resetOptions(); }
    ~MusicPrimitivesTest() override
    {
        replaceMidiSink(m_previous);
        resetOptions();
    }

    // Runs the text with every music setting at its default first.
    tRunResult play(const std::string& text)
    {
        w.run("play \"r");
        sink->clear();
        return w.run(text);
    }
    std::vector<tSoundedNote> notes() { return soundedNotes(sink->entries()); }
    // What was wrong with the notes the text played: their number, their pitch, their times.
    std::string melodyProblem(const std::string& text, const std::vector<struct tExpectedNote>& expected);

    tRuntimeWorld w;
    std::shared_ptr<tRecordingMidiSink> sink = std::make_shared<tRecordingMidiSink>();

private:
    std::shared_ptr<tMidiSink> m_previous = replaceMidiSink(sink);
};

struct tExpectedNote {
    int note;
    int64_t start;
    int64_t length;
};

std::string MusicPrimitivesTest::melodyProblem(const std::string& text, const std::vector<tExpectedNote>& expected)
{
    const tRunResult r = play(text);
    if (r.error)
        return r.message;
    const std::vector<tSoundedNote> heard = notes();
    if (heard.size() != expected.size())
        return std::to_string(heard.size()) + " notes";
    std::string problem;
    for (size_t i = 0; i < heard.size(); ++i) {
        const std::string which = "note " + std::to_string(i);
        if (heard[i].note != expected[i].note)
            problem += which + " is " + std::to_string(heard[i].note) + "; ";
        problem += timeProblem(which + " starts at", heard[i].start - heard.front().start, expected[i].start, kSlackMs);
        problem += timeProblem(which + " lasts", heard[i].length(), expected[i].length, kSlackMs);
    }
    return problem;
}

struct tMelodyCase {
    const char* text;
    std::vector<tExpectedNote> notes;
};

TEST_F(MusicPrimitivesTest, MelodiesSoundTheirNotesForTheirDurations)
{
    const tMelodyCase cases[] = {
        {"play [c d e]", {{73, 0, 500}, {75, 500, 500}, {77, 1000, 500}}},
        {"play [8c. 16d]", {{73, 0, 375}, {75, 375, 125}}},
        {"play [t60 c]", {{73, 0, 1000}}},
        {"play [t+10 c c c]", {{73, 0, 500}, {73, 500, 462}, {73, 962, 429}}},
        {"play [t-20 8c 8c] (play \"|t+| \"8c \"|T-| \"8c)",
         {{73, 0, 250}, {73, 250, 300}, {73, 550, 375}, {73, 925, 370}}},
        {"play [l64 o6 b# o0 cb]", {{120, 0, 31}, {37, 31, 31}}},
        {"play [16c# 16db 16h 16B 16p 16C]", {{74, 0, 125}, {74, 125, 125}, {84, 250, 125}, {84, 375, 125},
                                               {73, 625, 125}}},
        {"play [o4 O# Ob 8f] play \"8c", {{90, 0, 250}, {85, 250, 250}}},
        {"play [t240 l8] play [c 0c 2c s]", {{73, 0, 125}, {73, 125, 125}, {73, 250, 500}}},
        {"(play \"16c [16d 16e])", {{73, 0, 125}, {75, 125, 125}, {77, 250, 125}}},
        {"note [60 64 67] 300", {{60, 0, 300}, {64, 0, 300}, {67, 0, 300}}},
        {"note [60 128 67] 100 note [] 100 note 128 100 note 0 100", {{60, 0, 100}, {67, 0, 100}, {0, 300, 100}}},
        {"setoption [ellapseunit 100] note 60 20", {{60, 0, 200}}},
        {"play [16c inone 16d 16p idefault 16e]", {{73, 0, 125}, {77, 375, 125}}},
        {"play [t+2147483647 16c 16d]", {{73, 0, 125}, {75, 125, 125}}},
    };
    for (const tMelodyCase& c : cases)
        EXPECT_EQ(inOneOfThreeAttempts([&] { return melodyProblem(c.text, c.notes); }), "") << c.text;
}

TEST_F(MusicPrimitivesTest, InstrumentAndVolumeReachTheChannel)
{
    ASSERT_FALSE(play("setinstrument \"flute play [v64 64c] setinstrument [acoustic grand piano] "
                      "setinstrument 40 play [iBeep 64d]").error);
    std::vector<int> programs;
    for (const auto& e : sink->entries())
        if (e.message.kind() == kProgramChange)
            programs.push_back(e.message.data1);
    // The reset before the text, then the instruments as named.
    EXPECT_EQ(programs, (std::vector<int>{0, 73, 0, 40, 80})); // the channel's first, then as named
    const std::vector<tSoundedNote> heard = notes();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].velocity, 64);
    EXPECT_EQ(heard[1].velocity, 64);
}

struct tErrorCase {
    const char* text;
    errorConst error;
    const char* culprit;
};

TEST_F(MusicPrimitivesTest, BadInputIsRefusedNamingIt)
{
    const tErrorCase cases[] = {
        {"play [3c]", erBadValue, "3c"},
        {"play [cx]", erBadValue, "cx"},
        {"play \"x", erBadValue, "x"},
        {"play \"4", erBadValue, "4"},
        {"play [c#.x]", erBadValue, "c#.x"},
        {"play [o7]", erBadValue, "o7"},
        {"play [o0 ob]", erBadValue, "ob"},
        {"play [o6 o#]", erBadValue, "o#"},
        {"play [l3]", erBadValue, "l3"},
        {"play [l]", erBadValue, "l"},
        {"play [t]", erBadValue, "t"},
        {"play [t0]", erBadValue, "t0"},
        {"play [v128]", erBadValue, "v128"},
        {"play [rx]", erBadValue, "rx"},
        {"play [2147483648c]", erBadValue, "2147483648c"},
        {"play [t99999999999]", erBadValue, "t99999999999"},
        {"play [ixylophones]", erBadValue, "xylophones"},
        {"play [i129]", erMinMax, "129"},
        {"note 129 10", erMinMax, "129"},
        {"note -1 10", erMinMax, "-1"},
        {"note [60 200] 10", erMinMax, "200"},
        {"note 60 65536", erMinMax, "65536"},
        {"setoption [ellapseunit 10] note 60 700", erMinMax, "700"},
        {"setoption [ellapseunit 100] note 60 6554", erMinMax, "6554"},
        {"rest 65536", erMinMax, "65536"},
        {"setinstrument 128", erMinMax, "128"},
        {"setinstrument \"nosuchthing", erBadValue, "nosuchthing"},
    };
    for (const tErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const tRunResult r = play(c.text);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(*r.error, c.error) << r.message;
        EXPECT_EQ(r.culprit, c.culprit);
    }
}

// With no device notes keep their time, exactly like pauses: a loop of notes cannot spin, and a
// project's timing is the same with and without a sound card.
TEST_F(MusicPrimitivesTest, WithoutADeviceEveryDurationIsKept)
{
    replaceMidiSink(nullptr);
    for (const char* text : {"play [8c 8d]", "note [60 64] 500", "play [8p 8p]",
                             "setoption [ellapseunit 10] rest 500"}) {
        const std::string problem = inOneOfThreeAttempts([&] {
            w.run("play \"r");
            const auto start = std::chrono::steady_clock::now();
            const tRunResult r = w.run(text);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return r.error ? r.message : timeProblem("it took", ms.count(), 500, 100);
        });
        EXPECT_EQ(problem, "") << text;
    }
}

// Within one play the deadlines add up from its start: however late the process gets the lock back
// after each note, the melody as a whole is not stretched.
TEST_F(MusicPrimitivesTest, AMelodyKeepsItsTotalTimeWhileOthersRun)
{
    const std::string problem = inOneOfThreeAttempts([&] {
        const tRunResult r = play("launch [repeat 3000 [make \"x sqrt 2]]\n\nplay [l64 t120 "
                                  "c d e f g a b c d e f g a b c d e f g a b c d e f g a b c d e f g]");
        const std::vector<tSoundedNote> heard = notes();
        if (r.error || heard.size() != 33 || !heard.back().end)
            return "the melody did not play: " + r.message;
        return timeProblem("the melody took", *heard.back().end - heard.front().start, 33 * 31, kSlackMs);
    });
    EXPECT_EQ(problem, "");
}

TEST_F(MusicPrimitivesTest, TheSeventeenthVoiceFindsNoChannel)
{
    sink->clear();
    const tRunResult r = w.run("repeat 16 [launch [note 60 800]]\n\nwait 200\n\nnote 60 10");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, erFreeChannel);
    std::vector<int> channels;
    for (const tSoundedNote& n : notes())
        channels.push_back(n.channel);
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels.size(), 16u);
    EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end()) << "each voice on a channel of its own";
}

// However a process's music ends, its notes are switched off: the note-off of the note itself when
// its process is stopped in the middle, and every note of the channel when the process ends.
TEST_F(MusicPrimitivesTest, NoNoteRingsAfterAStop)
{
    const char* texts[] = {
        "(launch [note [60 67] 5000] \"player)\n\nwait 200\n\ncancel \"player",
        "launch [forever [play [c d e]]]\n\nlaunch [note 50 5000]\n\nwait 300\n\nstopall",
        "launch [play [16c 16d 3x]]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        play(text);
        const std::vector<tSoundedNote> heard = notes();
        ASSERT_FALSE(heard.empty());
        for (const tSoundedNote& n : heard) {
            ASSERT_TRUE(n.end) << "note " << int(n.note) << " still sounds";
            EXPECT_LT(n.length(), 1500);
        }
        // Each note got a note-off of its own, not only the all-notes-off of its freed channel.
        size_t noteOffs = 0;
        for (const auto& e : sink->entries())
            noteOffs += e.message.kind() == kNoteOff;
        EXPECT_EQ(noteOffs, heard.size());
    }
}

TEST_F(MusicPrimitivesTest, AFileTakingTheOutputEndsTheMelodiesQuietly)
{
    sink->clear();
    w.run("play \"r\n\n(launch [note 60 5000 print \"ended] \"player)", false);
    ASSERT_TRUE(eventually([&] { return !notes().empty(); }));
    interruptMusicUsers();
    ASSERT_TRUE(eventually([&] { return w.output() == "ended\n"; })) << w.output();
    const std::vector<tSoundedNote> heard = notes();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].end);
    EXPECT_LT(heard[0].length(), 1000);
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(MusicPrimitivesTest, SoundOffSilencesMelodiesButNotNotes)
{
    const tRunResult r = play("setoption [sound 0] play [c d e 3x] note 60 10");
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].note, 60);
}

} // namespace
