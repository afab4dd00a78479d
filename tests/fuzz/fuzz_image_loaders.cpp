// Any bytes as a picture file of each kind the loaders read (the first byte picks the kind): refused with
// a runtime error or read into an image whose pictures all have pixels.
#include "core/errors/LogoException.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/Picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Pictures of 256 x 256 show every path; the full budget would make each input slow.
    zembrio::setPixelBudget(1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zembrio;
    if (size < 1)
        return 0;
    static const char* const kinds[] = {".lgf", ".bmp", ".jpg", ".gif", ".ico"};
    const char* kind = kinds[data[0] % 5];
    try {
        const tRef<tLogoImage> image = imageFromBytes({data + 1, size - 1}, kind, 1, data[0] >= 128);
        for (const tLogoFrame& frame : image->frames)
            for (const tPictureRef& picture : frame.pictures)
                if (picture->width() <= 0 || picture->height() <= 0
                    || !withinPixelBudget(picture->width(), picture->height()))
                    std::abort();
    } catch (const eLogoException&) {
    } catch (const eStreamError&) {
    }
    return 0;
}
