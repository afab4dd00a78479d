/*
 * Makes real files in the system's temporary folder for container entries and other data, records
 * them in gStartup's copy list or in a list of adopted files, and removes the files of both lists
 * at process end or on request. A single mutex covers the lists, the copying and the deletion, so
 * several processes asking for the same entry get one copy. The exit hook is registered the first
 * time a file is recorded.
 */
#include "shell/TemporaryCopies.h"

#include "core/errors/LogoException.h"
#include "platform/FileSystem.h"
#include "shell/Exe2MemStream.h"
#include "shell/ProjectFiles.h"
#include "shell/StartupState.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <random>

namespace zembrio {

namespace {

constexpr const char* kCopyPrefix = "zem";
constexpr int kCopyAttempts = 1000;

std::mutex gCopiesLock; // media primitives of several processes may ask at once
std::vector<std::string> gAdoptedFiles;

uint32_t tickCount()
{
    using namespace std::chrono;
    // Truncated to 32 bits; it only seeds the file number.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void deleteAtExit()
{
    deleteTemporaryCopies();
}

void deleteAtExitOnce()
{
    // The static's initialiser calls atexit on the first call only, even when threads call at
    // once.
    static const bool registered = (std::atexit(deleteAtExit), true);
    (void)registered;
}

} // namespace

std::string writeTemporaryFile(const std::string& extension, std::span<const uint8_t> bytes)
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        return {};
    std::minstd_rand random(std::random_device{}());
    std::uniform_int_distribution<uint32_t> step(1, 10);
    // Names are "zem", a number and the extension; the number starts one below the tick count and
    // each try adds 1 to 10, so the first try is the tick count plus 0 to 9.
    uint32_t number = tickCount() - 1;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        number += step(random);
        const std::string path = (dir / (kCopyPrefix + std::to_string(number) + extension)).string();
        switch (writeNewFile(path, bytes)) {
        case tNewFileResult::created: return path;
        // A name already taken moves on to the next number; any other failure stops at once with
        // an empty result.
        case tNewFileResult::exists: continue;
        case tNewFileResult::failed: return {};
        }
    }
    return {};
}

std::string temporaryCopy(const std::string& name, bool raise)
{
    const std::string fileName = fileNamePart(name);
    // Held across both the lookup and the writing, so two callers asking for one entry cannot both
    // copy it.
    std::lock_guard lock(gCopiesLock);
    for (const auto& [entry, path] : gStartup.temporaryCopies)
        if (sameEntryName(entry, fileName))
            return path;

    if (findContainerEntry(fileName)) {
        std::string path;
        try {
            tExe2MemStream entry(fileName);
            path = writeTemporaryFile(fileExtension(fileName), entry.bytes());
        } catch (const std::exception&) {
            path.clear();
        }
        if (path.empty()) {
            if (raise)
                throw eLogoException(erTempDirPlugin, fileName);
            return {};
        }
        // Registered before the copy is recorded, so every recorded copy is removed at exit.
        deleteAtExitOnce();
        gStartup.temporaryCopies.emplace_back(fileName, path);
        return path;
    }

    const std::string onDisk = gStartup.projectDirectory + fileName;
    std::error_code ec;
    // An empty name is excluded so that the project directory itself is never returned.
    if (!fileName.empty() && std::filesystem::exists(onDisk, ec))
        return onDisk;
    if (raise)
        throw eLogoException(gStartup.embedded ? erNoEmbeddedFileEXE : erNoEmbeddedFilePlugin, fileName);
    return {};
}

void adoptTemporaryFile(const std::string& path)
{
    std::lock_guard lock(gCopiesLock);
    deleteAtExitOnce();
    gAdoptedFiles.push_back(path);
}

void deleteTemporaryCopies()
{
    std::lock_guard lock(gCopiesLock);
    std::error_code ec;
    for (const auto& copy : gStartup.temporaryCopies)
        std::filesystem::remove(copy.second, ec);
    // Cleared so that a second call, such as the exit hook after a restart has already called
    // this, removes nothing twice.
    gStartup.temporaryCopies.clear();
    for (const std::string& path : gAdoptedFiles)
        std::filesystem::remove(path, ec);
    gAdoptedFiles.clear();
}

} // namespace zembrio
