// How the runtime's clipboard formats appear on the desktop's clipboard and in the "clipboard" list.
#pragma once

namespace zembrio {

// Projects and image lists as an image container.
inline constexpr const char* kImagesMimeType = "application/x-kelvaro-images";
inline constexpr const char* kImagesFormatName = "Kelvaro (Images)";

// The standard formats "clipboard" lists by number.
inline constexpr int kTextFormatNumber = 1;
inline constexpr int kBitmapFormatNumber = 8;

} // namespace zembrio
