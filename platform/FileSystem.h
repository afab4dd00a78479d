// File-system services that the standard library does not offer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

// The absolute path of the running executable; empty when the system cannot tell.
std::string ownExecutablePath();
// The path made absolute against the current directory (not resolved further).
std::string absolutePath(const std::string& path);

// Reads the whole file into bytes. False, with the system's error number, when it cannot be read: no
// such file, no permission, a folder, or no memory to hold it.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& error);

// Whether two names are the same but for the case of ASCII letters.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether something of that name exists (a file, a folder ...); whether it is a folder.
bool pathExists(const std::string& path);
bool isFolder(const std::string& path);

// The path as it is spelled on disk: each part that is missing under its exact name is matched against
// its folder's entries without regard to the case of ASCII letters (projects name files in any case). The
// path unchanged when some part matches nothing.
std::string pathIgnoringCase(const std::string& path);

// Reads a file that outside data names (a picture a project asks for): only a regular file, opened without
// blocking (a FIFO must not hang the process), and at most cap bytes (EFBIG beyond). Otherwise as above.
bool readRegularFile(const std::string& path, uint64_t cap, std::vector<uint8_t>& bytes, int& error);

enum class tNewFileResult { created, exists, failed };

// Creates path only if no file of that name exists and writes bytes into it. A file that cannot be
// written completely is removed again, so a failure never leaves a partial file behind.
tNewFileResult writeNewFile(const std::string& path, std::span<const uint8_t> bytes);

} // namespace zembrio
