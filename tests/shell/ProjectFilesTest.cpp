// Resolving the names a project asks for: resources, clipboard, command line, container, project folder.
#include "ShellTestSupport.h"

#include "core/errors/LogoException.h"
#include "shell/ProjectFiles.h"
#include "shell/StartMode.h"

#include <sys/stat.h>

namespace zembrio::test {
namespace {

// The three setups enter() can make: embedded and package open the container with the matching
// flag set, while plain only records a command-line project path.
enum class Mode { embedded, package, plain };

// Either the bytes that come back or the error raised and its culprit.
struct Outcome {
    std::string text;
    // A value of -1 means success. attempt sets a real error only when openProjectFile throws, and
    // in that case text holds the culprit rather than file bytes.
    int error = -1;
};

Outcome ok(std::string text) { return {std::move(text), -1}; }
// The culprit defaults to empty, so clipboard failures are expected to carry no culprit text.
Outcome fails(errorConst error, std::string culprit = "") { return {std::move(culprit), error}; }

class ProjectFiles : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The container supplies the bytes for embedded and package cases, which look entries up
        // as "pic.png" or "PIC.PNG" against the stored "Pic.png". both.txt also exists on disk
        // with different content, so a case can show which source wins.
        writeFile(dir / "app", containerFile({{"?project.zbp", bytesOf("P")},
                                              {"Pic.png", bytesOf("PNG")},
                                              {"both.txt", bytesOf("from container")}}));
        writeFile(dir / "disk.txt", bytesOf("DISK"));
        writeFile(dir / "both.txt", bytesOf("from disk"));
        writeFile(dir / "plain.zbp", bytesOf("PLAIN"));
    }

    void enter(Mode mode)
    {
        // Every case calls enter, so the open container, flags and paths left by the previous case
        // are cleared first.
        resetState();
        gStartup.projectDirectory = folder();
        if (mode == Mode::plain) {
            // Plain mode returns before any container is opened, so names found only in the
            // container, like pic.png, fail here.
            gStartup.commandLineProjectPath = path("plain.zbp");
            return;
        }
        gStartup.embedded = mode == Mode::embedded;
        gStartup.package = mode == Mode::package;
        openContainer(path("app"), true);
    }

    static Outcome attempt(const std::string& name)
    {
        try {
            auto stream = openProjectFile(name);
            // The stream must start at its first byte. The whole size is then read in one call, so
            // text is exactly the resolved file's bytes.
            EXPECT_EQ(stream->Position(), 0);
            std::string text(static_cast<size_t>(stream->Size()), '\0');
            stream->ReadBuffer(text.data(), text.size());
            return ok(text);
        } catch (const eLogoException& e) {
            std::string culprit;
            // Some errors, such as the clipboard ones, carry no culprit, so culprit stays empty.
            if (e.culprit)
                e.culprit->AsText(culprit);
            return fails(e.number, culprit);
        }
    }
};

TEST_F(ProjectFiles, Resolution)
{
    struct Case {
        Mode mode;
        std::string name;
        Outcome expected;
    } cases[] = {
        {Mode::embedded, "pic.png", ok("PNG")},
        {Mode::embedded, "any/dir/PIC.PNG", ok("PNG")},
        {Mode::embedded, "C:\\projects\\pic.png", ok("PNG")},
        {Mode::embedded, "?project.zbp", ok("P")},
        {Mode::embedded, "both.txt", ok("from container")}, // the container comes before the folder
        {Mode::embedded, "disk.txt", ok("DISK")},
        {Mode::embedded, "elsewhere/disk.txt", ok("DISK")},
        {Mode::embedded, "nope.txt", fails(erNoEmbeddedFileEXE, "nope.txt")},
        {Mode::embedded, "dir/nope.txt", fails(erNoEmbeddedFileEXE, "nope.txt")},
        {Mode::embedded, "dir/", fails(erNoEmbeddedFileEXE, "")},
        {Mode::embedded, "*lib.txt", fails(erFileName, "lib.txt")},
        {Mode::embedded, "*project.zbp", fails(erFileName, "project.zbp")},
        {Mode::embedded, "dir/*params.txt", fails(erFileName, "params.txt")}, // never the container's entry
        {Mode::embedded, "clipboard", fails(erClipboard)},
        {Mode::embedded, "ClipBoard", fails(erClipboard)},
        {Mode::package, "pic.png", ok("PNG")},
        {Mode::package, "disk.txt", ok("DISK")},
        {Mode::package, "nope.txt", fails(erNoEmbeddedFilePlugin, "nope.txt")},
        {Mode::plain, "", ok("PLAIN")}, // the command-line path itself, filled in below
        {Mode::plain, "plain.zbp", ok("PLAIN")},
        {Mode::plain, "disk.txt", ok("DISK")},
        {Mode::plain, "pic.png", fails(erNoEmbeddedFilePlugin, "pic.png")},
        {Mode::plain, "clipboard", fails(erClipboard)},
    };
    for (auto& c : cases) {
        enter(c.mode);
        // An empty name in the table means the path enter has just stored, which is known only
        // after enter runs.
        const std::string name = c.name.empty() ? gStartup.commandLineProjectPath : c.name;
        // All cases share one loop, so each failed expectation is labelled with its name.
        SCOPED_TRACE(name);
        const Outcome got = attempt(name);
        EXPECT_EQ(got.error, c.expected.error);
        EXPECT_EQ(got.text, c.expected.text);
    }
}

