#include "graphics/images/DefaultShapes.h"

#include "graphics/lgf/ImageChunks.h"

#include <cstddef>
#include <cstdint>

namespace zembrio {

extern const uint8_t kTurtleShapeBytes[];
extern const size_t kTurtleShapeSize;

tRef<tLogoImage> defaultTurtleImage()
{
    // Read once; the extra reference is never given back, so the instance outlives every holder.
    static tLogoImage* const turtle = [] {
        tRef<tLogoImage> image = readImageAt({kTurtleShapeBytes, kTurtleShapeSize}, 1, false);
        return image.leak();
    }();
    return turtle;
}

} // namespace zembrio
