// Cursor files: ".CUR" (an icon directory whose entries carry hotspots) and ".ANI" (a RIFF "ACON" file
// whose frames are such directories; its first frame is the cursor). Outside data: every offset and size
// is checked against the bytes before it is used.
#pragma once

#include "graphics/images/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zembrio {

// The cursor of the bytes of a file with that extension (".cur" or ".ani", any case), with its hotspot.
// Damage is erImageFile naming "CUR" or "ANI".
tPictureRef readCursorFile(std::span<const uint8_t> bytes, std::string_view extension);

// The cursor a file name stands for: a cursor file by its extension, any other name the first picture of
// the image it names. A disk file must be a regular file within the picture-file cap.
tPictureRef cursorOfFileName(const std::string& name);

} // namespace zembrio
