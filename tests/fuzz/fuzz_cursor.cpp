// Any bytes as a cursor file, both kinds: refused with erImageFile or read into a picture within the
// pixel budget whose hotspot lies on it, without reading outside the bytes.
#include "core/errors/LogoException.h"
#include "graphics/images/CursorFiles.h"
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
    for (const char* extension : {".cur", ".ani"}) {
        try {
            const tPictureRef cursor = readCursorFile({data, size}, extension);
            if (!cursor || !withinPixelBudget(cursor->width(), cursor->height()) || cursor->hotX() < 0
                || cursor->hotY() < 0 || cursor->hotX() >= cursor->width() || cursor->hotY() >= cursor->height())
                std::abort();
        } catch (const eLogoException& e) {
            if (e.number != erImageFile)
                std::abort();
        }
    }
    return 0;
}
