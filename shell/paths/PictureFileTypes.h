// The picture files the runtime reads, by extension, with the description a file chooser shows for each.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zembrio {

struct tPictureFileType {
    std::string_view extension;      // without the dot, as file choosers list it
    std::string_view descriptionKey; // key of section "GraphicFileFormats" of the application texts
};

// jpeg, jpg, wmf, emf, ico, bmp, dib, lgw, LGF, gif: the order the picture loader learns them in.
std::span<const tPictureFileType> pictureFileTypes();

// The type's description in the application's language; empty when the texts lack it.
std::string pictureFileTypeDescription(const tPictureFileType& type);

} // namespace zembrio