TEST_F(ProjectFiles, OtherFailuresAreFileProblems)
{
    enter(Mode::plain);
    // The command-line project file itself is missing. The result is erFileProblem with the full
    // path as culprit, not an embedded-file error.
    gStartup.commandLineProjectPath = path("gone.zbp");
    Outcome got = attempt(path("gone.zbp"));
    EXPECT_EQ(got.error, erFileProblem);
    EXPECT_EQ(got.text, path("gone.zbp"));

    // The directory names an entry, but the container file has vanished since.
    enter(Mode::embedded);
    // The container was opened by enter and then deleted. "sub/pic.png" still matches an entry,
    // but reading it fails as a file problem that names the whole requested name.
    std::filesystem::remove(dir / "app");
    got = attempt("sub/pic.png");
    EXPECT_EQ(got.error, erFileProblem);
    EXPECT_EQ(got.text, "sub/pic.png");
}

// Picture files are read whole: a regular file within the size cap, never a FIFO (which would block) or a
// folder; container entries as before.
TEST_F(ProjectFiles, BytesOfPictureFilesComeOnlyFromRegularFiles)
{
    enter(Mode::embedded);
    EXPECT_EQ(readProjectFileBytes("pic.png", 100), bytesOf("PNG"));
    EXPECT_EQ(readProjectFileBytes("disk.txt", 4), bytesOf("DISK"));
    // mkfifo returns 0 on success. ASSERT stops the test before the refused cases if the FIFO
    // cannot be made.
    ASSERT_EQ(::mkfifo((dir / "x.gif").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.bmp");
    const struct {
        const char* name;
        // disk.txt holds 4 bytes: a cap of 4 reads it, a cap of 3 refuses it.
        uint64_t cap;
        errorConst error;
    } refused[] = {
        {"x.gif", 1 << 20, erFileProblem},      // a FIFO: refused at once, not waited on
        {"folder.bmp", 1 << 20, erFileProblem},
        {"disk.txt", 3, erFileProblem},         // past the cap
        {"nope.bmp", 1 << 20, erNoEmbeddedFileEXE},
        {"clipboard", 1 << 20, erClipboard},
    };
    // Every refused read must throw. Reaching ADD_FAILURE means the call returned bytes instead.
    for (const auto& r : refused) {
        try {
            readProjectFileBytes(r.name, r.cap);
            ADD_FAILURE() << r.name << " was read";
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, r.error) << r.name;
        }
    }
}

TEST(ProjectFileNames, Parts)
{
    struct Case {
        std::string_view name, file, extension;
    } cases[] = {
        {"a.png", "a.png", ".png"},
        {"/x/y/a.b.wav", "a.b.wav", ".wav"},
        {"x\\y\\song.mid", "song.mid", ".mid"},
        {"dir/", "", ""},
        {"noext", "noext", ""},
    };
    for (const auto& c : cases) {
        // Both separators count, so "x\\y\\song.mid" gives "song.mid". A trailing slash leaves an
        // empty file part and so no extension. The extension comes from the last dot: "a.b.wav"
        // gives ".wav".
        EXPECT_EQ(fileNamePart(c.name), c.file) << c.name;
        EXPECT_EQ(fileExtension(fileNamePart(c.name)), c.extension) << c.name;
    }
}

TEST(ProjectFileNames, Resources)
{
    struct Case {
        std::string_view starName, name, type;
    } cases[] = {
        {"*project.zbp", "*project", "ZBP"},
        {"*logolib.txt", "logolib", "TXT"},
        {"*dict.cz.lng", "dict", "CZ.LNG"},
        {"*turtle", "turtle", "ZBP"},
    };
    for (const auto& c : cases) {
        // The star is dropped and the type is uppercased from the first dot on, so "*dict.cz.lng"
        // gives "dict" and "CZ.LNG". With no dot the type is ZBP. "*project.zbp" keeps its star in
        // the name.
        const tResourceName res = resourceNameOf(c.starName);
        EXPECT_EQ(res.name, c.name) << c.starName;
        EXPECT_EQ(res.type, c.type) << c.starName;
    }
}

} // namespace
} // namespace zembrio::test
