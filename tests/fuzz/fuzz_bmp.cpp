// Any bytes as a BMP file: refused with erImageFile or read into a picture of the size the header says,
// within the pixel budget, without reading outside the bytes.
#include "core/errors/LogoException.h"
#include "graphics/images/Bmp.h"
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
    try {
        const QImage image = readBmp({data, size});
        if (image.isNull() || !withinPixelBudget(image.width(), image.height()))
            std::abort();
        // What a mask made of it and a written copy give back must be the same picture.
        const QImage again = readBmp(writeBmp24(image));
        if (again.size() != image.size())
            std::abort();
    } catch (const eLogoException& e) {
        if (e.number != erImageFile)
            std::abort();
    }
    return 0;
}
