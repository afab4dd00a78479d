/*
 * Implements image values: an immutable list of frames, each holding shared pictures, plus three
 * head fields (heading style, zero angle and loop). Both constructors point the instance at the
 * single static method table from imageTable(). withFrames builds derived images that keep the
 * head, and ForEach uses it to hand each frame to a list's ForEach as an image of its own.
 * frameForHeading and pictureAt choose what a shape shows, using 1-based frame and picture numbers
 * that are wrapped by heading or clamped into range.
 */
#include "graphics/images/LogoImage.h"

#include "core/names/Descriptors.h"
#include "core/values/LogoValues.h"

#include <algorithm>
#include <cmath>

namespace zembrio {

tLogoTab& imageTable()
{
    // A function-local static, so every image shares one table, created on the first call.
    static tLogoTab table{nullptr, true};
    return table;
}

tLogoImage::tLogoImage()
{
    InitMethodTable();
}

tLogoImage::tLogoImage(std::vector<tLogoFrame> f) : frames(std::move(f))
{
    InitMethodTable();
}

void tLogoImage::InitMethodTable()
{
    methodTable = &imageTable();
}

// Only the three head fields are carried over; the pictures come from newFrames, so frames copied
// from this image keep sharing the same picture objects.
tRef<tLogoImage> tLogoImage::withFrames(std::vector<tLogoFrame> newFrames) const
{
    tRef<tLogoImage> copy(new tLogoImage(std::move(newFrames)));
    copy->turnWithHeading = turnWithHeading;
    copy->zeroAngle = zeroAngle;
    copy->loop = loop;
    return copy;
}

const tLogoPicture* tLogoImage::firstPicture() const
{
    if (frames.empty() || frames.front().pictures.empty())
        return nullptr;
    return frames.front().pictures.front().get();
}

int tLogoImage::pictureCount() const
{
    // Sums over all frames; frames holding 3 and 2 pictures give 5.
    int n = 0;
    for (const tLogoFrame& f : frames)
        n += static_cast<int>(f.pictures.size());
    return n;
}

// Not readable back (pictures have no text form): what it is and how big, e.g. "<image 24 frames 15x24>".
void tLogoImage::PrintForm(bool, std::string& out)
{
    out += "<image ";
    out += std::to_string(frames.size());
    out += frames.size() == 1 ? " frame" : " frames";
    if (const tLogoPicture* p = firstPicture()) {
        out += ' ';
        out += std::to_string(p->width()) + "x" + std::to_string(p->height());
    }
    out += '>';
}

bool tLogoImage::IsEqual(tlogoobject* other)
{
    tLogoImage* o = imageCast(other);
    if (!o)
        return false;
    // Identity answers at once. Further down, equal picture pointers skip the pixel comparison.
    // Head fields, hotspots and delays are not compared, only frame and picture counts and
    // samePixels.
    if (o == this)
        return true;
    if (o->frames.size() != frames.size())
        return false;
    for (size_t f = 0; f < frames.size(); ++f) {
        const auto& a = frames[f].pictures;
        const auto& b = o->frames[f].pictures;
        if (a.size() != b.size())
            return false;
        for (size_t p = 0; p < a.size(); ++p)
            if (a[p] != b[p] && !a[p]->samePixels(*b[p]))
                return false;
    }
    return true;
}

void tLogoImage::ForEach(uint32_t variable, tlogoobject* instructions)
{
    // Once per frame, each as an image of its own.
    tListBuilder items;
    // Each one-frame image is built by withFrames, so it keeps this image's zero angle, style and
    // loop.
    for (const tLogoFrame& f : frames)
        items.append(withFrames({f}).get());
    tRef<tLogoList> list = items.take();
    list->ForEach(variable, instructions);
}

// Shifting by half a step centres each sector on its frame. With 4 frames, step 90 and zeroAngle
// 0: heading 100 gives normalisedAngle(145) = 145, and 145/90 = 1, so frame 2. Heading 350 gives
// 395, which normalises to 35, so frame 1.
int frameForHeading(const tLogoImage& image, double heading)
{
    const size_t n = image.frames.size();
    if (n == 0)
        return 0;
    // One frame covers every heading and is returned before the heading reaches normalisedAngle.
    if (n == 1)
        return 1;
    const double step = 360.0 / static_cast<double>(n);
    const double a = normalisedAngle(heading - image.zeroAngle + step / 2);
    // normalisedAngle keeps a below 360, and the % n still holds the index below n.
    const size_t index = static_cast<size_t>(a / step) % n;
    return static_cast<int>(index) + 1;
}

const tLogoPicture* pictureAt(const tLogoImage& image, int frame, int picture)
{
    if (image.frames.empty())
        return nullptr;
    // Numbers below 1 take the first entry and numbers past the end take the last; with 4 frames,
    // frame 0 or -3 gives index 0 and frame 9 gives index 3. The picture number is clamped the
    // same way.
    const auto& pictures = image.frames[std::clamp<size_t>(frame < 1 ? 0 : size_t(frame - 1), 0, image.frames.size() - 1)].pictures;
    if (pictures.empty())
        return nullptr;
    return pictures[std::clamp<size_t>(picture < 1 ? 0 : size_t(picture - 1), 0, pictures.size() - 1)].get();
}

} // namespace zembrio
