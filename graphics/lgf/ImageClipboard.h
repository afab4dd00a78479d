// Images on the clipboard: the first picture as a bitmap, and the whole image as a graphic file in the
// runtime's own format beside it, which "loadimagelist" of the clipboard name reads back.
#pragma once

#include "graphics/images/LogoImage.h"

#include <vector>

namespace zembrio {

// erEmptyImage for an image without a picture; nothing is put then.
void putImageOnClipboard(const tLogoImage& image, int compressionLevel);

// The images of the clipboard's graphic file (none when it holds none); erClipboard when the clipboard
// holds neither a graphic file nor a bitmap.
std::vector<tRef<tLogoImage>> clipboardImages();
// The clipboard's bitmap as an image of one picture with its hotspot at the top-left, or nullptr when
// it holds none; erClipboard as above.
tRef<tLogoImage> clipboardBitmapImage();

} // namespace zembrio
