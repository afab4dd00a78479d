/*
 * Works out from the command line whether the runtime runs the project packed into itself or, in
 * plug-in mode, a package or a plain project file, and records that in gStartup together with the
 * container's directory. initialiseStartup runs the steps in order: determineStartMode sets the
 * flags that openContainer and the choice of project directory then depend on. Errors at this
 * stage, before any window exists, go through a message dialog and end the process with status 1.
 */
#include "shell/StartMode.h"

#include "core/streams/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/MessageDialog.h"
#include "shell/Exe2MemStream.h"
#include "shell/StartupState.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace zembrio {

void fatalStartupError(const std::string& text)
{
    messageDialog(kApplicationTitle, text, kMbOk);
    std::exit(1);
}

tPackageHeader readPackageHeader(const std::string& path)
{
    auto file = tFileStream::tryOpen(path, tFileMode::read);
    // Five bytes are read and the first three must be "ZKQ"; a missing file or a short read counts
    // as no package.
    char header[5];
    if (!file || file->Read(header, sizeof header) != sizeof header || std::memcmp(header, "ZKQ", 3) != 0)
        return tPackageHeader::none;
    // Bytes 3 and 4 are compared with those of kPackageHeader: equal means the current format, and
    // any other pair is treated as newer.
    return std::memcmp(header + 3, kPackageHeader.data() + 3, 2) == 0 ? tPackageHeader::current
                                                                       : tPackageHeader::newer;
}

namespace {

bool isGoToExeDir(std::string_view argument)
{
    constexpr std::string_view kGoToExeDir = "/GOTOEXEDIR";
    if (argument.size() != kGoToExeDir.size())
        return false;
    // Compares the upper-cased argument, so "/gotoexedir" and "/GoToExeDir" both match.
    for (size_t i = 0; i < argument.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(argument[i])) != kGoToExeDir[i])
            return false;
    return true;
}

} // namespace

void determineStartMode(int argc, const char* const* argv)
{
    gStartup.personalFolders = true;
    // Any argument position counts, and the flag only ever turns off.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && isGoToExeDir(argv[i]))
            gStartup.personalFolders = false;
    // Example: with no argument or one argument the run is embedded; with a window and a file
    // (argc 3), argv[2] is the project or package.
    gStartup.embedded = argc - 1 < 2;
    gStartup.package = false;
    gStartup.commandLineProjectPath.clear();
    if (!gStartup.embedded) {
        switch (readPackageHeader(argv[2])) {
        case tPackageHeader::current:
            gStartup.package = true;
            break;
        case tPackageHeader::newer:
            messageDialog("Plugin error",
                          "The file seems to need a newer version of Zembrio Logo Plugin than you already have",
                          kMbOk);
            // Exits before any state is built on the package.
            std::exit(1);
        case tPackageHeader::none:
            gStartup.commandLineProjectPath = argv[2];
            break;
        }
    }
    // Speech is on by default only in embedded mode.
    gStartup.speechEnabled = gStartup.embedded;
}

namespace {

// Whether the file is a program with nothing appended: an executable file ends with its table of sections.
bool endsWhereItsProgramEnds(std::span<const uint8_t> file)
{
    constexpr size_t kHeaderSize = 64;
    // Example: a 10000-byte file whose table starts at 8080 and has 30 entries of 64 bytes ends
    // exactly at 8080 + 1920, so nothing is appended.
    if (file.size() < kHeaderSize || std::memcmp(file.data(), "\x7F" "ELF", 4) != 0 || file[4] != 2 /* 64 bits */)
        return false;
    uint64_t tableOffset = 0;
    uint16_t entrySize = 0, entries = 0;
    std::memcpy(&tableOffset, file.data() + 0x28, sizeof tableOffset);
    std::memcpy(&entrySize, file.data() + 0x3A, sizeof entrySize);
    std::memcpy(&entries, file.data() + 0x3C, sizeof entries);
    // The offset is checked first so that the subtraction cannot wrap.
    return tableOffset <= file.size() && file.size() - tableOffset == uint64_t(entrySize) * entries;
}

} // namespace

void openContainer(const std::string& path, bool fatal)
{
    gStartup.containerPath = path;
    gStartup.containerOpened = true; // a stream created meanwhile must not try to open it again
    // Cleared before the attempt, so a failed or non-fatal open leaves no directory from an
    // earlier container.
    gStartup.directory.clear();

    std::unique_ptr<tExe2MemStream> file;
    try {
        file = tExe2MemStream::ofFile(path);
    } catch (const std::exception& e) {
        // Without fatal, a file that cannot be mapped just leaves the directory empty.
        if (fatal)
            fatalStartupError(std::string("FATAL: Cannot access files (") + e.what() + ")");
        return;
    }
    const std::span<const uint8_t> bytes = file->bytes();
    auto directory = parseContainerDirectory(bytes);
    if (!directory) {
        if (!fatal)
            return;
        // The runtime itself, with nothing packed into it, is no damaged file: say what it is for.
        if (gStartup.embedded && endsWhereItsProgramEnds(bytes))
            fatalStartupError("This program runs the project packed into it, and it has none.\n"
                              "To run a project file, use: zembrio-run FILE");
        fatalStartupError("FATAL: The file is corrupt ");
    }
    gStartup.directory = std::move(*directory);
}

std::string directoryOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // A path that cannot be made absolute is used as given.
    if (ec)
        full = path;
    std::string dir = full.parent_path().string();
    // Example: "/home/u/game.lgo" gives "/home/u/", while "/game.lgo" gives "/" with no second
    // slash.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

void initialiseStartup(int argc, const char* const* argv)
{
    determineStartMode(argc, argv);
    if (gStartup.embedded) {
        // The container is the running executable, reached through its /proc link; the project
        // directory is where that executable lies, taken from argv[0] when its path is unknown.
        openContainer(kOwnExecutableLink, true);
        std::string own = ownExecutablePath();
        if (own.empty() && argc > 0 && argv[0])
            own = argv[0];
        gStartup.projectDirectory = directoryOf(own);
    } else {
        if (gStartup.package)
            openContainer(argv[2], true);
        // Both plug-in kinds take the project directory from argv[2].
        gStartup.projectDirectory = directoryOf(argv[2]);
    }
}

} // namespace zembrio
