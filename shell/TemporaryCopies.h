// Real files for container entries, for the devices (sound, video) that can only play a file path, and
// the other temporary files a runtime leaves to nobody else: all in the system's temporary folder
// ($TMPDIR), all removed when the runtime ends or restarts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zembrio {

// A path holding the bytes of the entry called by name's bare file name: a temporary copy made once
// and reused; a file in the project directory when the container has no such entry. When neither
// exists (or the copy cannot be made): with raise a runtime error with the file name, else "".
std::string temporaryCopy(const std::string& name, bool raise);

// A new file in the temporary folder holding bytes, its name ending in extension; empty when none could be
// made. It is the caller's to remove.
std::string writeTemporaryFile(const std::string& extension, std::span<const uint8_t> bytes);

// A temporary file handed to this runtime (the project a runtime restarting in another language copied):
// removed with the copies.
void adoptTemporaryFile(const std::string& path);

// Deletes every temporary copy and adopted file. Runs by itself at process end; a restart, which ends the
// process without it, calls it first.
void deleteTemporaryCopies();

} // namespace zembrio
