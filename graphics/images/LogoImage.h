// Image values: frames of pictures with the head that graphic files store (style, zero angle, loop).
// Immutable: every operation that changes an image makes a new one.
#pragma once

#include "core/values/LogoObject.h"
#include "graphics/images/Picture.h"

#include <vector>

namespace zembrio {

class tLogoImage final : public tlogoobject {
public:
    tLogoImage();
    explicit tLogoImage(std::vector<tLogoFrame> frames);

    std::vector<tLogoFrame> frames;
    bool turnWithHeading = true; // style "heading" (1); false: "frame" (0), the program picks the frame
    double zeroAngle = 0;        // the heading that frame 1 stands for
    bool loop = true;            // an animation starts again after its last picture

    // A copy of the head with other frames.
    tRef<tLogoImage> withFrames(std::vector<tLogoFrame> newFrames) const;
    // The first picture of the first frame, or nullptr.
    const tLogoPicture* firstPicture() const;
    int pictureCount() const;

    bool IsImage() const override { return true; }
    void InitMethodTable() override;
    void PrintForm(bool inList, std::string& out) override;
    void SourceForm(bool inList, std::string& out) override { PrintForm(inList, out); }
    bool IsEmpty() override { return frames.empty(); }
    bool IsEqual(tlogoobject* other) override;
    void ForEach(uint32_t variable, tlogoobject* instructions) override;
    const char* ClassName() const override { return "image"; }
};

// The method table of images (filled with the vocabulary).
tLogoTab& imageTable();

inline tLogoImage* imageCast(tlogoobject* v)
{
    return v && v->IsImage() ? static_cast<tLogoImage*>(v) : nullptr;
}

// Frame k (1-based) shown for a heading: frames by heading, each covering 360/n degrees centred on
// zeroAngle + (k-1)*360/n. Images without frames give 0; non-finite headings erBadValue.
int frameForHeading(const tLogoImage& image, double heading);

// The picture a shape shows: frame and picture (both from 1) clamped into the image; nullptr when the
// image has no frames or that frame no pictures (a damaged file can give such frames).
const tLogoPicture* pictureAt(const tLogoImage& image, int frame, int picture);

} // namespace zembrio
