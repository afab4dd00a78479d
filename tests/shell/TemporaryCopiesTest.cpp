// Real files for container entries: made once, reused, removed at the end.
#include "ShellTestSupport.h"

#include "core/errors/LogoException.h"
#include "shell/StartMode.h"
#include "shell/TemporaryCopies.h"

#include <cstdlib>
#include <regex>

namespace zembrio::test {
namespace {

class TemporaryCopies : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::filesystem::create_directories(dir / "tmp");
        // Saves whatever TMPDIR held, or that it was unset, so TearDown can put it back; the
        // copies then land in dir/tmp, as MadeOnceReusedAndDeleted checks.
        const char* old = std::getenv("TMPDIR");
        oldTmp = old ? old : "";
        hadTmp = old != nullptr;
        setenv("TMPDIR", path("tmp").c_str(), 1);
        // The container holds one entry with a mixed-case name and one with no extension. The
        // tests look the first up as "sounds/song.wav" and "SONG.WAV", so they expect a leading
        // folder to be dropped and case to be ignored.
        writeFile(dir / "app", containerFile({{"Song.WAV", bytesOf("RIFF....WAVE")}, {"noext", bytesOf("x")}}));
        writeFile(dir / "disk.mid", bytesOf("MThd"));
        gStartup.embedded = true;
        gStartup.projectDirectory = folder();
        openContainer(path("app"), true);
    }
    void TearDown() override
    {
        if (hadTmp)
            setenv("TMPDIR", oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        ShellTest::TearDown();
    }

    static int errorOf(const std::string& name)
    {
        try {
            temporaryCopy(name, true);
        } catch (const eLogoException& e) {
            return e.number;
        }
        return -1;
    }

    std::string oldTmp;
    bool hadTmp = false;
};

TEST_F(TemporaryCopies, MadeOnceReusedAndDeleted)
{
    const std::string copy = temporaryCopy("sounds/song.wav", true);
    ASSERT_FALSE(copy.empty());
    const std::filesystem::path p(copy);
    EXPECT_EQ(p.parent_path(), dir / "tmp");
    EXPECT_TRUE(std::regex_match(p.filename().string(), std::regex("zem[0-9]+\\.wav"))) << copy;
    EXPECT_EQ(readFile(p), bytesOf("RIFF....WAVE"));

    // The second request must return the path made by the first, and the folder must still hold
    // one file, so each entry is copied only once.
    EXPECT_EQ(temporaryCopy("SONG.WAV", false), copy);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "tmp"), {}), 1);

    // The copy's name follows the entry's extension: "zem" plus digits, with nothing after them.
    const std::string bare = temporaryCopy("noext", true);
    EXPECT_TRUE(std::regex_match(std::filesystem::path(bare).filename().string(), std::regex("zem[0-9]+"))) << bare;
    EXPECT_NE(bare, copy);

    deleteTemporaryCopies();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(bare));
    EXPECT_TRUE(gStartup.temporaryCopies.empty());
}

TEST_F(TemporaryCopies, DiskFilesAndMissingNames)
{
    // A file in the project folder is returned at its own path rather than copied, and "x/" is
    // dropped from the name.
    EXPECT_EQ(temporaryCopy("x/disk.mid", true), folder() + "disk.mid");
    EXPECT_EQ(temporaryCopy("none.wav", false), "");
    EXPECT_EQ(errorOf("none.wav"), erNoEmbeddedFileEXE);
    // The same missing name gives a different error number once gStartup.embedded is false.
    gStartup.embedded = false;
    EXPECT_EQ(errorOf("none.wav"), erNoEmbeddedFilePlugin);

    // Plain plug-in mode has no container: a name is looked for in the folder only.
    resetState();
    gStartup.projectDirectory = folder();
    EXPECT_EQ(temporaryCopy("song.wav", false), "");
    EXPECT_EQ(errorOf("song.wav"), erNoEmbeddedFilePlugin);
    EXPECT_EQ(temporaryCopy("disk.mid", false), folder() + "disk.mid");
}

TEST_F(TemporaryCopies, NoTemporaryFolder)
{
    // TMPDIR names a folder that does not exist, so no copy can be written and nothing may be
    // recorded in gStartup.temporaryCopies.
    setenv("TMPDIR", path("does-not-exist").c_str(), 1);
    EXPECT_EQ(temporaryCopy("song.wav", false), "");
    EXPECT_EQ(errorOf("song.wav"), erTempDirPlugin);
    EXPECT_TRUE(gStartup.temporaryCopies.empty());
}

TEST_F(TemporaryCopies, DeletedAtProcessEnd)
{
    const std::filesystem::path note = dir / "copy-path";
    // EXPECT_EXIT runs the block in a child process. Only the note file brings the copy's path
    // back to the parent. Exit code 3 means the copy did not exist before std::exit, and the
    // parent then checks that the exit removed it.
    EXPECT_EXIT(
        {
            const std::string copy = temporaryCopy("song.wav", true);
            writeFile(note, bytesOf(copy));
            std::exit(std::filesystem::exists(copy) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<uint8_t> copy = readFile(note);
    ASSERT_FALSE(copy.empty());
    EXPECT_FALSE(std::filesystem::exists(std::string(copy.begin(), copy.end())));
}

} // namespace
} // namespace zembrio::test
