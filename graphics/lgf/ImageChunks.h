// Images in graphic files: the image body (head, frame groups, picture records with their BMP pictures
// and masks), compressed image chunks, icon chunks, and the readers and writers of whole files.
#pragma once

#include "graphics/images/LogoImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zembrio {

namespace lgf {
struct tChunk;
}

// Reads an image body. With firstOnly, only the first picture of the first frame. Damage is eStreamError;
// a damaged picture inside is erImageFile.
tRef<tLogoImage> readImageBody(std::span<const uint8_t> body, bool firstOnly);
// The image of an "IM 1" or "IMZ1" chunk; nullptr for other chunks.
tRef<tLogoImage> readImageChunk(const lgf::tChunk& chunk, bool firstOnly);
// Up to count images of the file's image chunks (count < 0: all), in file order. The magic must say a
// graphic file (errors as lgf::checkMagic).
std::vector<tRef<tLogoImage>> readImages(std::span<const uint8_t> file, int count, bool firstOnly);
// The k-th image chunk (from 1), or nullptr when there are fewer.
tRef<tLogoImage> readImageAt(std::span<const uint8_t> file, int k, bool firstOnly);

std::vector<uint8_t> writeImageBody(const tLogoImage& image);
// Appends an image chunk ("IMZ1" at compression level 1..3, "IM 1" at 0). An empty file becomes "LGF04"
// first; anything else must be a graphic file already.
void appendImage(std::vector<uint8_t>& file, const tLogoImage& image, int compressionLevel);

// Icon chunks: "IC 1" (a BMP file) and "ICZ1" (compressed).
void appendIcon(std::vector<uint8_t>& file, const QImage& icon, int compressionLevel);
QImage readIconChunk(const lgf::tChunk& chunk);

// A 1-bit mask from a picture read as BMP (indexed: every index but 0 is transparent).
QImage maskFromBmp(const QImage& bmp);

} // namespace zembrio
