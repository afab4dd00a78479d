/*
 * Turns a file name asked for by a project into a stream. It tries, in order, "*" resources, the
 * clipboard, the project path from the command line, container entries (when embedded, packaged or
 * with an opened container) and files in the project directory. openProjectFile and
 * readProjectFileBytes share resolve and differ only in the disk opener: the latter reads a disk
 * file whole under a size cap. Exceptions other than eLogoException become erFileProblem naming
 * the file.
 */
#include "shell/ProjectFiles.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/streams/FileStream.h"
#include "core/values/ValuePools.h"
#include "shell/Exe2MemStream.h"
#include "shell/Resources.h"
#include "shell/StartupState.h"
#include "shell/clipboard/ClipboardContent.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <exception>

namespace zembrio {

namespace {

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return out;
}

std::unique_ptr<tStream> openResource(const std::string& fileName)
{
    const tResourceName res = resourceNameOf(fileName);
    auto bytes = findResource(res.name, res.type);
    // The error names the resource without its "*".
    if (!bytes)
        throw eLogoException(erFileName, fileName.substr(1));
    decodeResource(*bytes);
    if (!bytes->empty())
        bytes->pop_back(); // the coder's end mark
    return std::make_unique<tMemoryStream>(std::move(*bytes));
}

// Opens a disk file, or gives nullptr when there is none.
using tDiskOpener = std::unique_ptr<tStream> (*)(const std::string& path, uint64_t cap);

// The cap is ignored, since the stream reads the file lazily.
std::unique_ptr<tStream> openDiskFile(const std::string& path, uint64_t)
{
    return tFileStream::tryOpen(path, tFileMode::read);
}

std::unique_ptr<tStream> readDiskFileSafely(const std::string& path, uint64_t cap)
{
    std::vector<uint8_t> bytes;
    int error = 0;
    if (readRegularFile(path, cap, bytes, error))
        return std::make_unique<tMemoryStream>(std::move(bytes));
    // A missing file gives null so that resolve raises its own not-found error for the context.
    if (error == ENOENT)
        return nullptr;
    if (error == EFBIG) {
        const tValue culprit(makeWord(path));
        // The limit is reported in MiB: a cap of 16777216 gives 16.
        throw eLogoException::withVariant(erFileProblem, "tooLarge", 0, static_cast<int32_t>(cap >> 20), culprit.get());
    }
    throw eLogoException(erFileProblem, path);
}

std::unique_ptr<tStream> resolve(const std::string& name, tDiskOpener openDisk = openDiskFile, uint64_t cap = 0)
{
    // Only the last path component is used for resources, container entries and project-directory
    // files: "sub\a.txt" becomes "a.txt".
    const std::string fileName = fileNamePart(name);
    if (!fileName.empty() && fileName.front() == '*')
        return openResource(fileName);
    if (isClipboardName(name)) {
        std::optional<std::vector<uint8_t>> content;
        // The clipboard only counts when it holds a project; otherwise content stays empty and
        // erClipboard follows.
        if (clipboardHoldsProject())
            content = projectFromClipboard();
        if (!content)
            throw eLogoException(erClipboard);
        return std::make_unique<tMemoryStream>(std::move(*content));
    }
    // The exact command-line path opens as written, not relative to the project directory, and a
    // failure is erFileProblem.
    if (!gStartup.commandLineProjectPath.empty() && name == gStartup.commandLineProjectPath) {
        if (auto file = openDisk(name, cap))
            return file;
        throw eLogoException(erFileProblem, name);
    }

    if (gStartup.embedded || gStartup.package || gStartup.containerOpened) {
        // In container mode an entry wins over a disk file of the same name.
        if (findContainerEntry(fileName))
            return std::make_unique<tExe2MemStream>(fileName);
        if (auto file = openDisk(gStartup.projectDirectory + fileName, cap))
            return file;
        // The error code tells a runtime with embedded files apart from a package or an opened
        // container.
        throw eLogoException(gStartup.embedded ? erNoEmbeddedFileEXE : erNoEmbeddedFilePlugin, fileName);
    }
    if (auto file = openDisk(gStartup.projectDirectory + fileName, cap))
        return file;
    throw eLogoException(erNoEmbeddedFilePlugin, fileName);
}

} // namespace

bool isClipboardName(std::string_view name)
{
    const std::string lower = asciiLower(name);
    if (lower == "clipboard")
        return true;
    // The local word must be non-empty to count, so a missing entry leaves only "clipboard".
    const std::string local = projectTextOr("other", "clipboard", "");
    return !local.empty() && lower == asciiLower(local);
}

std::string fileNamePart(std::string_view name)
{
    const size_t slash = name.find_last_of("/\\");
    // Both '/' and '\' count: "a/b\c.txt" gives "c.txt".
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string fileExtension(std::string_view fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

tResourceName resourceNameOf(std::string_view starName)
{
    // "ZBP", the default type for names without an extension.
    const std::string defaultType = asciiUpper(kProjectExtension.substr(1));
    // Only the project entry keeps its "*" in the resource name; others drop it, so "*Lib.Txt"
    // becomes ("Lib", "TXT"). The split is at the first dot, so "*a.b.c" gives ("a", "B.C").
    if (asciiLower(starName) == "*project.zbp")
        return {"*project", defaultType};
    const std::string_view rest = starName.substr(1);
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return {std::string(rest), defaultType};
    return {std::string(rest.substr(0, dot)), asciiUpper(rest.substr(dot + 1))};
}

std::unique_ptr<tStream> openProjectFile(const std::string& name)
{
    try {
        return resolve(name);
    } catch (const eLogoException&) {
        // Logo errors pass through unchanged so their specific codes survive.
        throw;
    } catch (const std::exception&) {
        throw eLogoException(erFileProblem, name);
    }
}

} // namespace zembrio

namespace zembrio {

std::vector<uint8_t> readProjectFileBytes(const std::string& name, uint64_t cap)
{
    std::unique_ptr<tStream> stream;
    try {
        stream = resolve(name, readDiskFileSafely, cap);
    } catch (const eLogoException&) {
        throw;
    } catch (const std::exception&) {
        throw eLogoException(erFileProblem, name);
    }
    // Memory streams (resources, the clipboard and disk files read whole) give up their bytes
    // without a second read.
    if (auto* memory = dynamic_cast<tMemoryStream*>(stream.get()))
        return std::move(memory->bytes());
    const int64_t size = stream->Size();
    // Other streams, such as container entries, are checked against cap here, and a negative size
    // is refused.
    if (size < 0 || static_cast<uint64_t>(size) > cap)
        throw eLogoException(erFileProblem, name);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Rewound first, so the whole content is read whatever position the stream was left at.
    stream->SetPosition(0);
    try {
        stream->ReadBuffer(bytes.data(), bytes.size());
    } catch (const std::exception&) {
        throw eLogoException(erFileProblem, name);
    }
    return bytes;
}

} // namespace zembrio
