// Sound files played to their end without a sound device: tones the tests make themselves take their
// length, the last wave of "playwave" plays on while the process goes on, a stop ends a waiting process
// and its sound at once, and files nothing can play are the errors of their kind.
#include "media/sound/SoundFiles.h"
#include "platform/AddressSanitizer.h"
#include "runtime/Options.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/MediaFileBuilders.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

TEST(FileKinds, ComeFromTheExtension)
{
    struct {
        const char* name;
        tFileKind kind;
    } cases[] = {
        {"song.mid", tFileKind::midi}, {"SONG.MIDI", tFileKind::midi}, {"a.rmi", tFileKind::midi},
        {"tone.WAV", tFileKind::wave}, {"x.mp3", tFileKind::media},    {"clip.avi", tFileKind::media},
        {"notes.txt", tFileKind::none}, {"noext", tFileKind::none},    {"dir.d/file", tFileKind::none},
        {"trailing.", tFileKind::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindOfFile(c.name), c.kind) << c.name;
}

class SoundFilesTest : public ::testing::Test {
protected:
    QApplication& app = guiApplication();
    tRuntimeWorld w;
    QTemporaryDir dir;
    std::string oldProjectDirectory = gStartup.projectDirectory;

    void SetUp() override
    {
        gStartup.projectDirectory = dir.path().toStdString() + "/";
        ASSERT_TRUE(writeFileBytes(path("short.wav"), toneWave(300)));
        ASSERT_TRUE(writeFileBytes(path("long.wav"), toneWave(20000)));
        ASSERT_TRUE(writeFileBytes(path("broken.mp3"), std::vector<uint8_t>(3000, 'x')));
        ASSERT_TRUE(writeFileBytes(path("song.mid"), {'M', 'T', 'h', 'd'}));
        ASSERT_TRUE(writeFileBytes(path("notes.txt"), {'h', 'i'}));
    }
    void TearDown() override
    {
        gStartup.projectDirectory = oldProjectDirectory;
        // The engines of ended sounds go, and the framework's threads with them, before the program ends:
        // the leak check cannot look at threads that are ending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        serveUntil([](void*) { return false; }, nullptr, 200);
    }

    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // Milliseconds the text takes, which must run without an error.
    qint64 timed(const std::string& text)
    {
        QElapsedTimer t;
        t.start();
        const tRunResult r = w.run(text);
        EXPECT_FALSE(r.error) << text << ": " << r.message;
        return t.elapsed();
    }
};

TEST_F(SoundFilesTest, WaitsTakeTheSoundsLength)
{
    EXPECT_GE(timed("playfile \"short.wav"), 280);
    // Every wave but the last is played to its end; the last plays on.
    const qint64 two = timed("playwave [short.wav long.wav]");
    EXPECT_GE(two, 280);
    EXPECT_LT(two, 3000);
    EXPECT_LT(timed("playwave []"), 500) << "an empty input ends the sound";
    EXPECT_GE(timed("play [wshort.wav]"), 280) << "a melody's wave token plays the file to its end";
}

TEST_F(SoundFilesTest, WithoutTheSoundOptionPlaywaveDoesNothing)
{
    {
        tLockHeld held;
        options().sound = 0;
    }
    EXPECT_LT(timed("playwave [long.wav long.wav]"), 500);
    {
        tLockHeld held;
        options().sound = 1;
    }
}

TEST_F(SoundFilesTest, FilesThatCannotPlayAreErrorsOfTheirKind)
{
    struct {
        const char* text;
        errorConst error;
    } cases[] = {
        {"playfile \"notes.txt", erMCIFileProblem},
        {"playfile \"song.mid", erMCI},
        {"playfile \"broken.mp3", erMCI},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << c.text << ": " << r.message;
    }
    EXPECT_NE(w.run("playfile \"broken.mp3").message.find("Cannot play file "), std::string::npos);
    EXPECT_TRUE(w.run("playfile \"nothere.wav").error.has_value());
    EXPECT_TRUE(w.run("playwave \"nothere.wav").error.has_value());
}

// The stop comes from outside Logo, as a time-out or a close does, while the process waits.
TEST_F(SoundFilesTest, AStopEndsTheWaitingProcessAndItsSound)
{
    for (const char* text : {"playwave [long.wav short.wav] print \"after", "playfile \"long.wav print \"after"}) {
        QElapsedTimer sinceStop;
        QTimer::singleShot(300, &app, [&] {
            sinceStop.start();
            for (const auto& process : processRegistry().snapshot())
                process->requestStop();
        });
        const tRunResult r = w.run(text);
        ASSERT_TRUE(sinceStop.isValid()) << text;
        EXPECT_LT(sinceStop.elapsed(), 1000) << text;
        EXPECT_EQ(r.output, "") << text;
    }
}

// The time-out of zembrio-run stops a project that waits for a long sound. A suite of its own: it starts
// a program, which the thread sanitizer cannot watch.
class SoundFilesRun : public SoundFilesTest {};

TEST_F(SoundFilesRun, ATimeOutEndsASynchronousPlaywave)
{
    {
        std::ofstream project(path("long.zbt"));
        project << "playwave [long.wav long.wav]\n\nprint \"after\n";
    }
    const std::string command = "'" ZEMBRIO_BIN_DIR "/zembrio-run' --headless --timeout 1 '" + path("long.zbt")
                                + "' > '" + path("out") + "' 2>&1";
    QElapsedTimer t;
    t.start();
    const int status = std::system(command.c_str());
#ifdef ZEMBRIO_ADDRESS_SANITIZER
    // The sanitizer's program starts and ends slowly; the wait itself must still end at once.
    EXPECT_LT(t.elapsed(), 4000);
#else
    EXPECT_LT(t.elapsed(), 1500);
#endif
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

} // namespace
