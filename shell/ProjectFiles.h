// Resolving the file names a project asks for to resources, the clipboard, container entries or disk files.
#pragma once

#include "core/streams/Stream.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

inline constexpr std::string_view kProjectExtension = ".zbp";

// Whether the file name stands for the clipboard: "clipboard" or the language's word for it (section
// "other"), in any case. The English word always works.
bool isClipboardName(std::string_view name);

// Everything after the last path delimiter. Projects made on Windows write '\', so it counts too.
std::string fileNamePart(std::string_view name);

// The extension of a file name with its dot ("a.b.wav" -> ".wav"); empty when there is none.
std::string fileExtension(std::string_view fileName);

struct tResourceName {
    std::string name;
    std::string type; // upper case
};
// The resource a "*" file name stands for: "*project.zbp" -> ("*project", "ZBP"), "*lib.txt" -> ("lib", "TXT"),
// "*lib" -> ("lib", "ZBP").
tResourceName resourceNameOf(std::string_view starName);

// A stream at position 0 over the file the project calls name. Failures are runtime errors:
// erFileName (an unknown resource), erClipboard, erNoEmbeddedFileEXE / erNoEmbeddedFilePlugin with the bare
// file name, erFileProblem with name for anything else.
std::unique_ptr<tStream> openProjectFile(const std::string& name);

// The whole file the project calls name, resolved as above; a disk file must be a regular file of at most
// cap bytes (erFileProblem otherwise, in its words for a file too large), read without blocking.
std::vector<uint8_t> readProjectFileBytes(const std::string& name, uint64_t cap);

} // namespace zembrio
