/*
 * Puts images on the clipboard and reads them back. A write stores the image's first picture as a
 * bitmap, and the whole image, encoded by appendImage into a new graphic file, beside it. A read
 * answers either the graphic file's images or the bitmap wrapped in an image of one picture. Each
 * reader raises erClipboard only when the clipboard holds neither form. The three registered
 * primitive names all go to one handler, which accepts only the clipboard name.
 */
#include "graphics/lgf/ImageClipboard.h"

#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "graphics/lgf/ImageChunks.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "runtime/PrimitiveFamily.h"
#include "shell/ProjectFiles.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/project/ProjectSaver.h"

namespace zembrio {

namespace {

// Frames without pictures are skipped, so the answer is the first picture of the first frame that
// has any, and nullptr when every frame is empty.
tPictureRef firstPictureOf(const tLogoImage& image)
{
    for (const tLogoFrame& frame : image.frames)
        if (!frame.pictures.empty())
            return frame.pictures.front();
    return nullptr;
}

// "saveimage", "savebitmap" and "appendimage" alike: nothing but the clipboard is written to, and the
// clipboard is replaced rather than appended to.
tlogoobject* saveImage(tArgs& a)
{
    std::string name;
    if (a[0]->IsWord())
        a[0]->AsText(name);
    if (!isClipboardName(name))
        throw eLogoException(erNoSave, a[0]);
    tLogoImage* image = imageCast(a[1]);
    if (!image)
        throw eLogoException(erExpectImage, a[1]);
    putImageOnClipboard(*image, imageCompressionLevel());
    return nullptr;
}

constexpr tPrimitiveEntry kSaving[] = {
    {"saveimage", 2, false, saveImage},
    {"savebitmap", 2, false, saveImage},
    {"appendimage", 2, false, saveImage},
};

const tPrimitiveFamily saving(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) { r.add(kSaving); });

} // namespace

void putImageOnClipboard(const tLogoImage& image, int compressionLevel)
{
    const tPictureRef first = firstPictureOf(image);
    if (!first)
        throw eLogoException(erEmptyImage, const_cast<tLogoImage*>(&image));
    // Both are made before anything is put, so a failure leaves the clipboard as it was.
    std::vector<uint8_t> file;
    appendImage(file, image, compressionLevel);
    putPictureOnClipboard(first);
    putImagesOnClipboard(std::move(file));
}

std::vector<tRef<tLogoImage>> clipboardImages()
{
    const std::optional<std::vector<uint8_t>> file = projectFromClipboard();
    if (!file) {
        if (!clipboardPicture())
            throw eLogoException(erClipboard);
        return {};
    }
    // A count of -1 reads every image chunk, and firstOnly false keeps every picture of every
    // frame.
    return readImages(*file, -1, false);
}

tRef<tLogoImage> clipboardBitmapImage()
{
    const tPictureRef picture = clipboardPicture();
    if (!picture) {
        if (!projectFromClipboard())
            throw eLogoException(erClipboard);
        return nullptr;
    }
    // The hotspot is moved to (0, 0), so the single frame holds one picture anchored at its
    // top-left corner.
    return tRef<tLogoImage>(new tLogoImage({tLogoFrame{{picture->withHotspot(0, 0)}}}));
}

} // namespace zembrio
