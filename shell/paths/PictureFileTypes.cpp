/*
 * Serves a fixed table of picture extensions, each with a key whose text in section
 * "GraphicFileFormats" describes it.
 */
#include "shell/paths/PictureFileTypes.h"

#include "core/names/DictionaryLookup.h"

namespace zembrio {

namespace {

// Both "jpeg" and "jpg" share the "JPG" description.
constexpr tPictureFileType kPictureFileTypes[] = {
    {"jpeg", "JPG"},    {"jpg", "JPG"}, {"wmf", "Metafiles"}, {"emf", "EnhMetafiles"}, {"ico", "Icons"},
    {"bmp", "Bitmaps"}, {"dib", "DIB"}, {"lgw", "LGW"},       {"LGF", "LGF"},          {"gif", "GIF"},
};

} // namespace

std::span<const tPictureFileType> pictureFileTypes()
{
    return kPictureFileTypes;
}

std::string pictureFileTypeDescription(const tPictureFileType& type)
{
    return appTextOr("GraphicFileFormats", type.descriptionKey, "");
}

} // namespace zembrio
