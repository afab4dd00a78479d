/*
 * Implements tFileStream over a C stdio handle. openFile turns a tFileMode into an fopen mode, the
 * public constructor throws when that fails, tryOpen returns null instead, and the destructor
 * closes the handle. Read and Write both pass through switchTo, which puts a no-op seek between a
 * read and a write in either order, as C streams require. Seek, Size and SetSize reposition the
 * handle themselves, so they reset the last operation to none.
 */
#include "core/streams/FileStream.h"

#include "core/errors/LogoException.h"

#include <filesystem>
#include <system_error>

namespace zembrio {

std::FILE* tFileStream::openFile(const std::string& path, tFileMode mode)
{
    // A directory opens as a C stream on Linux but cannot be read: refuse it here, as other systems do.
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec))
        return nullptr;
    // "rb" reads an existing file, "w+b" creates or truncates one for reading and writing, and
    // "r+b" needs an existing file but allows both.
    const char* how = mode == tFileMode::read ? "rb" : mode == tFileMode::create ? "w+b" : "r+b";
    return std::fopen(path.c_str(), how);
}

tFileStream::tFileStream(const std::string& path, tFileMode mode) : m_file(openFile(path, mode)), m_path(path)
{
    if (!m_file)
        throw eStreamError("Cannot open file \"" + path + "\"");
}

std::unique_ptr<tFileStream> tFileStream::tryOpen(const std::string& path, tFileMode mode)
{
    std::FILE* file = openFile(path, mode);
    if (!file)
        return nullptr;
    return std::unique_ptr<tFileStream>(new tFileStream(file, path));
}

tFileStream::~tFileStream()
{
    if (m_file)
        std::fclose(m_file);
}

void tFileStream::switchTo(bool writing)
{
    const tLastOp next = writing ? tLastOp::write : tLastOp::read;
    // No seek is needed for the first operation after opening or after a seek, because the
    // position is already settled then.
    if (m_last != tLastOp::none && m_last != next)
        std::fseek(m_file, 0, SEEK_CUR);
    m_last = next;
}

size_t tFileStream::Read(void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    switchTo(false);
    return std::fread(buffer, 1, count, m_file);
}

size_t tFileStream::Write(const void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    switchTo(true);
    return std::fwrite(buffer, 1, count, m_file);
}

int64_t tFileStream::Seek(int64_t offset, tSeekOrigin origin)
{
    // The target is checked by seekTarget before fseek, so a negative or overflowing position
    // throws without touching the handle.
    const int64_t target = seekTarget(Position(), Size(), offset, origin);
    if (std::fseek(m_file, static_cast<long>(target), SEEK_SET) != 0)
        throw eStreamError("Invalid stream position");
    m_last = tLastOp::none;
    return target;
}

int64_t tFileStream::Position() const
{
    return std::ftell(m_file);
}

int64_t tFileStream::Size() const
{
    // Finding the size moves the handle to the end and back. That counts as a seek, so m_last is
    // reset, and the member is mutable so this const method can do it.
    const long position = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    std::fseek(m_file, position, SEEK_SET);
    m_last = tLastOp::none;
    return size;
}

void tFileStream::SetSize(int64_t size)
{
    if (size < 0)
        throw eStreamError("Invalid stream size");
    // Buffered writes are flushed first because resize_file works on the path and does not see the
    // stdio buffer.
    std::fflush(m_file);
    std::error_code ec;
    std::filesystem::resize_file(m_path, static_cast<uintmax_t>(size), ec);
    if (ec)
        throw eStreamError("Stream write error");
    // When the file shrinks below the current position, the position is moved to the new end.
    if (Position() > size)
        Seek(size, tSeekOrigin::begin);
}

} // namespace zembrio
