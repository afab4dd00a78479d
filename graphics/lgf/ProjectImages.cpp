// The project loader and saver read and write a project's images through here: image chunks are
// pictures, which the shell below does not know.
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageChunks.h"
#include "shell/project/ProjectLoader.h"
#include "shell/project/ProjectSaver.h"

namespace zembrio {

namespace {

std::vector<tValue> readProjectImages(std::span<const uint8_t> container)
{
    std::vector<tValue> images;
    for (tRef<tLogoImage>& image : readImages(container, -1, false))
        images.emplace_back(image.get());
    return images;
}

void writeProjectImage(std::vector<uint8_t>& container, tlogoobject* image, int compressionLevel)
{
    if (tLogoImage* picture = imageCast(image))
        appendImage(container, *picture, compressionLevel);
}

const struct tInstallProjectImages {
    tInstallProjectImages()
    {
        setProjectImageReader(readProjectImages);
        setProjectImageWriter(writeProjectImage);
    }
} gInstallProjectImages;

} // namespace

} // namespace zembrio
