// Images read from picture files by their extension: graphic files (the k-th image), BMP, JPEG, GIF
// (every frame of the file a picture of one animation), icons. Everything here is outside data: sizes
// are checked against the pixel budget before anything is allocated.
#pragma once

#include "graphics/images/LogoImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zembrio {

// No picture file larger than this is read.
inline constexpr uint64_t kPictureFileCap = uint64_t(256) << 20;

// The image of the bytes of a file with that extension (".bmp", ".LGF" ... any case). k selects the
// image of a graphic file (from 1). Errors: erEmptyImage for a kind we cannot read (metafiles included)
// or a file without pictures, erImageFile for damaged pictures, the graphic-file errors for LGF.
tRef<tLogoImage> imageFromBytes(std::span<const uint8_t> bytes, std::string_view extension, int k = 1,
                                bool firstOnly = false);

QImage readJpeg(std::span<const uint8_t> bytes);
// GIF, ICO and the other kinds Qt reads, through its reader with the pixel budget as its allocation
// limit. Every frame of the file, with its delay; empty when the file holds none.
struct tReadFrames {
    std::vector<QImage> frames;
    std::vector<int> delays;
    int loopCount = 0;
};
tReadFrames readWithQt(std::span<const uint8_t> bytes, const char* format);

// The image a file name of a program stands for ("*turtle", "NAME:k.LGF" for the k-th image, a picture
// file by its extension, ".LGF" when it has none). firstOnly: the first picture of the first frame.
tRef<tLogoImage> imageOfFileName(const std::string& name, bool firstOnly = false);

// One picture with its hotspot at its centre (how a picture file becomes a turtle's shape).
tRef<tLogoImage> singlePictureImage(const QImage& image, const QImage& mask);
// The mask of a picture with alpha: pixels under half opacity are transparent. Null when all are opaque.
QImage maskFromAlpha(const QImage& image);

} // namespace zembrio
