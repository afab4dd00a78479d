/*
 * File-system helpers over POSIX calls and std::filesystem. They locate the executable, test
 * paths, recover the on-disk spelling of a path whose case differs, and create or read whole
 * files. Failures come back as return values, errno codes or error_code, not exceptions, except
 * what the callers' own code throws.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zembrio {

std::string ownExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

namespace {

// A name with a zero byte names no file: the system would read only the part before it.
bool statOf(const std::string& path, struct stat& info)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0;
}

} // namespace

bool pathExists(const std::string& path)
{
    struct stat info {};
    return statOf(path, info);
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return statOf(path, info) && S_ISDIR(info.st_mode);
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only ASCII letters fold. Bytes from 0x80 up, including the code page's own letters, must
    // match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

// The entry of folder that matches name without regard to case; empty when none does. Of several
// matches the first in name order wins, so the answer does not depend on the order the system lists.
std::string entryIgnoringCase(const std::string& folder, std::string_view name)
{
    std::error_code error;
    std::string best;
    // A listing error ends the loop quietly, and the best match found until then is returned.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (sameIgnoringAsciiCase(entry, name) && (best.empty() || entry < best))
            best = entry;
    }
    return best;
}

} // namespace

std::string pathIgnoringCase(const std::string& path)
{
    // A path that exists as spelled needs no search, and one with a zero byte cannot be corrected.
    if (path.empty() || pathExists(path) || path.find('\0') != std::string::npos)
        return path;
    std::string done = path.front() == '/' ? "/" : "";
    size_t pos = done.size();
    while (pos < path.size()) {
        const size_t slash = std::min(path.find('/', pos), path.size());
        const std::string_view part = std::string_view(path).substr(pos, slash - pos);
        // Only parts missing as spelled are searched for, while ".", ".." and the empty part
        // between two slashes are copied as they are. For example, "/Data/Notes.TXT" on a disk
        // holding "/data/notes.txt" becomes "/data/" and then "/data/notes.txt".
        if (!part.empty() && part != "." && part != ".." && !pathExists(done + std::string(part))) {
            const std::string entry = entryIgnoringCase(done, part);
            // A part with no match gives back the whole path as it came, not a half-corrected one.
            if (entry.empty())
                return path;
            done += entry;
        } else {
            done += part;
        }
        if (slash < path.size())
            done += '/';
        pos = slash + 1;
    }
    return done;
}

tNewFileResult writeNewFile(const std::string& path, std::span<const uint8_t> bytes)
{
    // O_EXCL makes the existence check and the creation one step, so an existing file is never
    // opened or overwritten. Mode 0600 leaves the new file readable only by its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? tNewFileResult::exists : tNewFileResult::failed;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write continues where it stopped. A write of zero bytes counts as failure, so
        // the loop cannot spin.
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(path.c_str());
        return tNewFileResult::failed;
    }
    return tNewFileResult::created;
}

bool readRegularFile(const std::string& path, uint64_t cap, std::vector<uint8_t>& bytes, int& error)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    // Only regular files are read. A folder gives EISDIR, any other kind ENODEV, and a size above
    // cap EFBIG, for example cap 100 with a 150-byte file. In these cases bytes stays empty.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    else if (static_cast<uint64_t>(info.st_size) > cap)
        error = EFBIG;
    else
        error = 0;
    bytes.clear();
    try {
        if (error == 0)
            bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // At most the size fstat reported is read, so bytes appended during the read are not
        // picked up.
        while (error == 0 && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : 0;
                break; // the file shrank while we read it
            }
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    ::close(fd);
    return error == 0;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bytes.clear();
    error = 0;
    try {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            bytes.reserve(static_cast<size_t>(info.st_size));
        // Reading 64 KiB chunks until read returns 0 also works for files whose size stat does not
        // give, such as pipes. The reserve above is only a hint for regular files.
        uint8_t buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : 0; // a folder fails here: EISDIR
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    ::close(fd);
    return error == 0;
}

} // namespace zembrio
