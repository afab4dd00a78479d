// Saving a project: its objects, procedures and variables as a project text, in a container with the
// language and the images, for the clipboard.
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zembrio {

class tmultiobject;

// Save options (words of section "param", in bit order; "startup" is accepted and sets no bit).
inline constexpr uint32_t kSaveBackup = 1;
inline constexpr uint32_t kSaveReadOnly = 2;
inline constexpr uint32_t kSavePageBackground = 4;
inline constexpr uint32_t kSavePaneBackground = 8;
inline constexpr uint32_t kSaveExtraImages = 16;
inline constexpr uint32_t kDefaultSaveOptions = kSavePageBackground | kSavePaneBackground;

// The main object's save-option set (".setsaveoptions"); a reset leaves it alone.
uint32_t saveOptions();
void setSaveOptions(uint32_t options);
// The bits of a list of option words; erExpectList for another value, erBadValue naming a word that is
// no save option.
uint32_t readSaveOptions(tlogoobject* words);

// Writes an image as an image chunk at the compression level (0: none). Installed by the graphics
// layer; without one a project that holds images cannot be saved (erNoSave).
using tProjectImageWriter = void (*)(std::vector<uint8_t>& container, tlogoobject* image, int compressionLevel);
void setProjectImageWriter(tProjectImageWriter writer);
// The compression level of image chunks from the main object's "noZip" and "compressionLevel": 0 (none)
// when noZip is true, else 1..3 (1 when unset).
int imageCompressionLevel();

struct tSaveRequest {
    std::string fileName;                 // what the header names
    bool whole = true;                    // the whole project, else the objects and globals below
    std::vector<tmultiobject*> objects;   // what to save (with what they contain)
    std::vector<std::string> globals;     // global variables to save along with the objects
    std::optional<uint32_t> options;      // the options given with the target, written into the text
};

// The project text alone (images numbered into images, the first met is 1).
std::string projectText(const tSaveRequest& request, std::vector<tValue>& images);
// The whole container: "LGF" + version, the language chunk (not for english), the text, the images.
std::vector<uint8_t> projectContainer(const tSaveRequest& request);

} // namespace zembrio
